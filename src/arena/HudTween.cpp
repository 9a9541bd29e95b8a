/*
 * Plays a list of timed value changes. start() copies the segments and rewinds; each advance()
 * adds the frame time, finishes the segments that time covers and eases within the next one. The
 * last target stays in the value after the end.
 */
#include "arena/HudTween.h"

#include <algorithm>

namespace gw {

namespace {
// Easing curves are built once; a QEasingCurve made per frame would allocate.
double eased(QEasingCurve::Type type, double t) {
    static const QEasingCurve out_back(QEasingCurve::OutBack);
    static const QEasingCurve in_out_sine(QEasingCurve::InOutSine);
    static const QEasingCurve out_quad(QEasingCurve::OutQuad);
    switch (type) {
    case QEasingCurve::OutBack:
        return out_back.valueForProgress(t);
    case QEasingCurve::InOutSine:
        return in_out_sine.valueForProgress(t);
    case QEasingCurve::OutQuad:
        return out_quad.valueForProgress(t);
    default:
        return t;
    }
}
} // namespace

void HudTween::start(double from, std::initializer_list<Segment> segments) {
    _count = 0;
    for (const Segment& s : segments) {
        // Segments past the fourth are dropped.
        if (_count == static_cast<int>(_segments.size())) {
            break;
        }
        _segments[static_cast<std::size_t>(_count++)] = s;
    }
    _index = 0;
    _from = from;
    _value = from;
    _elapsed = 0;
    // An empty list leaves the tween stopped at the start value.
    _running = _count > 0;
}

bool HudTween::advance(double dt) {
    if (!_running) {
        return false;
    }
    _elapsed += std::max(0.0, dt);
    while (_index < _count) {
        const Segment& s = _segments[static_cast<std::size_t>(_index)];
        // A zero duration never passes this test, so it jumps to its target without a division by
        // zero.
        if (_elapsed < s.duration) {
            _value = _from + (s.to - _from) * eased(s.easing, _elapsed / s.duration);
            return true;
        }
        // Surplus time carries over: 0.15 s against segments of 0.1 and 0.2 s lands a quarter into
        // the second.
        _elapsed -= s.duration;
        _from = s.to;
        _value = s.to;
        ++_index;
    }
    _running = false;
    return false;
}

} // namespace gw
