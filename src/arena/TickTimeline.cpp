/*
 * Turns step numbers and arrival times into smooth state times, using the smallest delay in a ring
 * of recent offsets.
 */
#include "arena/TickTimeline.h"

#include <algorithm>
#include <cmath>

namespace gw {

double TickTimeline::stamp(std::optional<qint64> tick, double arrival_s) {
    if (!tick) {
        return arrival_s;
    }
    const double at = static_cast<double>(*tick) * STEP_S;
    const double offset = arrival_s - at;
    if (_count > 0 && (*tick < *_last_tick || std::abs(offset - _offset) > RESTART_S)) {
        _count = 0;
        _next = 0;
    }
    _last_tick = tick;
    _offsets[static_cast<std::size_t>(_next)] = offset;
    _next = (_next + 1) % WINDOW;
    _count = std::min(_count + 1, WINDOW);
    // Only the first _count slots are current after a restart, so the minimum must stop there.
    _offset = *std::min_element(_offsets.begin(), _offsets.begin() + _count);
    return at + _offset;
}

} // namespace gw
