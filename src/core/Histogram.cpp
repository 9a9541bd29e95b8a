#include "core/Histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gw {

Histogram::Histogram(double bucket_width)
    : _width(bucket_width > 0.0 ? bucket_width : 1.0) {}

void Histogram::push_back(double value) {
    if (!std::isfinite(value)) {
        return;
    }
    value = std::max(0.0, value);
    const double at = std::floor(value / _width);
    const auto i = at >= BUCKETS - 1 ? BUCKETS - 1 : static_cast<int>(at);
    auto& bucket = _buckets[static_cast<std::size_t>(i)];
    if (bucket == std::numeric_limits<std::uint32_t>::max()) {
        return; // four billion values in one bucket: the shape is known by then
    }
    ++bucket;
    ++_count;
    _max = std::max(_max, value);
}

double Histogram::quantile(double q) const {
    if (_count == 0) {
        return 0.0;
    }
    // The rank of the value wanted, counted from 0, as for a sorted list of the values.
    const double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(_count - 1);
    double below = 0.0;
    for (int i = 0; i < BUCKETS; ++i) {
        const auto n = static_cast<double>(_buckets[static_cast<std::size_t>(i)]);
        if (n > 0.0 && rank < below + n) {
            if (i == BUCKETS - 1) {
                return _max;
            }
            // Spread the bucket's values evenly over its width.
            const double lo = i * _width;
            return std::min(_max, lo + _width * (rank - below + 0.5) / n);
        }
        below += n;
    }
    return _max;
}

} // namespace gw
