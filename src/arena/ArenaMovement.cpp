#include "arena/ArenaMovement.h"

#include "actors/Fish3D.h"
#include "arena/ArenaHud.h"
#include "arena/ArenaServices.h"
#include "arena/MatchState.h"
#include "core/MathUtil.h"
#include "ocean/OceanWorld3D.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
float f(double v) {
    return static_cast<float>(v);
}
} // namespace

ArenaMovement::ArenaMovement(Parts parts)
    : _p(std::move(parts)) {}

double ArenaMovement::species_speed(const QString& fish_id) {
    struct Speed {
        const char* id;
        double speed;
    };
    static constexpr Speed FISH_BASE_SPEEDS[] = {
        {"clownfish", 230},   {"blue_tang", 255},  {"goldfish", 220},  {"tiger_shark", 250},
        {"great_white", 265}, {"anglerfish", 270}, {"megalodon", 240},
    };
    for (const Speed& s : FISH_BASE_SPEEDS) {
        if (fish_id == QLatin1String(s.id)) {
            return s.speed;
        }
    }
    return BASE_SPEED;
}

QVector3D ArenaMovement::camera_forward(double yaw_deg, double pitch_deg) {
    const double psi = yaw_deg * PI / 180.0;
    const double th = pitch_deg * PI / 180.0;
    return {f(std::sin(psi) * std::cos(th)), f(-std::sin(th)), f(std::cos(psi) * std::cos(th))};
}

QVector3D ArenaMovement::camera_right(double yaw_deg) {
    const double psi = yaw_deg * PI / 180.0;
    return {f(-std::cos(psi)), 0.0f, f(std::sin(psi))};
}

void ArenaMovement::turn_camera(double dx, double dy, double sensitivity) {
    camera_yaw -= dx * sensitivity;
    camera_pitch = std::clamp(camera_pitch + dy * sensitivity, PITCH_MIN, PITCH_MAX);
}

void ArenaMovement::step(double raw_dt, const Controls& c, bool modal_showing) {
    const double dt = clamp_dt(raw_dt);
    _p.hud.process(raw_dt);
    MatchState& match = _p.match;
    OwnFishPrediction& prediction = match.prediction;
    prediction.advance_clock(raw_dt);

    const QVector3D forward = camera_forward(camera_yaw, camera_pitch);
    const QVector3D right = camera_right(camera_yaw);
    QVector3D m;
    if (!modal_showing) {
        if (c.forward) {
            m += forward;
        }
        if (c.back) {
            m -= forward;
        }
        if (c.left) {
            m -= right;
        }
        if (c.right) {
            m += right;
        }
        if (c.up) {
            m += QVector3D(0, 1, 0);
        }
        if (c.down) {
            m -= QVector3D(0, 1, 0);
        }
        _smooth_joystick += (c.joystick - _smooth_joystick) * f(approach_factor(18.0, dt));
        if (c.joystick.length() < 0.05f && _smooth_joystick.length() < 0.05f) {
            _smooth_joystick = QVector2D();
        }
        if (_smooth_joystick.length() > 0.1f) {
            m += forward * -_smooth_joystick.y() + right * _smooth_joystick.x();
        }
    }
    if (m.length() > 1.0f) {
        m.normalize();
    }
    _move_game = QVector3D(m.x(), m.z(), m.y());

    Fish3D* fish = _p.my_fish ? _p.my_fish() : nullptr;
    const bool wanted = c.boost_button ||
                        (!modal_showing && c.pointer_captured && (c.mouse_left || c.mouse_right)) ||
                        c.boost_key;
    _boost_warn_cd = std::max(0.0, _boost_warn_cd - dt);
    // The server's rule on the predicted fish: above the start score, or just after a bite.
    _boost_allowed = fish && prediction.may_boost(fish->current_score);
    if (wanted && !_boost_allowed && _boost_warn_cd <= 0) {
        _p.hud.show_celebration(_p.services.t(QStringLiteral("hud_boost_low")));
        _boost_warn_cd = BOOST_WARN_S;
    }
    _boost_in_effect = wanted && _boost_allowed && _move_game.lengthSquared() > 0.01f;
    _p.hud.set_boost_state(_boost_allowed, _boost_in_effect);

    // The input goes out before the prediction steps: a step takes what was sent before it.
    _send_input(dt);

    if (fish && fish->is_alive) {
        _predict(*fish, dt);
    }

    if (OceanWorld3D* world = _p.world ? _p.world() : nullptr) {
        QVector3D target;
        double scale = 1.0;
        if (fish) {
            target = prediction.seeded() && fish->is_alive ? match.local_pos : fish->pos3d_game;
            scale = fish->target_scale;
        }
        world->update_tps_camera(Fish3D::to_world(target), camera_yaw, camera_pitch, scale, dt,
                                 _boost_in_effect);
    }
}

