#pragma once

#include <QEasingCurve>
#include <array>

namespace gw {

// A short value animation advanced by the frame time: a start value and up to four segments,
// each moving to a value over a duration with an easing (a hold is a segment to the same value).
// Starting again replaces what was running, so the newest animation wins. Fixed storage: nothing
// is allocated while it runs.
class HudTween {
public:
    struct Segment {
        double to = 0;
        double duration = 0;
        QEasingCurve::Type easing = QEasingCurve::Linear;
    };

    void start(double from, std::initializer_list<Segment> segments);
    void stop() { _running = false; }
    // Moves on by dt seconds; returns true while it is still running.
    bool advance(double dt);

    bool running() const { return _running; }
    double value() const { return _value; }

private:
    std::array<Segment, 4> _segments{};
    int _count = 0;
    int _index = 0;
    double _from = 0;
    double _elapsed = 0;
    double _value = 0;
    bool _running = false;
};

} // namespace gw
