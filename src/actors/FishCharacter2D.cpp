/*
 * Animates a flat fish by easing shown values toward targets. Snapshots, or local movement for the
 * player's own fish, only store targets and state, apart from life changes and the local position,
 * which take effect at once. The per-frame step then eases position, facing, pitch and size,
 * advances the swim phase and bob, and announces the new frame for bindings to reread. Bite and
 * death run on timers where a negative value means idle; triggers set them to zero and the frame
 * step carries them on.
 */
#include "actors/FishCharacter2D.h"

#include "core/MathUtil.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// The function-local static is built on first use, so it does not depend on initialisation order
// between source files. One directory serves all actors, and changing it affects only later
// picture lookups.
QString& asset_dir_ref() {
    static QString dir = QStringLiteral(":/assets/fish/");
    return dir;
}

// Qt resource paths need the qrc scheme to become URLs: ":/assets/fish/a.png" turns into
// "qrc:/assets/fish/a.png".
QUrl url_for(const QString& path) {
    return path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path)
                                             : QUrl::fromLocalFile(path);
}

// Bite squash: to (1.2, 0.85) in 0.07 s, back to (1, 1) in 0.12 s.
constexpr double BITE_IN = 0.07;
constexpr double BITE_OUT = 0.12;
constexpr double DEATH_FADE = 0.3;

} // namespace

FishCharacter2D::FishCharacter2D(QQuickItem* parent)
    : QQuickItem(parent) {
    // Random starting phases keep several fish from wagging and bobbing in step.
    Rng rng = Rng::from_entropy();
    _swim_phase = rng.randf_range(0.0, 10.0);
    _float_timer = rng.randf_range(0.0, 10.0);
    setScale(_visual_scale);
    update_appearance(_fish_id);
}

