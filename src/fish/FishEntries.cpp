#include "fish/FishEntries.h"

#include "core/JsonRead.h"
#include "network/FieldLimits.h"

#include <QSet>
#include <algorithm>

namespace gw {

namespace {

constexpr QLatin1StringView K_ID{"fishId"};

void cut(QJsonObject& e, const char* key, qsizetype max_chars) {
    const QLatin1StringView k(key);
    if (e.value(k).isString()) {
        e.insert(k, json::cut_text(e.value(k).toString(), max_chars));
    }
}

// A number clamped (and cut toward zero); a missing one stays missing for the reader's default.
void clamp_count(QJsonObject& e, const char* key, qint64 lo, qint64 hi) {
    const QLatin1StringView k(key);
    if (const std::optional<qint64> v = json::whole(e.value(k))) {
        e.insert(k, std::clamp(*v, lo, hi));
    }
}

} // namespace

QJsonObject FishEntries::bounded_entry(const QJsonObject& entry) {
    QJsonObject e = entry;
    cut(e, "fishId", FieldLimits::ID_CHARS);
    // The market shows the localized texts of known fish; these are the fallbacks, and the
    // longest built-in text is under a hundred characters.
    cut(e, "name", 40);
    cut(e, "description", 400);
    cut(e, "specialAbility", 120);
    cut(e, "rarity", 16);
    cut(e, "spriteColor", 16);
    clamp_count(e, "unlockLevel", 1, MAX_UNLOCK_LEVEL);
    // A one-week unlock takes at least one ad; only a free fish may say none.
    const qint64 least_ads = json::read_bool(e, QLatin1StringView("isFree")) ? 0 : 1;
    clamp_count(e, "requiredAds", least_ads, MAX_REQUIRED_ADS);
    const qint64 required = json::read_int(e, QLatin1StringView("requiredAds"), MAX_REQUIRED_ADS);
    clamp_count(e, "adsWatched", 0, required);
    clamp_count(e, "daysRemaining", 0, 7);
    clamp_count(e, "hoursRemaining", 0, 23);
    return e;
}

QJsonArray FishEntries::bounded(const QJsonArray& list) {
    QJsonArray out;
    QSet<QString> ids;
    for (const QJsonValue& v : list) {
        if (out.size() >= MAX_ENTRIES) {
            break;
        }
        if (!v.isObject()) {
            continue;
        }
        const QJsonObject e = bounded_entry(v.toObject());
        const QString id = json::read_string(e, K_ID);
        if (id.isEmpty() || ids.contains(id)) {
            continue;
        }
        ids.insert(id);
        out.append(e);
    }
    return out;
}

} // namespace gw
