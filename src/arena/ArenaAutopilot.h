#pragma once

#include <QtGlobal>

namespace gw {

class ArenaGame;

// Plays a match unattended, for measurement: a repeating pattern of circles, boosts, climbs and
// dives, and turns toward the nearest food, with a respawn request after each death. It drives
// the game through the same operations the keyboard and buttons use.
class ArenaAutopilot {
public:
    static constexpr double PATTERN_S = 12.0;
    static constexpr double RESPAWN_DELAY_S = 0.6;

    explicit ArenaAutopilot(ArenaGame& game)
        : _game(game) {}

    // One frame of the script, before the game's own step; dt is the frame time.
    void step(double dt);
    // Lets go of every key.
    void stop();

    qint64 respawns_requested() const { return _respawns; }
    double elapsed() const { return _t; }

private:
    void _hold(int key, bool down);
    void _face_nearest_food();

    ArenaGame& _game;
    double _t = 0;
    double _dead_for = 0;
    bool _asked_respawn = false;
    qint64 _respawns = 0;
    int _held_mask = 0;
};

} // namespace gw
