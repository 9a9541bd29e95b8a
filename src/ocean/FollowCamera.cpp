#include "ocean/FollowCamera.h"

#include "core/MathUtil.h"
#include "ocean/Terrain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gw {

namespace {

// The parameters (s on p1..q1, t on p2..q2) of the closest points of two segments.
std::pair<float, float> closest_params(const QVector3D& p1, const QVector3D& q1,
                                       const QVector3D& p2, const QVector3D& q2) {
    const QVector3D d1 = q1 - p1;
    const QVector3D d2 = q2 - p2;
    const QVector3D r = p1 - p2;
    const float a = QVector3D::dotProduct(d1, d1);
    const float e = QVector3D::dotProduct(d2, d2);
    const float f = QVector3D::dotProduct(d2, r);
    constexpr float EPS = 1e-6f;
    if (a <= EPS && e <= EPS) {
        return {0.0f, 0.0f};
    }
    if (a <= EPS) {
        return {0.0f, std::clamp(f / e, 0.0f, 1.0f)};
    }
    const float c = QVector3D::dotProduct(d1, r);
    if (e <= EPS) {
        return {std::clamp(-c / a, 0.0f, 1.0f), 0.0f};
    }
    const float b = QVector3D::dotProduct(d1, d2);
    const float denom = a * e - b * b;
    float s = denom > EPS ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
    float t = (b * s + f) / e;
    if (t < 0.0f) {
        t = 0.0f;
        s = std::clamp(-c / a, 0.0f, 1.0f);
    } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
    }
    return {s, t};
}

} // namespace

double FollowCamera::camera_scale(double size_factor) {
    return std::clamp(0.88 + 0.25 * (size_factor - 1.0), 0.85, 2.8);
}

