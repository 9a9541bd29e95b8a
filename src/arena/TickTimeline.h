#pragma once

#include <QtGlobal>
#include <array>
#include <optional>

namespace gw {

// When each tick's state holds, on the arena's clock, so that other fish can be drawn between
// their snapshots at an even pace. A server that numbers its steps gives the times exactly, up to
// one offset: the least delayed arrival of the last WINDOW ticks. Without step numbers a state
// holds when it arrived.
class TickTimeline {
public:
    static constexpr double STEP_S = 0.05;
    static constexpr int WINDOW = 40;
    // A step number that moves this far from the others starts the timeline again (a server
    // restart, a long stall).
    static constexpr double RESTART_S = 2.0;

    double stamp(std::optional<qint64> tick, double arrival_s);

private:
    std::array<double, WINDOW> _offsets{};
    int _count = 0;
    int _next = 0;
    std::optional<qint64> _last_tick;
    double _offset = 0;
};

} // namespace gw
