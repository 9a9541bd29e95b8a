#pragma once

#include <QVector3D>
#include <QtGlobal>

namespace gw {

class ArenaGame;

// Plays a match unattended as a child would, for measurement. It steers only from what the
// screen shows: the food and the fish in the camera's view (not what the server knows), turns
// the camera at most TURN_DEG_PER_S, swims for the food that looks nearest, boosts when the boost
// button is lit and the way is long or a bigger fish is close, turns away from bigger fish it
// sees, and asks for a respawn after each death. It drives the game through the operations the
// keyboard and the mouse use.
class ArenaAutopilot {
public:
    static constexpr double RESPAWN_DELAY_S = 0.6;
    static constexpr double TURN_DEG_PER_S = 180.0;
    // What a child makes out on the screen, in render units from the camera.
    static constexpr double SEE_FOOD = 60.0;
    static constexpr double SEE_FISH = 90.0;
    // A fish this much bigger can bite, and one this close is fled.
    static constexpr double BITE_RATIO = 1.12;
    static constexpr double DANGER = 20.0;
    // A food farther than this is worth a boost, with score to spare above the start.
    static constexpr double SPRINT = 30.0;
    static constexpr qint64 SPRINT_SCORE = 30;
    // The window's shape, for the sideways field of view.
    static constexpr double ASPECT = 16.0 / 9.0;

    explicit ArenaAutopilot(ArenaGame& game)
        : _game(game) {}

    // One frame, after the game's step; dt is the frame time.
    void step(double dt);
    // Lets go of every key.
    void stop();

    qint64 respawns_requested() const { return _respawns; }
    // Foods it set out for, and the times it turned away from a bigger fish.
    qint64 foods_chased() const { return _chased; }
    qint64 flights() const { return _flights; }
    double elapsed() const { return _t; }

private:
    struct View {
        QVector3D eye, forward, right, up;
        double tan_half_v = 0, tan_half_h = 0;
    };
    View _view() const;
    static bool _sees(const View& v, const QVector3D& p, double range);
    void _hold(int key, bool down);
    // Turns the camera toward a render-space direction, as fast as a hand would.
    void _turn_toward(const QVector3D& direction, double dt);

    ArenaGame& _game;
    double _t = 0;
    double _dead_for = 0;
    bool _asked_respawn = false;
    qint64 _respawns = 0;
    qint64 _chased = 0;
    qint64 _flights = 0;
    int _held_mask = 0;
    qint64 _target = -1;
    bool _fleeing = false;
    double _wander_yaw = 0;
    double _wander_for = 0;
};

} // namespace gw