void FishCharacter2D::set_asset_dir(const QString& dir) {
    asset_dir_ref() = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString FishCharacter2D::asset_dir() {
    return asset_dir_ref();
}

void FishCharacter2D::seed(std::uint64_t seed) {
    // Keep the draw order, phase first and float timer second, or the same seed gives different
    // values.
    Rng rng(seed);
    _swim_phase = rng.randf_range(0.0, 10.0);
    _float_timer = rng.randf_range(0.0, 10.0);
}

void FishCharacter2D::update_appearance(const QString& id) {
    // The id is stored even if no picture is found, so update_state does not repeat the lookup for
    // each snapshot with the same id.
    _fish_id = id;
    // The id comes from the server: only plain species names may become a file name.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]{1,64}$"));
    // The pattern admits no dot or slash, so an id cannot lead into another directory.
    if (plain.match(id).hasMatch()) {
        for (const char* ext : {".png", ".svg"}) {
            const QString path = asset_dir() + id + QLatin1String(ext);
            if (QFileInfo::exists(path)) {
                _picture = url_for(path);
                break;
            }
        }
    }
    Q_EMIT appearance_changed();
}

QString FishCharacter2D::label_text() const {
    return player_name + QLatin1Char(' ') + QString::number(current_score);
}

void FishCharacter2D::set_audio(QObject* audio) {
    if (audio == _audio)
        return;
    _audio = audio;
    Q_EMIT audio_changed();
}

// The effect runs only on the change from alive to dead, so repeated dead snapshots do not restart
// the sound. Revival cancels a fade still running and restores full opacity.
void FishCharacter2D::_set_alive(bool alive) {
    if (alive && !_alive) {
        _death_time = -1.0;
        setOpacity(1.0);
        setVisible(true);
    } else if (!alive && _alive) {
        _alive = false; // before the effect, so the frame step stops at once
        play_death_effect();
    }
    _alive = alive;
    setVisible(alive);
}

void FishCharacter2D::update_state(const FishSnapshot& s) {
    // A missing coordinate falls back to the item's current one.
    target_position = QPointF(s.px.value_or(x()), s.py.value_or(y()));
    // The local player's velocity, facing and boost come from set_local_movement, and a snapshot
    // must not overwrite them.
    if (!is_local_player) {
        current_velocity = QPointF(s.vx, s.vy);
        _target_facing = s.facing >= 0 ? 1.0 : -1.0;
        _boosting = s.boost;
    }
    target_scale = s.scale;
    if (s.score)
        current_score = *s.score;
    if (s.name)
        player_name = *s.name;
    is_bot = s.bot;
    is_invulnerable = s.invulnerable;
    _set_alive(s.alive);
    if (s.fish_id && *s.fish_id != _fish_id)
        update_appearance(*s.fish_id);
    Q_EMIT state_changed();
}

void FishCharacter2D::set_local_movement(QPointF position, QPointF velocity, bool boosting,
                                         double facing_hint) {
    is_local_player = true;
    setPosition(position);
    current_velocity = velocity;
    _boosting = boosting;
    // A nonzero hint wins. Otherwise sideways speeds up to 15 keep the old facing, so slight drift
    // does not flip the fish.
    if (facing_hint != 0.0)
        _target_facing = facing_hint > 0 ? 1.0 : -1.0;
    else if (std::abs(velocity.x()) > 15.0)
        _target_facing = velocity.x() > 0 ? 1.0 : -1.0;
    Q_EMIT state_changed();
}

QQuickItem* FishCharacter2D::_model_container() {
    if (auto* c = findChild<QQuickItem*>(QStringLiteral("Model3DContainer")))
        return c;
    // Without a layout the actor keeps its own container.
    if (!_fallback_container) {
        _fallback_container = new QQuickItem(this);
        _fallback_container->setObjectName(QStringLiteral("Model3DContainer"));
    }
    return _fallback_container;
}

void FishCharacter2D::attach_3d_fish_model(QQuickItem* node) {
    QQuickItem* container = _model_container();
    const auto children = container->childItems();
    for (QQuickItem* old : children) {
        if (old == node)
            continue;
        // Unparenting removes the old model from view at once, while deletion waits for the event
        // loop.
        old->setParentItem(nullptr);
        old->deleteLater();
    }
    if (node)
        node->setParentItem(container);
    container->setVisible(true);
    _model_attached = true;
    Q_EMIT appearance_changed();
}

void FishCharacter2D::trigger_bite() {
    _bite_time = 0.0; // a running bite starts over
}

void FishCharacter2D::play_death_effect() {
    if (_audio)
        QMetaObject::invokeMethod(_audio, "play_sound", Q_ARG(QString, QStringLiteral("die")),
                                  Q_ARG(double, 1.0));
    _death_time = 0.0;
}

double FishCharacter2D::body_rotation_degrees() const {
    return _body_rotation * 180.0 / PI;
}

QVector2D FishCharacter2D::sprite_scale() const {
    QVector2D bite(1, 1);
    if (_bite_time >= 0) {
        const QVector2D squash(1.2f, 0.85f);
        // Halfway in, at 0.035 s, the scale is (1.1, 0.925); at 0.13 s, halfway back, it is the
        // same again.
        if (_bite_time < BITE_IN)
            bite = QVector2D(1, 1) + (squash - QVector2D(1, 1)) * float(_bite_time / BITE_IN);
        else
            bite = squash + (QVector2D(1, 1) - squash) *
                                float(std::min(1.0, (_bite_time - BITE_IN) / BITE_OUT));
    }
    return bite * _flex;
}

void FishCharacter2D::process(double dt) {
    if (_bite_time >= 0) {
        _bite_time += dt;
        if (_bite_time >= BITE_IN + BITE_OUT)
            _bite_time = -1.0;
    }
    // This runs before the alive check, because a dead fish skips the rest of the frame.
    if (_death_time >= 0) {
        _death_time += dt;
        if (_death_time >= DEATH_FADE) {
            _death_time = -1.0;
            setOpacity(1.0);
        } else {
            setOpacity(1.0 - _death_time / DEATH_FADE);
        }
    }
    if (!_alive) {
        Q_EMIT frame_changed();
        return;
    }

    if (!is_local_player) {
        // The goal leads the snapshot by 0.035 s of travel, 7 units at speed 200. The clamp makes
        // frames of 0.1 s or longer land on it without overshooting.
        const QPointF goal = target_position + current_velocity * 0.035;
        const double f = std::clamp(10.0 * dt, 0.0, 1.0);
        setPosition(position() + (goal - position()) * f);
    }
    const double speed = std::hypot(current_velocity.x(), current_velocity.y());
    const double n = std::clamp(speed / 250.0, 0.0, 2.0);

    _facing_scale += (_target_facing - _facing_scale) * std::clamp(7.0 * dt, 0.0, 1.0);

    double wanted = 0.0;
    if (speed > 15.0)
        wanted = std::clamp(
            0.48 * std::atan2(current_velocity.y(), std::max(20.0, std::abs(current_velocity.x()))),
            -0.55, 0.55);
    _pitch += angle_difference(_pitch, wanted) * std::clamp(6.0 * dt, 0.0, 1.0);

    const double freq = _boosting ? 9.0 : 1.2 + 4.3 * n;
    const double amp = _boosting ? 0.06 : 0.008 + 0.032 * n;
    // Summing the phase per frame lets the frequency change without a jump in the wag.
    _swim_phase += dt * freq;
    const double wag = std::sin(_swim_phase) * amp;
    // The sign follows the eased facing, not its target, so rotation flips just as the picture
    // passes through its mirror point.
    _body_rotation = (_pitch + wag) * (_facing_scale < 0 ? -1.0 : 1.0);

    const double flex = std::sin(_swim_phase) * 0.015 * n;
    _flex = QVector2D(float(1.0 + flex), float(1.0 - 0.5 * flex));

    _float_timer += 1.8 * dt;
    // The bob fades with speed and is gone from 250 upwards.
    _body_offset_y = 1.5 * std::sin(_float_timer) * std::max(0.0, 1.0 - n);

    // A long frame must not overshoot the size, so the step is at most the whole way.
    _visual_scale +=
        (target_scale * BASE_VISUAL_SCALE - _visual_scale) * std::clamp(5.0 * dt, 0.0, 1.0);
    setScale(_visual_scale);
    // Dividing by the item's scale cancels it, so the name tag keeps its size as the fish grows.
    // Near zero the last values stay, avoiding a huge quotient.
    if (_visual_scale > 0.01) {
        _nametag_scale = 0.72 / _visual_scale;
        _nametag_y = -(50.0 + 30.0 * _visual_scale);
    }

    setOpacity(is_invulnerable ? 0.5 + 0.45 * std::sin(2.5 * _swim_phase) : 1.0);
    _bubbles = _boosting || speed > 210.0;
    _bubble_amount = _boosting ? 20 : 8;
    Q_EMIT frame_changed();
}

} // namespace gw
