#pragma once

#include <QVector3D>
#include <array>

namespace gw {

// Where a fish was at the times of its last few snapshots, so that it can be drawn a little behind
// the newest one, moving between two positions the server really gave instead of chasing the
// newest. Fixed storage: adding and sampling allocate nothing.
class SnapshotTrack {
public:
    static constexpr int CAPACITY = 8;
    // Past the newest snapshot the fish goes on with its velocity this long, then waits.
    static constexpr double EXTRAPOLATE_MAX_S = 0.15;
    // Farther apart than a fish can swim in the time between them: a respawn or a long gap, so
    // the track starts again instead of sliding across the arena.
    static constexpr double JUMP_UNITS = 300.0;
    static constexpr double MAX_SPEED = 800.0;

    struct Sample {
        QVector3D pos;
        QVector3D vel;
    };

    void clear() { _count = 0; }
    bool empty() const { return _count == 0; }
    int size() const { return _count; }
    // A snapshot at time t (seconds). One not newer than the newest replaces it.
    void add(double t, const QVector3D& pos, const QVector3D& vel);
    // The position and velocity at time t: between the two snapshots around it, the oldest
    // before the track, briefly extrapolated past its end.
    Sample at(double t) const;
    double newest_time() const;

private:
    struct Point {
        double t = 0;
        QVector3D pos;
        QVector3D vel;
    };
    const Point& _point(int i) const {
        return _points[static_cast<std::size_t>((_start + i) % CAPACITY)];
    }

    std::array<Point, CAPACITY> _points{};
    int _start = 0;
    int _count = 0;
};

} // namespace gw
