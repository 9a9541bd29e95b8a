/*
 * Plays the player's own fish without a person at the controls. Each step looks at the arena
 * through the camera's view and takes the first choice that applies: flee from a bigger fish,
 * chase food, or wander. It acts by turning the camera's yaw and pitch and by holding W and Shift
 * through the game's own key handlers. The chosen food, the held keys and the timers carry over
 * between steps, so step has to be called regularly with the time passed, and stop lets go of the
 * keys.
 */
#include "arena/ArenaAutopilot.h"

#include "actors/Fish3D.h"
#include "actors/FoodBatch3D.h"
#include "arena/ArenaGame.h"
#include "arena/FishActorList.h"
#include "core/FishMotion.h"
#include "core/MathUtil.h"
#include "ocean/OceanWorld3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gw {

namespace {

// A key's place here is its bit in _held_mask: W is 1 and Shift is 2. The loop in _hold counts to
// 2, so a third key needs that bound raised as well.
constexpr int KEYS[] = {Qt::Key_W, Qt::Key_Shift};
constexpr double DEG = 180.0 / PI;
// Food kinds as the field draws them (1 and 2 are the plain pellet's two looks): the bigger
// creatures are worth more, and look it.
constexpr double KIND_VALUE[FoodBatch3D::KINDS] = {2, 1, 1, 5};
// A new food must look this much nearer to be worth changing course for.
constexpr double SWITCH_SHARE = 0.7;
// Close to a food that is well to the side, the fish stops pushing on so it can turn tight.
constexpr double TIGHT_TURN_DISTANCE = 6.0;
// In radians, as angle_between returns them; dividing by DEG turns degrees into radians, and
// multiplying goes the other way.
constexpr double TIGHT_TURN_ANGLE = 100.0 / DEG;
// Without food in sight it looks around at a calmer pace, and heads inward from the walls.
constexpr double WANDER_TURN_DEG_PER_S = 60.0;
constexpr double WANDER_S = 2.5;
constexpr double WALL_MARGIN = 250.0; // game units

// A vector of almost no length has no direction, so it counts as straight ahead. The clamp is
// needed because rounding can push the cosine just past 1, where acos gives NaN.
double angle_between(const QVector3D& a, const QVector3D& b) {
    const double la = static_cast<double>(a.length());
    const double lb = static_cast<double>(b.length());
    if (la < 1e-6 || lb < 1e-6) {
        return 0.0;
    }
    return std::acos(
        std::clamp(static_cast<double>(QVector3D::dotProduct(a, b)) / (la * lb), -1.0, 1.0));
}

} // namespace

// Sends a key event only when the state changes, so it can be called every step without repeating
// presses. The key must be listed in KEYS: another one gets no bit and its press would not be
// remembered.
void ArenaAutopilot::_hold(int key, bool down) {
    int bit = 0;
    for (int i = 0; i < 2; ++i) {
        if (KEYS[i] == key) {
            bit = 1 << i;
        }
    }
    const bool held = (_held_mask & bit) != 0;
    if (down == held) {
        return;
    }
    if (down) {
        _game.key_pressed(key, 0, 0, false);
        _held_mask |= bit;
    } else {
        _game.key_released(key, 0, 0);
        _held_mask &= ~bit;
    }
}

void ArenaAutopilot::stop() {
    for (int key : KEYS) {
        _hold(key, false);
    }
}

// Builds the view from the drawn camera, or from the aim and the fish's position when there is
// none. Storing the tangents of the half angles lets _sees compare plain lengths without further
// trigonometry.
ArenaAutopilot::View ArenaAutopilot::_view() const {
    View v;
    const OceanWorld3D* world = _game.world();
    const double vfov = (world ? world->fov() : FollowCamera::BASE_FOV) / DEG;
    v.tan_half_v = std::tan(0.5 * vfov);
    v.tan_half_h = v.tan_half_v * ASPECT;
    if (world && world->camera().initialised()) {
        const FollowCamera::Pose& pose = world->camera().pose();
        const QQuaternion frame = pose.rig_rotation * pose.pitch_rotation;
        v.eye = pose.camera_world;
        v.forward = frame.rotatedVector(QVector3D(0, 0, 1));
        v.up = frame.rotatedVector(QVector3D(0, 1, 0));
    } else {
        // No world drawn: the camera's aim, from where the fish is.
        const ArenaMovement& m = _game.movement();
        v.forward = ArenaMovement::camera_forward(m.camera_yaw, m.camera_pitch);
        v.up = QVector3D(0, 1, 0);
        if (const Fish3D* fish = _game.my_fish()) {
            v.eye = fish->world_position() - v.forward * 12.0f;
        }
    }
    v.right = QVector3D::crossProduct(v.forward, v.up);
    return v;
}