void ArenaMovement::_predict(Fish3D& fish, double dt) {
    MatchState& m = _p.match;
    OwnFishPrediction& prediction = m.prediction;
    const double size = fish.target_scale;
    if (!prediction.seeded()) {
        // No tick seeded it (a fish known from before this screen): it starts where it is shown.
        OwnFishPrediction::ServerState here;
        here.pos = {fish.pos3d_game.x(), fish.pos3d_game.y(), fish.pos3d_game.z()};
        here.score = static_cast<int>(fish.current_score);
        prediction.set_motion(species_speed(fish.fish_id()), size);
        prediction.seed(here);
    }
    prediction.step();
    const Vec3d drawn = FishMotion::clamp_to_arena(prediction.drawn_position());
    const Vec3d vel = prediction.drawn_velocity();
    m.local_pos = QVector3D(f(drawn.x), f(drawn.y), f(drawn.z));
    m.local_vel = QVector3D(f(vel.x), f(vel.y), f(vel.z));
    fish.set_local_movement(m.local_pos, m.local_vel, _boost_in_effect, camera_yaw, camera_pitch);

    OceanWorld3D* world = _p.world ? _p.world() : nullptr;
    if (!world) {
        return;
    }
    const QVector3D p = Fish3D::to_world(m.local_pos);
    if (world->check_ring_pass(p)) {
        _p.services.play_sound(QStringLiteral("ring"));
        fish.trigger_celebration();
        world->pulse_eat_fov(3.2);
        _p.hud.show_celebration(_p.services.t(QStringLiteral("hud_hoop")));
    }
    const int eaten = world->update_schools_and_eat(p, fish.get_mouth_world_position(), size, dt);
    if (eaten > 0) {
        const QString text = QLatin1Char('+') + QString::number(2 * eaten);
        _p.services.send_eat_school(eaten);
        fish.trigger_bite(text, eaten >= 2, true);
        _p.hud.trigger_hud_eat(text, eaten >= 2);
        _p.services.play_sound(QStringLiteral("eat"),
                               std::clamp(1.0 + 0.08 * _p.hud.eat_combo(), 1.0, 1.75));
        world->pulse_eat_fov(1.6);
    }
}

void ArenaMovement::_send_input(double dt) {
    MatchState& m = _p.match;
    _input_send_accum += dt;
    const bool direction_changed = (_move_game - _last_sent_move).length() > f(DIRECTION_CHANGE);
    if (_input_send_accum >= INPUT_PERIOD_S || _boost_in_effect != m.last_sent_boost ||
        direction_changed) {
        _input_send_accum = 0;
        _last_sent_move = _move_game;
        m.last_sent_boost = _boost_in_effect;
        ++_input_seq;
        ++m.inputs_sent;
        const auto mx = static_cast<double>(_move_game.x());
        const auto my = static_cast<double>(_move_game.y());
        const auto mz = static_cast<double>(_move_game.z());
        m.prediction.record_input(_input_seq, FishMotion::Input{mx, my, mz, _boost_in_effect});
        _p.services.send_input(_input_seq, mx, my, camera_yaw * PI / 180.0, _boost_in_effect, mz);
    }
}

} // namespace gw
