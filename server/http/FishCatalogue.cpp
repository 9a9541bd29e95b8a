/*
 * Holds the fixed table of fish and works out, from a player's level and ad progress, which of
 * them are open at a given second. Two small predicates decide the two ways to open a fish, and
 * both the yes/no check and the JSON view are built on them, so they cannot disagree. No state is
 * kept between calls: level, progress and time come from the caller, and nothing is written back.
 */
#include "server/http/FishCatalogue.h"

#include <array>

namespace gw {

namespace {

// Names, descriptions and abilities are the Turkish fish texts, as the client's built-in list.
const std::array<FishDefinition, 7> FISH = {{
    {"clownfish", "Mercan Palyaçosu",
     "Dengeli, hızlı ve sevimli başlangıç balığı. Mercan resiflerinin kıvrak sakini.",
     "Dengeli Hız & Çeviklik", "ordinary", true, 1, 0, 240, 1.0, 1.0, 32, "#FF7A00"},
    {"blue_tang", "Mavi Tang",
     "İnce gövdesi ve yüksek yüzüş hızıyla avcılardan kaçmada ve yem toplamada çok ustadır.",
     "Yüksek Yüzüş Hızı", "ordinary", false, 5, 7, 270, 0.9, 1.1, 28, "#1E88E5"},
    {"goldfish", "Altın Neon",
     "Besinleri daha hızlı özümser. Her yenen yem ve küçük balık için %35 ekstra büyüme sağlar.",
     "%35 Hızlı Büyüme Oranı", "ordinary", false, 10, 7, 230, 1.0, 1.35, 30, "#FFD600"},
    {"tiger_shark", "Kaplan Köpekbalığı",
     "Güçlü yırtıcı çenesi ve geniş ısırık yarıçapıyla okyanusun acımasız avcısı. Marketten 1 "
     "hafta açık!",
     "Geniş Isırık Yarıçapı & Boyut", "powerful", false, 18, 8, 260, 1.45, 1.25, 46, "#455A64"},
    {"great_white", "Büyük Beyaz Köpekbalığı",
     "Okyanusun efsanevi beyaz köpekbalığı! Keskin çenesi ve yüksek av hızıyla rakiplerine göz "
     "açtırmaz.",
     "Keskin Çene & Yüksek Av Hızı", "powerful", false, 26, 8, 270, 1.55, 1.32, 52, "#546E7A"},
    {"anglerfish", "Derin Deniz Feneri",
     "Karanlık suların gizemli efendisi. Işıklı yemiyle avları büyüler, turbo fırlama hızıyla "
     "avlar.",
     "Turbo Fırlama & Cazibe", "powerful", false, 35, 8, 280, 1.3, 1.2, 42, "#7B1FA2"},
    {"megalodon", "Megalodon",
     "Tarih öncesi devasa okyanus canavarı. Muazzam ısırık çapı ve en yüksek büyüme tavanı! "
     "Marketle 1 hafta açık.",
     "Apex Yırtıcı & Devasa Boyut", "powerful", false, 50, 8, 250, 1.8, 1.5, 60, "#B71C1C"},
}};

// The bound is inclusive: level 18 opens tiger_shark, level 17 does not. A free fish passes at any
// level.
bool by_level(const FishDefinition& fish, qint64 level) {
    return fish.is_free || level >= fish.unlock_level;
}

// The bound is strict, so a week that expires at second 1000 is live at 999 and over at 1000. A
// zero expiry never counts as live for a positive clock.
bool week_live(const FishProgress& progress, qint64 now) {
    return progress.unlock_expires_at > now;
}

} // namespace

// The span views the static table, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const FishDefinition> FishCatalogue::all() {
    return FISH;
}

// Compares ids exactly, case included, and answers a pointer into the static table, or null when
// no fish has that id.
const FishDefinition* FishCatalogue::find(const QString& fish_id) {
    for (const FishDefinition& fish : FISH) {
        if (fish_id == QLatin1StringView(fish.fish_id)) {
            return &fish;
        }
    }
    return nullptr;
}

