/*
 * Builds the starting list of fish as JSON from a constant table, one object per row and in row
 * order. The keys are the ones the fish manager also reads from the server's entries, so both
 * kinds of list go through the same code. Names and texts come from the Turkish localization by
 * fish id, numbers are copied from the row, and the unlock flags are derived from the row's free
 * flag. No state is kept between calls.
 */
#include "fish/FishCatalogue.h"

#include "localization/FishTexts.h"

#include <QJsonObject>

namespace gw {
namespace {

struct Row {
    const char* id;
    const char* rarity;
    bool is_free;
    int unlock_level;
    int required_ads;
    double base_speed;
    double base_size;
    double growth;
    double bite_radius;
    const char* color;
};

// The array size ties the table to the declared count: an extra row does not compile, while a
// missing one would leave a zeroed row whose null id becomes an empty string.
constexpr Row ROWS[FishCatalogue::BUILTIN_COUNT] = {
    {"clownfish", "ordinary", true, 1, 0, 240, 1.0, 1.0, 32, "#FF7A00"},
    {"blue_tang", "ordinary", false, 5, 7, 270, 0.9, 1.1, 28, "#1E88E5"},
    {"goldfish", "ordinary", false, 10, 7, 230, 1.0, 1.35, 30, "#FFD600"},
    {"tiger_shark", "powerful", false, 18, 8, 260, 1.45, 1.25, 46, "#455A64"},
    {"great_white", "powerful", false, 26, 8, 270, 1.55, 1.32, 52, "#546E7A"},
    {"anglerfish", "powerful", false, 35, 8, 280, 1.3, 1.2, 42, "#7B1FA2"},
    {"megalodon", "powerful", false, 50, 8, 250, 1.8, 1.5, 60, "#B71C1C"},
};

// The built-in entries carry the Turkish texts, as the server's catalogue does.
QString turkish(const QString& id, FishTexts::Field field) {
    // An id without a Turkish text gives an empty string, so the entry still has the key.
    return FishTexts::text(id, QStringLiteral("tr"), field).value_or(QString());
}

} // namespace

QJsonArray FishCatalogue::builtin() {
    QJsonArray list;
    for (const Row& r : ROWS) {
        const QString id = QString::fromLatin1(r.id);
        // One flag sets four fields: a free fish starts unlocked, level-unlocked and selected, and
        // cannot be unlocked by ads. A second free row would therefore also be marked as the
        // active selection.
        const bool starter = r.is_free;
        QJsonObject e;
        e.insert(QLatin1String("fishId"), id);
        e.insert(QLatin1String("name"), turkish(id, FishTexts::Field::Name));
        e.insert(QLatin1String("description"), turkish(id, FishTexts::Field::Desc));
        e.insert(QLatin1String("specialAbility"), turkish(id, FishTexts::Field::Ability));
        e.insert(QLatin1String("rarity"), QString::fromLatin1(r.rarity));
        e.insert(QLatin1String("isFree"), r.is_free);
        e.insert(QLatin1String("unlockLevel"), r.unlock_level);
        e.insert(QLatin1String("requiredAds"), r.required_ads);
        e.insert(QLatin1String("adsWatched"), 0);
        e.insert(QLatin1String("baseSpeed"), r.base_speed);
        e.insert(QLatin1String("baseSize"), r.base_size);
        e.insert(QLatin1String("growthMultiplier"), r.growth);
        e.insert(QLatin1String("biteRadius"), r.bite_radius);
        e.insert(QLatin1String("spriteColor"), QString::fromLatin1(r.color));
        e.insert(QLatin1String("isUnlocked"), starter);
        e.insert(QLatin1String("isLevelUnlocked"), starter);
        e.insert(QLatin1String("isTempUnlocked"), false);
        e.insert(QLatin1String("isActiveSelection"), starter);
        e.insert(QLatin1String("daysRemaining"), 0);
        e.insert(QLatin1String("hoursRemaining"), 0);
        e.insert(QLatin1String("canUnlockWithAd"), !starter);
        list.append(e);
    }
    return list;
}

} // namespace gw