// Tests a point against a cone of view with flat sides. What is visible widens with distance: with
// a tangent of 0.5, a point 10 ahead may lie up to 5 above or below. Points behind the eye are
// dropped first.
bool ArenaAutopilot::_sees(const View& v, const QVector3D& p, double range) {
    const QVector3D to = p - v.eye;
    const double ahead = static_cast<double>(QVector3D::dotProduct(to, v.forward));
    if (ahead <= 0.1 || static_cast<double>(to.lengthSquared()) > range * range) {
        return false;
    }
    const double side = std::abs(static_cast<double>(QVector3D::dotProduct(to, v.right)));
    const double rise = std::abs(static_cast<double>(QVector3D::dotProduct(to, v.up)));
    return side <= ahead * v.tan_half_h && rise <= ahead * v.tan_half_v;
}

void ArenaAutopilot::_turn_toward(const QVector3D& d, double dt) {
    ArenaMovement& m = _game.movement();
    const double flat = std::hypot(static_cast<double>(d.x()), static_cast<double>(d.z()));
    // Yaw 0 looks along +Z and 90 along +X. Pitch is positive downward, hence the minus sign on y
    // below.
    const double goal_yaw =
        std::atan2(static_cast<double>(d.x()), static_cast<double>(d.z())) * DEG;
    const double goal_pitch = std::clamp(std::atan2(-static_cast<double>(d.y()), flat) * DEG,
                                         ArenaMovement::PITCH_MIN, ArenaMovement::PITCH_MAX);
    // Takes the short way round for a difference from -540 upward: from 170 to -170 it is -340,
    // which becomes 200 and then 20, not a turn back of 340.
    double dyaw = std::fmod(goal_yaw - m.camera_yaw + 540.0, 360.0) - 180.0;
    double dpitch = goal_pitch - m.camera_pitch;
    const double turn = std::hypot(dyaw, dpitch);
    const double most = TURN_DEG_PER_S * dt;
    // Both parts shrink by the same factor, so the aim moves in a straight line: 30 and 40 make
    // 50, and with 5 allowed they become 3 and 4.
    if (turn > most) {
        dyaw *= most / turn;
        dpitch *= most / turn;
    }
    m.camera_yaw += dyaw;
    m.camera_pitch =
        std::clamp(m.camera_pitch + dpitch, ArenaMovement::PITCH_MIN, ArenaMovement::PITCH_MAX);
}

