/*
 * Keeps one token bucket per key and, at most every ten seconds, first drops those that are full
 * again.
 */
#include "server/RateBuckets.h"

namespace gw {

namespace {

constexpr qint64 PRUNE_EVERY_MS = 10000;

} // namespace

RateBuckets::RateBuckets(double per_second, double burst)
    : _per_second(per_second)
    , _burst(burst) {}

void RateBuckets::set_rate(double per_second, double burst) {
    _per_second = per_second;
    _burst = burst;
}

bool RateBuckets::take(const QString& key, qint64 now_ms) {
    _prune(now_ms);
    // A missing key gets a new bucket whose negative token count take() reads as full, so
    // forgetting a full bucket changes nothing for its key.
    return _buckets[key].take(now_ms, _per_second, _burst);
}

void RateBuckets::_prune(qint64 now_ms) {
    if (now_ms - _pruned_ms < PRUNE_EVERY_MS) {
        return;
    }
    _pruned_ms = now_ms;
    for (auto it = _buckets.begin(); it != _buckets.end();) {
        it = it->full_by(now_ms, _per_second, _burst) ? _buckets.erase(it) : std::next(it);
    }
}

} // namespace gw
