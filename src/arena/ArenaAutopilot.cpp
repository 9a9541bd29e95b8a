#include "arena/ArenaAutopilot.h"

#include "actors/Fish3D.h"
#include "actors/FoodBatch3D.h"
#include "arena/ArenaGame.h"
#include "core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gw {

namespace {
constexpr int KEYS[] = {Qt::Key_W, Qt::Key_Shift, Qt::Key_E, Qt::Key_Q};
} // namespace

void ArenaAutopilot::_hold(int key, bool down) {
    int bit = 0;
    for (int i = 0; i < 4; ++i) {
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

void ArenaAutopilot::_face_nearest_food() {
    Fish3D* fish = _game.my_fish();
    const FoodBatch3D* food = _game.food_batch();
    if (!fish || !food) {
        return;
    }
    const QVector3D at = fish->world_position();
    double best = std::numeric_limits<double>::max();
    QVector3D target;
    for (int kind = 0; kind < FoodBatch3D::KINDS; ++kind) {
        for (qint64 id : food->ids_of_kind(kind)) {
            const FoodBatch3D::Entry* e = food->entry(id);
            if (!e) {
                continue;
            }
            const double d = static_cast<double>((e->pos - at).lengthSquared());
            if (d < best) {
                best = d;
                target = e->pos;
            }
        }
    }
    if (best == std::numeric_limits<double>::max()) {
        return;
    }
    const QVector3D to = target - at;
    const double goal =
        std::atan2(static_cast<double>(to.x()), static_cast<double>(to.z())) * 180.0 / PI;
    double& yaw = _game.movement().camera_yaw;
    double diff = std::fmod(goal - yaw + 540.0, 360.0) - 180.0;
    yaw += std::clamp(diff, -4.0, 4.0);
    const double level =
        std::atan2(-static_cast<double>(to.y()),
                   std::hypot(static_cast<double>(to.x()), static_cast<double>(to.z())));
    _game.movement().camera_pitch = std::clamp(level * 180.0 / PI, -30.0, 30.0);
}

void ArenaAutopilot::step(double dt) {
    _t += std::max(0.0, dt);
    Fish3D* fish = _game.my_fish();
    if (fish && !fish->is_alive) {
        stop();
        _dead_for += dt;
        if (!_asked_respawn && _dead_for > RESPAWN_DELAY_S) {
            _game._on_respawn_requested();
            _asked_respawn = true;
            ++_respawns;
        }
        return;
    }
    _dead_for = 0;
    _asked_respawn = false;

    const double phase = std::fmod(_t, PATTERN_S);
    _hold(Qt::Key_W, true);
    double& yaw = _game.movement().camera_yaw;
    if (phase < 4.0) {
        // A wide circle.
        yaw += 45.0 * dt;
        _game.movement().camera_pitch = 8.0;
        _hold(Qt::Key_Shift, false);
        _hold(Qt::Key_E, false);
        _hold(Qt::Key_Q, false);
    } else if (phase < 6.0) {
        _hold(Qt::Key_Shift, true);
    } else if (phase < 7.5) {
        _hold(Qt::Key_Shift, false);
        _hold(Qt::Key_E, true);
    } else if (phase < 9.0) {
        _hold(Qt::Key_E, false);
        _hold(Qt::Key_Q, true);
    } else {
        _hold(Qt::Key_Q, false);
        _face_nearest_food();
    }
}

} // namespace gw
