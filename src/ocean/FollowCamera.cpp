#include "ocean/FollowCamera.h"

#include "core/MathUtil.h"
#include "ocean/Terrain.h"

#include <algorithm>
#include <cmath>

namespace gw {

double FollowCamera::camera_scale(double size_factor) {
    return std::clamp(0.88 + 0.25 * (size_factor - 1.0), 0.85, 2.8);
}

void FollowCamera::update_tps_camera(const QVector3D& target, double heading_deg, double pitch_deg,
                                     double size_factor, double dt, bool boost) {
    const double k = camera_scale(size_factor);
    const double cdt = clamp_dt(dt);
    const double d = static_cast<double>((target - _target).length());

    if (!_initialised || d > 16.0) {
        _target = target;
        _heading = heading_deg;
        _pitch = pitch_deg;
        _bank = 0.0;
        _initialised = true;
    } else {
        _target = d <= 4.0 ? target : exp_approach(_target, target, 12.0, cdt);
        const double a = 1.0 - std::exp(-20.0 * cdt);
        // Wrap into [-180, 180) so a turn across the seam takes the short way.
        double delta = std::fmod(heading_deg - _heading + 180.0, 360.0);
        if (delta < 0.0) {
            delta += 360.0;
        }
        delta -= 180.0;
        _heading += delta * a;
        _pitch += (pitch_deg - _pitch) * a;
        const double bank_goal = std::clamp(-0.42 * delta, -2.5, 2.5);
        _bank = exp_approach(_bank, bank_goal, 10.0, cdt);
    }
    _boost_widen = exp_approach(_boost_widen, boost ? 6.5 : 0.0, 8.0, cdt);
    _place(k);
}

void FollowCamera::_place(double k) {
    const auto kf = static_cast<float>(k);
    Pose& p = _pose;
    p.rig_position = _target + QVector3D(0.0f, 0.4f * kf, 0.0f);
    p.rig_rotation = QQuaternion::fromAxisAndAngle(0, 1, 0, static_cast<float>(_heading));
    p.pitch_position = QVector3D(0.0f, 1.55f * kf, 0.0f);
    p.pitch_rotation = QQuaternion::fromAxisAndAngle(1, 0, 0, static_cast<float>(_pitch));
    p.camera_position = QVector3D(0.0f, 2.7f * kf, -12.0f * kf);
    // The camera looks along the pitch frame's +z; a Qt camera looks along its own -z.
    p.camera_rotation = QQuaternion::fromAxisAndAngle(0, 0, 1, static_cast<float>(_bank)) *
                        QQuaternion::fromAxisAndAngle(0, 1, 0, 180.0f);

    const QQuaternion frame = p.rig_rotation * p.pitch_rotation;
    QVector3D world = p.rig_position + p.rig_rotation.rotatedVector(p.pitch_position) +
                      frame.rotatedVector(p.camera_position);
    const double floor =
        _height(static_cast<double>(world.x()), static_cast<double>(world.z())) + 1.2;
    const double ceiling = ocean::SURFACE_Y - 1.0;
    double y = static_cast<double>(world.y());
    y = std::max(y, floor);
    y = std::min(y, ceiling);
    const auto dy = static_cast<float>(y) - world.y();
    if (dy != 0.0f) {
        // Only the world height changes: move the camera by dy along world y, in pitch space.
        p.camera_position += frame.conjugated().rotatedVector(QVector3D(0.0f, dy, 0.0f));
        world.setY(static_cast<float>(y));
    }
    p.camera_world = world;
    p.follow_position = QVector3D(_target.x(), std::clamp(_target.y(), -5.0f, 20.0f), _target.z());
}

void FollowCamera::pulse_eat_fov(double amount) {
    _eat_kick = std::min(6.0, std::max(_eat_kick, amount));
}

void FollowCamera::decay(double frame_dt) {
    if (_eat_kick > 0.005) {
        _eat_kick -= _eat_kick * std::min(1.0, 8.0 * frame_dt);
    } else {
        _eat_kick = 0.0;
    }
}

} // namespace gw
