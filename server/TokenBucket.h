#pragma once

#include <QtGlobal>
#include <algorithm>

namespace gw {

// `burst` tokens, refilled at `per_second`; an event takes one. The bucket starts full.
struct TokenBucket {
    double tokens = -1.0;
    qint64 at_ms = 0;

    bool take(qint64 now_ms, double per_second, double burst) {
        if (tokens < 0.0) {
            tokens = burst;
        } else {
            tokens = std::min(burst, tokens + double(now_ms - at_ms) * per_second / 1000.0);
        }
        at_ms = now_ms;
        if (tokens < 1.0) {
            return false;
        }
        tokens -= 1.0;
        return true;
    }
    // Whether the bucket would be full again by now, so that it can be forgotten.
    bool full_by(qint64 now_ms, double per_second, double burst) const {
        return tokens + double(now_ms - at_ms) * per_second / 1000.0 >= burst;
    }
};

} // namespace gw