void ArenaAutopilot::step(double raw_dt) {
    const double dt = clamp_dt(raw_dt);
    _t += dt;
    Fish3D* fish = _game.my_fish();
    if (!fish) {
        return;
    }
    if (!fish->is_alive) {
        stop();
        _target = -1;
        _dead_for += dt;
        // The flag lets one death ask only once, though this runs every step; it is cleared when
        // the fish lives again.
        if (!_asked_respawn && _dead_for > RESPAWN_DELAY_S) {
            _game._on_respawn_requested();
            _asked_respawn = true;
            ++_respawns;
        }
        return;
    }
    _dead_for = 0;
    _asked_respawn = false;
    if (_game.modal_showing()) {
        stop();
        return;
    }

    const View view = _view();
    const QVector3D me = fish->world_position();
    const bool may_boost = _game.movement().boost_allowed();

    // A bigger fish close by, on the screen: away from it, as fast as the fish may.
    const Fish3D* threat = nullptr;
    // Starting at DANGER makes farther fish fail the distance test, and lowering it with each find
    // leaves the nearest threat.
    double threat_d = DANGER;
    for (const Fish3D* other : _game.actors()->actors()) {
        if (other == fish || !other->is_alive ||
            other->target_scale < fish->target_scale * BITE_RATIO ||
            !_sees(view, other->world_position(), SEE_FISH)) {
            continue;
        }
        const double d = static_cast<double>(other->world_position().distanceToPoint(me));
        if (d < threat_d) {
            threat_d = d;
            threat = other;
        }
    }
    if (threat) {
        // Counts a flight when it begins, not on each step that it lasts.
        if (!_fleeing) {
            ++_flights;
        }
        _fleeing = true;
        _target = -1;
        _turn_toward(me - threat->world_position(), dt);
        _hold(Qt::Key_W, true);
        _hold(Qt::Key_Shift, may_boost);
        return;
    }
    _fleeing = false;

    // The food that looks nearest: near and ahead, the bigger creatures counting for more. The
    // chosen one is kept while it is in view, unless another looks a good deal nearer.
    const FoodBatch3D* food = _game.food_batch();
    // Distance grows with the angle off the view and shrinks with the kind's value. Straight
    // ahead, a kind worth 5 at distance 10 costs 10 / 2 = 5 and beats a pellet worth 1 at distance
    // 6.
    const auto cost = [&](const FoodBatch3D::Entry& e) {
        const QVector3D to = e.pos - me;
        const double value = KIND_VALUE[std::clamp(e.kind, 0, FoodBatch3D::KINDS - 1)];
        return static_cast<double>(to.length()) * (1.0 + angle_between(to, view.forward)) /
               (1.0 + 0.25 * (value - 1.0));
    };
    double current = std::numeric_limits<double>::infinity();
    if (const FoodBatch3D::Entry* e = _target >= 0 ? food->entry(_target) : nullptr;
        e && _sees(view, e->pos, SEE_FOOD)) {
        current = cost(*e);
    } else {
        _target = -1;
    }
    double best = std::numeric_limits<double>::infinity();
    qint64 best_id = -1;
    for (int band : {FoodBatch3D::NEAR, FoodBatch3D::FAR}) {
        for (int kind = 0; kind < FoodBatch3D::KINDS; ++kind) {
            for (qint64 id : food->ids_of_kind(kind, band)) {
                const FoodBatch3D::Entry* e = food->entry(id);
                if (!e || !_sees(view, e->pos, SEE_FOOD)) {
                    continue;
                }
                const double c = cost(*e);
                if (c < best) {
                    best = c;
                    best_id = id;
                }
            }
        }
    }
    // With a current cost of 10, another food must cost less than 7, which stops the fish from
    // wavering between two. Without a target the current cost is infinite, so any visible food
    // wins.
    if (best_id >= 0 && best_id != _target && best < SWITCH_SHARE * current) {
        _target = best_id;
        ++_chased;
    }

    if (const FoodBatch3D::Entry* e = _target >= 0 ? food->entry(_target) : nullptr) {
        _wander_for = 0;
        const QVector3D to = e->pos - me;
        const double distance = static_cast<double>(to.length());
        // Measured from the fish's own heading, not the camera's, because the body lags behind the
        // aim and has to come round before pushing on pays.
        const double off = angle_between(to, fish->forward());
        _turn_toward(to, dt);
        _hold(Qt::Key_W, !(distance < TIGHT_TURN_DISTANCE && off > TIGHT_TURN_ANGLE));
        _hold(Qt::Key_Shift, may_boost && distance > SPRINT && off < 20.0 / DEG &&
                                 fish->current_score > SPRINT_SCORE);
        return;
    }

    // Nothing in sight: look around, and turn inward near a wall.
    _hold(Qt::Key_Shift, false);
    _hold(Qt::Key_W, true);
    const QVector3D at = fish->pos3d_game;
    const bool by_wall = at.x() < FishMotion::ARENA_MIN_X + WALL_MARGIN ||
                         at.x() > FishMotion::ARENA_MAX_X - WALL_MARGIN ||
                         at.y() < FishMotion::ARENA_MIN_Y + WALL_MARGIN ||
                         at.y() > FishMotion::ARENA_MAX_Y - WALL_MARGIN;
    _wander_for -= dt;
    // Near a wall the heading is renewed every step and points to the arena's origin; in the open
    // it changes only when the time is up. Chasing food sets the timer to 0, so wandering starts
    // with a fresh heading.
    if (_wander_for <= 0 || by_wall) {
        _wander_for = WANDER_S;
        _wander_yaw =
            by_wall ? std::atan2(-static_cast<double>(at.x()), -static_cast<double>(at.y())) * DEG
                    : _game.movement().camera_yaw + 110.0;
    }
    const double yaw = _wander_yaw / DEG;
    const QVector3D heading(static_cast<float>(std::sin(yaw)), 0.0f,
                            static_cast<float>(std::cos(yaw)));
    // Scaling the time slows the turn without a second turning method: the fixed rate cancels out
    // and WANDER_TURN_DEG_PER_S times dt remains.
    _turn_toward(heading, dt * WANDER_TURN_DEG_PER_S / TURN_DEG_PER_S);
}

} // namespace gw
