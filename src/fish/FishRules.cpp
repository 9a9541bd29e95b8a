/*
 * Works out the unlock state of each entry in a JSON fish list from the player's level, the
 * source's own one-week unlock and the local record of timed unlocks. snapshot has to run before
 * apply first rewrites the list, because apply overwrites the very keys that snapshot reads. The
 * two are matched by index, so the list must keep its order in between. expire changes only the
 * local record; apply must run afterwards for the entries to show it.
 */
#include "fish/FishRules.h"

#include "core/JsonRead.h"

#include <QJsonObject>
#include <cmath>

namespace gw {
namespace {

constexpr QLatin1StringView K_ID{"fishId"};
constexpr QLatin1StringView K_FREE{"isFree"};
constexpr QLatin1StringView K_LEVEL{"unlockLevel"};
constexpr QLatin1StringView K_TEMP{"isTempUnlocked"};
constexpr QLatin1StringView K_DAYS{"daysRemaining"};
constexpr QLatin1StringView K_HOURS{"hoursRemaining"};
constexpr QLatin1StringView K_UNLOCKED{"isUnlocked"};
constexpr QLatin1StringView K_LEVEL_UNLOCKED{"isLevelUnlocked"};
constexpr QLatin1StringView K_ADS{"adsWatched"};
constexpr QLatin1StringView K_ACTIVE{"isActiveSelection"};

constexpr double DAY = 86400.0;
constexpr double HOUR = 3600.0;

// Undefined stands for a key the source did not have, so restoring it means deleting whatever an
// earlier run of apply wrote there.
void put_or_remove(QJsonObject& o, QLatin1StringView key, const QJsonValue& v) {
    if (v.isUndefined()) {
        o.remove(key);
    } else {
        o.insert(key, v);
    }
}

} // namespace

std::vector<SourceWeekState> FishRules::snapshot(const QJsonArray& list) {
    std::vector<SourceWeekState> out;
    out.reserve(static_cast<std::size_t>(list.size()));
    for (const QJsonValue& v : list) {
        const QJsonObject e = v.toObject();
        out.push_back({json::read_bool(e, K_TEMP), e.value(K_DAYS), e.value(K_HOURS)});
    }
    return out;
}

bool FishRules::expire(LocalUnlocks& local, double now) {
    bool removed = false;
    for (auto it = local.temp_unlocks.begin(); it != local.temp_unlocks.end();) {
        if (it.value() <= now) {
            // The key is read here, before erase makes the iterator invalid; erase then hands back
            // the next entry to look at.
            local.ad_progress.insert(it.key(), 0);
            it = local.temp_unlocks.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

bool FishRules::has_live_unlock(const LocalUnlocks& local, const QString& fish_id, double now) {
    const auto it = local.temp_unlocks.constFind(fish_id);
    // The strict comparison mirrors the one in expire: at the exact second of expiry the unlock is
    // already over, even if expire has not run yet.
    return it != local.temp_unlocks.constEnd() && it.value() > now;
}

QString FishRules::apply(QJsonArray& list, const std::vector<SourceWeekState>& source,
                         const LocalUnlocks& local, qint64 level, double now,
                         const QString& active_fish_id) {
    bool active_valid = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject e = list.at(i).toObject();
        const QString id = json::read_string(e, K_ID);
        // An entry past the end of the snapshot gets the default state: no source week and both
        // times undefined.
        const SourceWeekState src = i < static_cast<qsizetype>(source.size())
                                        ? source[static_cast<std::size_t>(i)]
                                        : SourceWeekState{};

        const bool by_level = json::read_bool(e, K_FREE) || level >= json::read_int(e, K_LEVEL, 1);
        const bool local_week = has_live_unlock(local, id, now);
        const bool one_week = src.temp_unlocked || local_week;

        if (local_week && !src.temp_unlocked) {
            const double left = local.temp_unlocks.value(id) - now;
            // Whole days, then whole hours of the remainder: 200000 seconds left gives 2 days, and
            // the other 27200 seconds give 7 hours.
            e.insert(K_DAYS, static_cast<qint64>(std::floor(left / DAY)));
            e.insert(K_HOURS, static_cast<qint64>(std::floor(std::fmod(left, DAY) / HOUR)));
        } else {
            // The time left is the source's own again, never a stale local count.
            put_or_remove(e, K_DAYS, src.days_remaining);
            put_or_remove(e, K_HOURS, src.hours_remaining);
        }

        const bool unlocked = by_level || one_week;
        e.insert(K_LEVEL_UNLOCKED, by_level);
        // The flag is set only while the week is the sole reason the fish is open. Here it may
        // come from the local record alone, which is why the next run must look at the snapshot
        // and not at this key.
        e.insert(K_TEMP, one_week && !by_level);
        e.insert(K_UNLOCKED, unlocked);
        // While locked, the higher count wins: 3 in the entry and 5 in the local record give 5.
        // Writing 0 while unlocked lets the count start afresh once the week ends.
        e.insert(K_ADS, unlocked
                            ? qint64{0}
                            : std::max(json::read_int(e, K_ADS), local.ad_progress.value(id, 0)));
        if (id == active_fish_id && unlocked) {
            active_valid = true;
        }
        list[i] = e;
    }

    // Marking the selection needs a second pass, since only a full first pass tells whether the
    // wanted fish is present and unlocked.
    const QString active = active_valid ? active_fish_id : QString::fromLatin1(DEFAULT_FISH);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject e = list.at(i).toObject();
        e.insert(K_ACTIVE, json::read_string(e, K_ID) == active);
        list[i] = e;
    }
    return active;
}

} // namespace gw
