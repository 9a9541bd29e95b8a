#pragma once

#include "fish/FishMarketFile.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <vector>

namespace gw {

// What the list's source (the server or the built-in catalogue) said about one entry's one-week
// unlock. The rules write "isTempUnlocked" and the time left back into the entries; keeping the
// source's view apart lets an unlock that came only from the local record end when that record
// expires, instead of staying on with a frozen time.
struct SourceWeekState {
    bool temp_unlocked = false;
    QJsonValue days_remaining = QJsonValue::Undefined;
    QJsonValue hours_remaining = QJsonValue::Undefined;
};

// The unlock rules of the fish catalogue, as pure functions of the list, the local record, the
// player level and the time.
class FishRules {
public:
    static constexpr qint64 WEEK_SECONDS = 7 * 24 * 3600;
    static constexpr const char* DEFAULT_FISH = "clownfish";

    // The source's view of every entry, in list order.
    static std::vector<SourceWeekState> snapshot(const QJsonArray& list);

    // Removes every local unlock that expires at or before now and sets that fish's local ad
    // progress to 0. True when any was removed.
    static bool expire(LocalUnlocks& local, double now);
    static bool has_live_unlock(const LocalUnlocks& local, const QString& fish_id, double now);

    // Rewrites every entry's unlock flags, time left, ads watched and selection flag, and
    // returns the active fish: the given one when it is in the list and unlocked, else the
    // clownfish.
    static QString apply(QJsonArray& list, const std::vector<SourceWeekState>& source,
                         const LocalUnlocks& local, qint64 level, double now,
                         const QString& active_fish_id);
};

} // namespace gw
