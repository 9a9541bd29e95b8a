#pragma once

#include <QQuaternion>
#include <QVector3D>
#include <functional>
#include <vector>

namespace gw {

// The third-person follow camera: smoothing, banking and field-of-view kicks. It computes the
// local poses of the rig, pitch and camera nodes; the scene only binds them. Two rules keep the
// fish and its world in the picture: the camera comes in closer when kelp stands between it
// and the fish, and it looks down further when the bottom of the view would otherwise show no
// sea floor (high up near the surface, or looking out over the walls).
class FollowCamera {
public:
    static constexpr double BASE_FOV = 65.0;
    static constexpr double FAR_PLANE = 350.0;
    // The sea floor shows at the bottom of the view within this distance (the fog is light
    // this near).
    static constexpr double FLOOR_VIEW_DISTANCE = 70.0;
    // How far the view's bottom edge must reach below the floor line, so the floor is a band,
    // not a sliver.
    static constexpr double FLOOR_BAND_DEG = 6.0;
    // The most the camera looks down beyond what the player asked for: enough to bring the
    // floor back from the steepest look up.
    static constexpr double MAX_LOOK_DOWN_DEG = 60.0;
    // The camera never comes nearer the fish than this share of its usual distance.
    static constexpr double MIN_REACH = 0.3;
    // Room kept between the camera and an obstacle it came in front of.
    static constexpr double OBSTACLE_MARGIN = 0.6;

    using HeightFn = std::function<double(double, double)>;

    // Something the camera must not look through: a thick line from a to b (a kelp blade).
    struct Obstacle {
        QVector3D a;
        QVector3D b;
        float radius = 0.8f;
    };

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
    void set_obstacles(std::vector<Obstacle> obstacles) { _obstacles = std::move(obstacles); }
    const std::vector<Obstacle>& obstacles() const { return _obstacles; }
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
    // The pitch the camera is posed with: the player's, or more when the floor asks for it.
    double view_pitch() const { return _pitch + _look_down; }
    // The share of its usual distance the camera stands at (below 1 in front of kelp).
    double reach() const { return _reach; }
    const Pose& pose() const { return _pose; }

    // Where the camera stands in the world for a pitch and reach, before the seabed and surface
    // limits.
    QVector3D camera_world_at(double pitch_deg, double reach, double k) const;
    // Whether the bottom edge of the view from a camera at that pitch meets the sea floor
    // within FLOOR_VIEW_DISTANCE.
    bool floor_in_view(double pitch_deg, double k) const;
    // The share of the line from the pitch point to the camera that is clear of obstacles.
    double clear_share(const QVector3D& from, const QVector3D& to) const;

private:
    // dt 0 poses at once, without smoothing.
    void _place(double k, double dt = 0.0);
    double _needed_look_down(double k) const;
    double _clamped_y(const QVector3D& world) const;

    HeightFn _height;
    bool _initialised = false;
    QVector3D _target;
    double _heading = 0.0;
    double _pitch = 8.0;
    double _bank = 0.0;
    double _eat_kick = 0.0;
    double _boost_widen = 0.0;
    double _look_down = 0.0;
    double _reach = 1.0;
    std::vector<Obstacle> _obstacles;
    Pose _pose;
};

} // namespace gw
