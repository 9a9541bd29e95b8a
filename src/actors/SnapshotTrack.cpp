/*
 * Keeps a ring of timed positions and answers where the object was at a chosen moment. add()
 * writes after the newest point and drops the oldest when the ring is full, while at() walks from
 * oldest to newest. Times in the ring strictly increase, and at() relies on that when it divides
 * by their difference.
 */
#include "actors/SnapshotTrack.h"

#include <algorithm>

namespace gw {

void SnapshotTrack::add(double t, const QVector3D& pos, const QVector3D& vel) {
    if (_count > 0) {
        const Point& newest = _point(_count - 1);
        const double gap = std::max(0.0, t - newest.t);
        // After a gap of 0.1 s the limit is 300 + 800 * 0.1 = 380 units.
        if (static_cast<double>(pos.distanceToPoint(newest.pos)) > JUMP_UNITS + MAX_SPEED * gap) {
            _count = 0;
        } else if (t <= newest.t) {
            // The stored time stays as it was, so the order of times holds.
            Point& last = _points[static_cast<std::size_t>((_start + _count - 1) % CAPACITY)];
            last.pos = pos;
            last.vel = vel;
            return;
        }
    }
    if (_count == CAPACITY) {
        _start = (_start + 1) % CAPACITY;
        --_count;
    }
    _points[static_cast<std::size_t>((_start + _count) % CAPACITY)] = Point{t, pos, vel};
    ++_count;
}

double SnapshotTrack::newest_time() const {
    return _count > 0 ? _point(_count - 1).t : 0.0;
}

SnapshotTrack::Sample SnapshotTrack::at(double t) const {
    if (_count == 0) {
        return {};
    }
    const Point& oldest = _point(0);
    if (t <= oldest.t) {
        return {oldest.pos, oldest.vel};
    }
    for (int i = 1; i < _count; ++i) {
        const Point& b = _point(i);
        if (t <= b.t) {
            const Point& a = _point(i - 1);
            const auto f = static_cast<float>((t - a.t) / (b.t - a.t));
            return {a.pos + (b.pos - a.pos) * f, a.vel + (b.vel - a.vel) * f};
        }
    }
    const Point& newest = _point(_count - 1);
    const auto ahead = static_cast<float>(std::min(t - newest.t, EXTRAPOLATE_MAX_S));
    return {newest.pos + newest.vel * ahead, newest.vel};
}

} // namespace gw
