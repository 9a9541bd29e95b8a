#pragma once

#include "render/GraphicsLevel.h"

#include <array>
#include <cstddef>

namespace gw {

// The automatic graphics level: frame intervals in, a rung of the ladder (level and 3D render
// scale) out. It keeps the median interval over the last WINDOW_S seconds; below SLOW_FPS it
// steps down, above FAST_FPS for a while it steps back up. After every step it lets SETTLE_S go
// by (a resized view reallocates its targets) and fills a whole window again, so steps are at
// least three seconds apart. A rung it had to leave must hold the fast rate twice as long before
// it is tried again, so a level just too heavy is not retried every few seconds. Far below the
// rate it steps several rungs at once.
class QualityController {
public:
    struct Rung {
        GraphicsLevel level;
        double scale;
    };
    // From the richest picture to the cheapest. The render scale goes first (little is lost at
    // 0.85), then the level at the lowest scale, so every step down costs less than the one above.
    static constexpr std::array<Rung, 5> LADDER{{{GraphicsLevel::High, 1.0},
                                                 {GraphicsLevel::High, 0.85},
                                                 {GraphicsLevel::High, 0.7},
                                                 {GraphicsLevel::Medium, 0.7},
                                                 {GraphicsLevel::Low, 0.7}}};
    static constexpr int LOWEST = static_cast<int>(LADDER.size()) - 1;
    static constexpr double WINDOW_S = 2.0;
    static constexpr double SETTLE_S = 1.0;
    static constexpr double SLOW_FPS = 30.0;
    static constexpr double FAST_FPS = 50.0;
    static constexpr double FAST_HOLD_S = 6.0;
    static constexpr double MAX_HOLD_S = 96.0;
    // About what one rung down gains in frame rate, for steps of several rungs at once.
    static constexpr double RUNG_GAIN = 1.3;
    // Enough for two seconds at 250 frames a second; faster than that the window is shorter.
    static constexpr std::size_t MAX_FRAMES = 512;

    explicit QualityController(int start_rung = 0);

    // One frame interval in seconds; returns true when the rung changed. Intervals that are not
    // a positive number are ignored.
    bool add_frame(double interval);
    // A new scene: the frames before it say nothing about it. The rung stays.
    void restart();

    int rung() const { return _rung; }
    Rung current() const { return LADDER[static_cast<std::size_t>(_rung)]; }
    // The rung to start from next time: the richest one that held the rate, or the one a step
    // down went to (better than the one that failed).
    int good_rung() const { return _good; }
    // Frames per second from the median interval of a full window; 0 while it fills.
    double median_fps() const { return _median_fps; }

    static int clamp_rung(int rung);

private:
    void _clear_window();
    void _step_to(int rung);
    double _median_interval();

    int _rung = 0;
    int _good = 0;
    std::array<double, LADDER.size()> _hold{};
    std::array<double, MAX_FRAMES> _frames{};
    std::array<double, MAX_FRAMES> _scratch{};
    std::size_t _first = 0;
    std::size_t _count = 0;
    double _window_sum = 0;
    double _settle_left = SETTLE_S;
    double _fast_for = 0;
    double _median_fps = 0;
};

} // namespace gw
