#pragma once

#include <QJsonArray>
#include <QJsonObject>

namespace gw {

// The fish list of a reply as the catalogue takes it: object entries with a species id, each id
// once, at most MAX_ENTRIES; texts cut to their limits and counts clamped to what an unlock can
// need, so a faulty server cannot fill the market or show "WATCH AD (0/-4)".
class FishEntries {
public:
    // Far more species than the game has models for.
    static constexpr qsizetype MAX_ENTRIES = 32;
    static constexpr qint64 MAX_UNLOCK_LEVEL = 999;
    static constexpr qint64 MAX_REQUIRED_ADS = 99;

    static QJsonArray bounded(const QJsonArray& list);
    // One entry's texts and counts bounded; its id is not checked.
    static QJsonObject bounded_entry(const QJsonObject& entry);
};

} // namespace gw
