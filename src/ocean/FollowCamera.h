#pragma once

#include <QQuaternion>
#include <QVector3D>
#include <functional>

namespace gw {

// The third-person follow camera: smoothing, banking and field-of-view kicks. It computes the
// local poses of the rig, pitch and camera nodes; the scene only binds them.
class FollowCamera {
public:
    static constexpr double BASE_FOV = 65.0;
    static constexpr double FAR_PLANE = 350.0;

    using HeightFn = std::function<double(double, double)>;

    struct Pose {
        QVector3D rig_position;
        QQuaternion rig_rotation;
        QVector3D pitch_position;
        QQuaternion pitch_rotation;
        QVector3D camera_position; // local to the pitch node
        QQuaternion camera_rotation;
        QVector3D camera_world;
        QVector3D follow_position;
    };

    explicit FollowCamera(HeightFn height)
        : _height(std::move(height)) {}

    // Poses the nodes from the resting state (origin, heading 0, pitch 8) without marking the
    // camera initialised, so the first real target still snaps.
    void place_at_rest(double size_factor = 1.0) { _place(camera_scale(size_factor)); }

    static double camera_scale(double size_factor);

    void update_tps_camera(const QVector3D& target, double heading_deg, double pitch_deg,
                           double size_factor = 1.0, double dt = 0.016, bool boost = false);
    void pulse_eat_fov(double amount = 1.2);
    // Per-frame decay of the eat kick, with the unclamped frame time.
    void decay(double frame_dt);

    double fov() const { return BASE_FOV + _eat_kick + _boost_widen; }
    double eat_kick() const { return _eat_kick; }
    double boost_widen() const { return _boost_widen; }
    bool initialised() const { return _initialised; }
    QVector3D smoothed_target() const { return _target; }
    double heading() const { return _heading; }
    double pitch() const { return _pitch; }
    double bank() const { return _bank; }
    const Pose& pose() const { return _pose; }

private:
    void _place(double k);

    HeightFn _height;
    bool _initialised = false;
    QVector3D _target;
    double _heading = 0.0;
    double _pitch = 8.0;
    double _bank = 0.0;
    double _eat_kick = 0.0;
    double _boost_widen = 0.0;
    Pose _pose;
};

} // namespace gw
