/*
 * Answers text lookups for fish from a table fixed at compile time. A lookup scans the rows for an
 * exact id, picks the block of the asked language, then the asked field, and only at that last
 * step turns the UTF-8 literal into a QString. An unknown fish and an unknown language both give
 * an empty optional, so choosing a replacement is left to the caller. Nothing here changes at run
 * time, so calls depend on no order.
 */
#include "localization/FishTexts.h"

#include <array>

namespace gw {
namespace {

struct FishBlock {
    const char* name;
    const char* desc;
    const char* ability;
};

// The id is compared as Latin-1, so it has to stay plain ASCII; the texts are read as UTF-8 and
// may hold Turkish letters.
struct FishRow {
    const char* id;
    FishBlock en;
    FishBlock tr;
};

// The count is part of the type: a row too many fails to compile, while a row too few leaves one
// with null pointers, whose id would match an empty fish_id.
constexpr std::array<FishRow, 7> FISH_TEXTS{{
    {"clownfish",
     {"Coral Clownfish", "Balanced, nimble starter fish. A playful resident of the coral reefs.",
      "Balanced Speed & Agility"},
     {"Mercan Palyaçosu",
      "Dengeli, hızlı ve sevimli başlangıç balığı. Mercan resiflerinin kıvrak sakini.",
      "Dengeli Hız & Çeviklik"}},
    {"blue_tang",
     {"Blue Tang",
      "Sleek body and high swim speed make it great for dodging predators and collecting food.",
      "High Swim Speed"},
     {"Mavi Tang",
      "İnce gövdesi ve yüksek yüzüş hızıyla avcılardan kaçmada ve yem toplamada çok ustadır.",
      "Yüksek Yüzüş Hızı"}},
    {"goldfish",
     {"Golden Neon",
      "Absorbs nutrients faster, granting 35% extra growth from every food and catch.",
      "+35% Faster Growth"},
     {"Altın Neon",
      "Besinleri daha hızlı özümser. Her yenen yem ve küçük balık için %35 ekstra büyüme "
      "sağlar.",
      "%35 Hızlı Büyüme Oranı"}},
    {"tiger_shark",
     {"Tiger Shark",
      "Powerful jaws and wide bite reach make it a fierce ocean hunter. Try 1 week in the "
      "Market!",
      "Wide Bite Radius & Size"},
     {"Kaplan Köpekbalığı",
      "Güçlü yırtıcı çenesi ve geniş ısırık yarıçapıyla okyanusun acımasız avcısı. Marketten 1 "
      "hafta açık!",
      "Geniş Isırık Yarıçapı & Boyut"}},
    {"great_white",
     {"Great White Shark",
      "Legendary apex hunter! Razor jaws and fast chase speed leave rivals nowhere to hide.",
      "Razor Jaws & Chase Speed"},
     {"Büyük Beyaz Köpekbalığı",
      "Okyanusun efsanevi beyaz köpekbalığı! Keskin çenesi ve yüksek av hızıyla rakiplerine göz "
      "açtırmaz.",
      "Keskin Çene & Yüksek Av Hızı"}},
    {"anglerfish",
     {"Deep Sea Angler",
      "Mysterious master of deep waters. Lures prey with a glowing bulb and strikes fast.",
      "Turbo Dash & Lure"},
     {"Derin Deniz Feneri",
      "Karanlık suların gizemli efendisi. Işıklı yemiyle avları büyüler, turbo fırlama hızıyla "
      "avlar.",
      "Turbo Fırlama & Cazibe"}},
    {"megalodon",
     {"Megalodon",
      "Colossal prehistoric ocean monster with massive bite reach and the highest growth rate!",
      "Apex Predator & Giant Cap"},
     {"Megalodon",
      "Tarih öncesi devasa okyanus canavarı. Muazzam ısırık çapı ve en yüksek büyüme tavanı! "
      "Marketle 1 hafta açık.",
      "Apex Yırtıcı & Devasa Boyut"}},
}};

// The pointer refers to static storage and stays valid for the whole run.
const FishRow* find(const QString& fish_id) {
    for (const FishRow& row : FISH_TEXTS) {
        if (fish_id == QLatin1String(row.id)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

bool FishTexts::has_fish(const QString& fish_id) {
    return find(fish_id) != nullptr;
}

std::optional<QString> FishTexts::text(const QString& fish_id, const QString& lang_code,
                                       Field field) {
    const FishRow* row = find(fish_id);
    if (row == nullptr) {
        return std::nullopt;
    }
    const FishBlock* block = nullptr;
    // Codes match exactly and case counts: "EN" or "en-US" finds no block.
    if (lang_code == QLatin1String("en")) {
        block = &row->en;
    } else if (lang_code == QLatin1String("tr")) {
        block = &row->tr;
    } else {
        return std::nullopt;
    }
    switch (field) {
    case Field::Name:
        return QString::fromUtf8(block->name);
    case Field::Desc:
        return QString::fromUtf8(block->desc);
    case Field::Ability:
        return QString::fromUtf8(block->ability);
    }
    // Reached only by a value cast to Field from outside its enumerators, as the switch returns
    // for each of the three.
    return std::nullopt;
}

} // namespace gw
