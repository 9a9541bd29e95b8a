#pragma once

#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <functional>

namespace gw {

class ArenaHud;
class ArenaServices;
class Fish3D;
class OceanWorld3D;
struct MatchState;

// The per-frame loop of a match: the move vector from keys and joystick relative to the camera,
// the boost rules, the steering input sent at a fixed rate, the prediction of the own fish
// (OwnFishPrediction, stepped as the server steps), hoops and minnows, and the follow camera. It
// allocates nothing beyond the input message.
class ArenaMovement {
public:
    static constexpr double BASE_SPEED = 240;
    static constexpr double BOOST_WARN_S = 2.5;
    static constexpr double INPUT_PERIOD_S = 0.033;
    static constexpr double DIRECTION_CHANGE = 0.22;
    static constexpr double PITCH_MIN = -45, PITCH_MAX = 48;

    // What the player holds this frame.
    struct Controls {
        bool forward = false, back = false, left = false, right = false;
        bool up = false, down = false;
        bool boost_key = false;
        bool mouse_left = false, mouse_right = false;
        bool pointer_captured = false;
        bool boost_button = false;
        QVector2D joystick;
    };

    struct Parts {
        ArenaServices& services;
        ArenaHud& hud;
        MatchState& match;
        std::function<Fish3D*()> my_fish;
        std::function<OceanWorld3D*()> world;
    };

    explicit ArenaMovement(Parts parts);

    static double species_speed(const QString& fish_id);
    // Camera axes in render space.
    static QVector3D camera_forward(double yaw_deg, double pitch_deg);
    static QVector3D camera_right(double yaw_deg);

    // One frame; dt is the unclamped frame time.
    void step(double dt, const Controls& controls, bool modal_showing);

    double camera_yaw = 0;
    double camera_pitch = 8;

    void turn_camera(double dx, double dy, double sensitivity);

    // Reads, for the HUD, tools and tests.
    QVector3D move_game() const { return _move_game; }
    bool boost_in_effect() const { return _boost_in_effect; }
    bool boost_allowed() const { return _boost_allowed; }
    double boost_warn_cd() const { return _boost_warn_cd; }
    qint64 input_seq() const { return _input_seq; }
    QVector2D smooth_joystick() const { return _smooth_joystick; }
    QVector3D last_sent_move() const { return _last_sent_move; }

private:
    void _predict(Fish3D& fish, double dt);
    void _send_input(double dt);

    Parts _p;
    QVector2D _smooth_joystick;
    QVector3D _move_game;
    bool _boost_in_effect = false;
    bool _boost_allowed = false;
    double _boost_warn_cd = 0;
    qint64 _input_seq = 1;
    double _input_send_accum = 0;
    QVector3D _last_sent_move;
};

} // namespace gw