bool FishCatalogue::is_unlocked(const FishDefinition& fish, qint64 level,
                                const FishProgress& progress, qint64 now) {
    return by_level(fish, level) || week_live(progress, now);
}

QString FishCatalogue::valid_active(const QString& active, qint64 level,
                                    const QHash<QString, FishProgress>& progress, qint64 now) {
    const FishDefinition* fish = find(active);
    // The null test must come first, since the fish is dereferenced next. A fish without a record
    // gets a default FishProgress from value().
    if (fish != nullptr && is_unlocked(*fish, level, progress.value(active), now)) {
        return active;
    }
    // This fallback is marked free in the table, so the answer is a fish the player can use at any
    // level.
    return QStringLiteral("clownfish");
}

QJsonObject FishCatalogue::entry(const FishDefinition& fish, qint64 level,
                                 const FishProgress& progress, const QString& active, qint64 now) {
    const bool level_unlocked = by_level(fish, level);
    const bool week = week_live(progress, now);
    const bool unlocked = level_unlocked || week;
    // The level wins over the week: a level 20 player with a live week on tiger_shark (level 18)
    // is shown it as a level unlock, with no time remaining.
    const bool temp = week && !level_unlocked;
    const qint64 left = temp ? progress.unlock_expires_at - now : 0;
    // An expired unlock starts its count again, as the client's own record does.
    const qint64 ads = unlocked || (progress.unlock_expires_at != 0 && !week)
                           ? 0
                           : std::max<qint64>(0, progress.ads_watched);
    // The remaining seconds are split by whole division: 200000 left gives 200000 / 86400 = 2
    // days, and the other 27200 / 3600 = 7 hours, with the rest dropped.
    return QJsonObject{
        {QStringLiteral("fishId"), QString::fromLatin1(fish.fish_id)},
        {QStringLiteral("name"), QString::fromUtf8(fish.name)},
        {QStringLiteral("description"), QString::fromUtf8(fish.description)},
        {QStringLiteral("specialAbility"), QString::fromUtf8(fish.special_ability)},
        {QStringLiteral("rarity"), QString::fromLatin1(fish.rarity)},
        {QStringLiteral("isFree"), fish.is_free},
        {QStringLiteral("unlockLevel"), fish.unlock_level},
        {QStringLiteral("requiredAds"), fish.required_ads},
        {QStringLiteral("adsWatched"), ads},
        {QStringLiteral("baseSpeed"), fish.base_speed},
        {QStringLiteral("baseSize"), fish.base_size},
        {QStringLiteral("growthMultiplier"), fish.growth_multiplier},
        {QStringLiteral("biteRadius"), fish.bite_radius},
        {QStringLiteral("spriteColor"), QString::fromLatin1(fish.sprite_color)},
        {QStringLiteral("isUnlocked"), unlocked},
        {QStringLiteral("isLevelUnlocked"), level_unlocked},
        {QStringLiteral("isTempUnlocked"), temp},
        {QStringLiteral("isActiveSelection"), active == QLatin1StringView(fish.fish_id)},
        {QStringLiteral("daysRemaining"), left / 86400},
        {QStringLiteral("hoursRemaining"), (left % 86400) / 3600},
        {QStringLiteral("canUnlockWithAd"), !unlocked && fish.required_ads > 0},
    };
}

QJsonArray FishCatalogue::entries(qint64 level, const QHash<QString, FishProgress>& progress,
                                  const QString& active, qint64 now) {
    // Checked once before the loop. The result is an id from the table, where ids are distinct, so
    // exactly one entry comes out with isActiveSelection true.
    const QString valid = valid_active(active, level, progress, now);
    QJsonArray out;
    for (const FishDefinition& fish : FISH) {
        out.append(
            entry(fish, level, progress.value(QString::fromLatin1(fish.fish_id)), valid, now));
    }
    return out;
}

} // namespace gw
