#include "core/Level.h"

#include <cmath>

namespace gw {

qint64 level_for_xp(qint64 xp) {
    if (xp <= 0) {
        return 1;
    }
    const qint64 units = xp / XP_PER_LEVEL_UNIT; // floor(sqrt(xp/140)) == floor(sqrt(floor(xp/140)))
    auto root = static_cast<qint64>(std::sqrt(static_cast<double>(units)));
    // The double root may be one off for large values; settle it with integers.
    while (root > 0 && root * root > units) {
        --root;
    }
    while ((root + 1) * (root + 1) <= units) {
        ++root;
    }
    return 1 + root;
}

qint64 xp_for_level(qint64 level) {
    const qint64 n = level < 1 ? 0 : level - 1;
    return XP_PER_LEVEL_UNIT * n * n;
}

} // namespace gw
