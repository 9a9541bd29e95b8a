/*
 * Turns a stream of frame intervals into steps along the quality ladder. An accepted interval
 * first pays off the settle time, then enters a ring of recent frames; once the ring is full, its
 * median decides between stepping down, counting time toward a step up, or staying. A step empties
 * the ring and restarts the settle time, so frames from one rung do not judge the next, while the
 * hold times carry over.
 */
#include "render/QualityController.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
// One long stall (a hidden window, a debugger) counts as this much time toward the holds.
constexpr double LONGEST_COUNTED_S = 0.25;
} // namespace

int QualityController::clamp_rung(int rung) {
    return std::clamp(rung, 0, LOWEST);
}

QualityController::QualityController(int start_rung)
    : _rung(clamp_rung(start_rung))
    , _good(_rung) {
    // _hold[i] is the fast time needed to climb into rung i, not out of it.
    _hold.fill(FAST_HOLD_S);
}

void QualityController::restart() {
    _clear_window();
}

void QualityController::_clear_window() {
    _first = 0;
    _count = 0;
    _window_sum = 0;
    _settle_left = SETTLE_S;
    _fast_for = 0;
    _median_fps = 0;
}

void QualityController::_step_to(int rung) {
    _rung = clamp_rung(rung);
    _clear_window();
}

// Needs at least one frame. It works on a copy because nth_element reorders its range, while the
// ring must stay in arrival order to drop the oldest frame. An even count gives the upper middle
// value.
double QualityController::_median_interval() {
    for (std::size_t i = 0; i < _count; ++i) {
        _scratch[i] = _frames[(_first + i) % MAX_FRAMES];
    }
    const auto mid = static_cast<std::ptrdiff_t>(_count / 2);
    std::nth_element(_scratch.begin(), _scratch.begin() + mid,
                     _scratch.begin() + static_cast<std::ptrdiff_t>(_count));
    return _scratch[static_cast<std::size_t>(mid)];
}

bool QualityController::add_frame(double interval) {
    if (!std::isfinite(interval) || interval <= 0) {
        return false;
    }
    if (_settle_left > 0) {
        _settle_left -= interval;
        return false;
    }
    if (_count == MAX_FRAMES) {
        _window_sum -= _frames[_first];
        _first = (_first + 1) % MAX_FRAMES;
        --_count;
    }
    _frames[(_first + _count) % MAX_FRAMES] = interval;
    ++_count;
    _window_sum += interval;
    while (_count > 1 && _window_sum - _frames[_first] >= WINDOW_S) {
        _window_sum -= _frames[_first];
        _first = (_first + 1) % MAX_FRAMES;
        --_count;
    }
    if (_window_sum < WINDOW_S && _count < MAX_FRAMES) {
        return false;
    }

    _median_fps = 1.0 / _median_interval();
    if (_median_fps < SLOW_FPS) {
        if (_rung == LOWEST) {
            _good = LOWEST;
            return false;
        }
        const std::size_t failed = static_cast<std::size_t>(_rung);
        _hold[failed] = std::min(MAX_HOLD_S, _hold[failed] * 2.0);
        // Far below the rate one rung is not enough: as many as the shortfall asks for at about
        // RUNG_GAIN each, which saves the slow seconds of the waits between.
        const int rungs =
            static_cast<int>(std::lround(std::log(SLOW_FPS / _median_fps) / std::log(RUNG_GAIN)));
        // At 15 fps, log(30 / 15) / log(1.3) is about 2.64, so three rungs down; at 29 fps it
        // rounds to 0 and the max still forces one.
        _step_to(_rung + std::max(1, rungs));
        _good = _rung;
        return true;
    }
    if (_rung < _good) {
        _good = _rung;
    }
    if (_median_fps > FAST_FPS && _rung > 0) {
        _fast_for += std::min(interval, LONGEST_COUNTED_S);
        if (_fast_for >= _hold[static_cast<std::size_t>(_rung - 1)]) {
            _step_to(_rung - 1);
            return true;
        }
    } else {
        _fast_for = 0;
    }
    return false;
}

} // namespace gw
