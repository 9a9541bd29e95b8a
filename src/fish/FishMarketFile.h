#pragma once

#include <QMap>
#include <QString>

namespace gw {

// The local ad progress and one-week unlocks, kept in fish_market.json so the market works
// offline.
struct LocalUnlocks {
    // Ads watched toward a one-week unlock, per fish id.
    QMap<QString, qint64> ad_progress;
    // Expiry of a local one-week unlock per fish id, in Unix seconds.
    QMap<QString, double> temp_unlocks;

    bool operator==(const LocalUnlocks&) const = default;
};

class FishMarketFile {
public:
    static constexpr const char* FILE_NAME = "fish_market.json";

    // A missing, unreadable or malformed file gives empty maps; each key counts only when it
    // holds an object, and entries whose value is not a number are skipped.
    static LocalUnlocks load();
    // Rewrites the whole file; a failed write is silent (false).
    static bool save(const LocalUnlocks& unlocks);
};

} // namespace gw
