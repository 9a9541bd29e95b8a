/*
 * Turns a bot's running number into a name from a fixed list, adding a round number once the list
 * is used up.
 */
#include "server/sim/BotNames.h"

#include <array>

namespace gw::sim {

namespace {

// Names children can read in both game languages.
constexpr std::array<const char*, 32> NAMES{
    "Bubbles", "Finny",  "Splashy", "Coco",   "Sunny",  "Pebble",   "Ziggy",  "Wiggles",
    "Sparkle", "Dotty",  "Pip",     "Marina", "Noodle", "Squiggle", "Tiny",   "Blue",
    "Boncuk",  "Pamuk",  "Köpük",   "Mercan", "İnci",   "Dalga",    "Yıldız", "Şeker",
    "Minnoş",  "Zıpzıp", "Pırıl",   "Fındık", "Limon",  "Tarçın",   "Bulut",  "Kiraz"};

} // namespace

QString bot_name(int n) {
    // A negative remainder would index outside the list.
    if (n < 0) {
        n = 0;
    }
    const auto size = int(NAMES.size());
    const QString base = QString::fromUtf8(NAMES[std::size_t(n % size)]);
    const int round = n / size;
    // With 32 names, 0 gives Bubbles, 32 gives Bubbles 2 and 64 gives Bubbles 3.
    return round == 0 ? base : QStringLiteral("%1 %2").arg(base).arg(round + 1);
}

} // namespace gw::sim
