#pragma once

#include <QtGlobal>
#include <array>
#include <cstdint>

namespace gw {

// A sample of non-negative values kept as counts in fixed-width buckets, so that its memory is
// the same after ten ticks or ten hours. Quantiles are read to within one bucket; values at or
// beyond the range count in the last bucket and read back as the largest value seen.
class Histogram {
public:
    static constexpr int BUCKETS = 1024;

    // Buckets of `bucket_width` from 0.
    explicit Histogram(double bucket_width = 1.0);

    // Named like a container's, so a sample that was a list of values reads the same.
    void push_back(double value);
    qint64 size() const { return _count; }
    bool empty() const { return _count == 0; }
    double max() const { return _max; }
    // The value at fraction q (0..1) of the sorted values, interpolated within its bucket;
    // 0 for none.
    double quantile(double q) const;

private:
    double _width;
    std::array<std::uint32_t, BUCKETS> _buckets{};
    qint64 _count = 0;
    double _max = 0.0;
};

} // namespace gw