void FollowCamera::update_tps_camera(const QVector3D& target, double heading_deg, double pitch_deg,
                                     double size_factor, double dt, bool boost) {
    const double k = camera_scale(size_factor);
    const double cdt = clamp_dt(dt);
    const double d = static_cast<double>((target - _target).length());

    const bool snap = !_initialised || d > 16.0;
    if (snap) {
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
    // A snap poses the rules' results at once too; otherwise they ease in and out.
    _place(k, snap ? 0.0 : cdt);
}

QVector3D FollowCamera::camera_world_at(double pitch_deg, double reach, double k) const {
    const auto kf = static_cast<float>(k);
    const QQuaternion frame = QQuaternion::fromAxisAndAngle(0, 1, 0, static_cast<float>(_heading)) *
                              QQuaternion::fromAxisAndAngle(1, 0, 0, static_cast<float>(pitch_deg));
    const QVector3D pivot = _target + QVector3D(0.0f, (0.4f + 1.55f) * kf, 0.0f);
    return pivot +
           frame.rotatedVector(QVector3D(0.0f, 2.7f * kf, -12.0f * kf) * static_cast<float>(reach));
}

double FollowCamera::_clamped_y(const QVector3D& world) const {
    const double floor =
        _height(static_cast<double>(world.x()), static_cast<double>(world.z())) + 1.2;
    const double ceiling = ocean::SURFACE_Y - 1.0;
    return std::min(std::max(static_cast<double>(world.y()), floor), ceiling);
}

bool FollowCamera::floor_in_view(double pitch_deg, double k) const {
    QVector3D eye = camera_world_at(pitch_deg, _reach, k);
    eye.setY(static_cast<float>(_clamped_y(eye)));
    // The ray a little above the view's bottom edge.
    const double down = pitch_deg + BASE_FOV / 2.0 - FLOOR_BAND_DEG;
    const QVector3D dir = (QQuaternion::fromAxisAndAngle(0, 1, 0, static_cast<float>(_heading)) *
                           QQuaternion::fromAxisAndAngle(1, 0, 0, static_cast<float>(down)))
                              .rotatedVector(QVector3D(0, 0, 1));
    constexpr double STEP = 2.5;
    for (double t = STEP; t <= FLOOR_VIEW_DISTANCE; t += STEP) {
        const QVector3D at = eye + dir * static_cast<float>(t);
        if (static_cast<double>(at.y()) >= ocean::SURFACE_Y) {
            return false;
        }
        if (static_cast<double>(at.y()) <=
            _height(static_cast<double>(at.x()), static_cast<double>(at.z()))) {
            return true;
        }
    }
    return false;
}

double FollowCamera::_needed_look_down(double k) const {
    if (floor_in_view(_pitch, k)) {
        return 0.0;
    }
    // Out of reach even looking well down (far above a deep floor): the player's view stays.
    double hi = std::min(MAX_LOOK_DOWN_DEG, 89.0 - _pitch);
    if (hi <= 0.0 || !floor_in_view(_pitch + hi, k)) {
        return 0.0;
    }
    double lo = 0.0;
    for (int i = 0; i < 7; ++i) {
        const double mid = 0.5 * (lo + hi);
        (floor_in_view(_pitch + mid, k) ? hi : lo) = mid;
    }
    return hi;
}

double FollowCamera::clear_share(const QVector3D& from, const QVector3D& to) const {
    const float length = (to - from).length();
    if (length <= 1e-4f) {
        return 1.0;
    }
    const float lo_x = std::min(from.x(), to.x());
    const float hi_x = std::max(from.x(), to.x());
    const float lo_z = std::min(from.z(), to.z());
    const float hi_z = std::max(from.z(), to.z());
    float first = 1.0f;
    for (const Obstacle& o : _obstacles) {
        const float r = o.radius;
        // Most blades are nowhere near the line: a box test first.
        if (std::max(o.a.x(), o.b.x()) < lo_x - r || std::min(o.a.x(), o.b.x()) > hi_x + r ||
            std::max(o.a.z(), o.b.z()) < lo_z - r || std::min(o.a.z(), o.b.z()) > hi_z + r) {
            continue;
        }
        const auto [s, t] = closest_params(from, to, o.a, o.b);
        const QVector3D gap = (from + (to - from) * s) - (o.a + (o.b - o.a) * t);
        const float d2 = gap.lengthSquared();
        if (d2 >= r * r) {
            continue;
        }
        // Where the line enters the blade's thickness, a little before the closest point.
        const float entry = s - std::sqrt(r * r - d2) / length;
        first = std::min(first, std::max(0.0f, entry));
    }
    return static_cast<double>(first);
}

void FollowCamera::_place(double k, double dt) {
    // Look down far enough that the floor shows at the bottom of the view.
    const double look_down = _needed_look_down(k);
    _look_down = dt > 0.0 ? exp_approach(_look_down, look_down, 4.0, dt) : look_down;
    const double pitch = _pitch + _look_down;

    const auto kf = static_cast<float>(k);
    Pose& p = _pose;
    p.rig_position = _target + QVector3D(0.0f, 0.4f * kf, 0.0f);
    p.rig_rotation = QQuaternion::fromAxisAndAngle(0, 1, 0, static_cast<float>(_heading));
    p.pitch_position = QVector3D(0.0f, 1.55f * kf, 0.0f);
    p.pitch_rotation = QQuaternion::fromAxisAndAngle(1, 0, 0, static_cast<float>(pitch));

    // Come in closer when kelp stands between the fish and the camera: fast in, slowly out,
    // so passing blades do not make it pump.
    const QVector3D pivot = p.rig_position + p.rig_rotation.rotatedVector(p.pitch_position);
    const QVector3D full = camera_world_at(pitch, 1.0, k);
    const double span = static_cast<double>((full - pivot).length());
    const double share = clear_share(pivot, full);
    const double reach =
        share >= 1.0
            ? 1.0
            : std::clamp(share - (span > 0.0 ? OBSTACLE_MARGIN / span : 0.0), MIN_REACH, 1.0);
    if (dt <= 0.0) {
        _reach = reach;
    } else {
        _reach = exp_approach(_reach, reach, reach < _reach ? 16.0 : 2.5, dt);
    }
    p.camera_position = QVector3D(0.0f, 2.7f * kf, -12.0f * kf) * static_cast<float>(_reach);
    // The camera looks along the pitch frame's +z; a Qt camera looks along its own -z.
    p.camera_rotation = QQuaternion::fromAxisAndAngle(0, 0, 1, static_cast<float>(_bank)) *
                        QQuaternion::fromAxisAndAngle(0, 1, 0, 180.0f);

    const QQuaternion frame = p.rig_rotation * p.pitch_rotation;
    QVector3D world = pivot + frame.rotatedVector(p.camera_position);
    const double y = _clamped_y(world);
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
