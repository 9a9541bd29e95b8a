#pragma once

#include "server/TokenBucket.h"

#include <QHash>
#include <QString>

namespace gw {

// A token bucket per key (an address, say): each key may spend `burst` events at once and
// `per_second` after that. Buckets that have filled up again are forgotten, so idle keys cost
// nothing.
class RateBuckets {
public:
    RateBuckets(double per_second, double burst);

    // Counts one event of the key; false when its bucket is empty (the event is not counted).
    bool take(const QString& key, qint64 now_ms);
    void set_rate(double per_second, double burst);
    int size() const { return int(_buckets.size()); }

private:
    void _prune(qint64 now_ms);

    double _per_second;
    double _burst;
    QHash<QString, TokenBucket> _buckets;
    qint64 _pruned_ms = 0;
};

} // namespace gw
