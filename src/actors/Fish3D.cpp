/*
 * Turns game-state updates for one fish into the poses, colours and signals that a QML scene binds
 * to. Snapshots or local movement set the targets, process() advances the clock once per frame and
 * eases the drawn values towards them, and the getters expose the result. Positions arrive in game
 * axes and pass through to_world before anything is drawn. The static model is shared per species,
 * while the moving handle poses belong to the actor. A model is built only after enter_scene(), so
 * a species set earlier is just remembered until then.
 */
#include "actors/Fish3D.h"

#include "core/MathUtil.h"
#include "render/ColourSpace.h"

#include <QHash>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// Takes radians per axis, as the rest of the code does, and converts because Qt's Euler functions
// expect degrees.
QQuaternion euler_quat(const QVector3D& radians) {
    constexpr float deg = static_cast<float>(180.0 / PI);
    // Qt composes Euler angles as Ry * Rx * Rz, the convention of the models.
    return QQuaternion::fromEulerAngles(radians.x() * deg, radians.y() * deg, radians.z() * deg);
}

QVector3D v3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

QColor rgbf(double r, double g, double b) {
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

// Wrapped into [-pi, pi).
double wrap_turn(double a) {
    double w = std::fmod(a + PI, TAU);
    // fmod keeps the sign of its first argument, so negative remainders are lifted by a full turn.
    // For a = -3π/2 the sum is -π/2, lifted to 3π/2, and the result is π/2.
    if (w < 0) {
        w += TAU;
    }
    return w - PI;
}

QString handle_name(FishHandle h) {
    switch (h) {
    case FishHandle::Root:
        return QStringLiteral("root");
    case FishHandle::Tail:
        return QStringLiteral("tail");
    case FishHandle::Dorsal:
        return QStringLiteral("dorsal");
    case FishHandle::FinLeft:
        return QStringLiteral("fin_left");
    case FishHandle::FinRight:
        return QStringLiteral("fin_right");
    case FishHandle::EyeLeft:
        return QStringLiteral("eye_left");
    case FishHandle::EyeRight:
        return QStringLiteral("eye_right");
    case FishHandle::Mouth:
        return QStringLiteral("mouth");
    case FishHandle::Jaw:
        return QStringLiteral("jaw");
    }
    // Reached only by a value outside the enumerators, since each of those returns above.
    return QStringLiteral("root");
}

QVector4D rgba4(const Rgba& c) {
    return {c.r, c.g, c.b, c.a};
}

} // namespace

// Swaps the last two axes as well as scaling: game z is height and becomes world Y, game y becomes
// world Z. The swap mirrors the space, which is why headings are taken from a negated game y.
QVector3D Fish3D::to_world(const QVector3D& game) {
    const auto s = static_cast<float>(WORLD_S);
    return {game.x() * s, game.z() * s, game.y() * s};
}

Fish3D::Fish3D(QObject* parent)
    : QObject(parent)
    , _rng(Rng::from_entropy()) {
    // One empty model is shared by all actors so that _model can be dereferenced before a real one
    // is built. _has_model tells the two cases apart.
    static const auto nothing = std::make_shared<const FishModel>();
    _model = nothing;
    FishModelBuilder::register_shared_meshes();
    _refresh_label();
}

// Repeated calls do nothing, so the model is not rebuilt and the random timers are not drawn
// again.
void Fish3D::enter_scene() {
    if (_in_scene) {
        return;
    }
    _in_scene = true;
    // A random starting phase keeps fish that spawn together from swimming in step.
    _phase = _rng.randf_range(0.0, 10.0);
    _blink_wait = _rng.randf_range(2.5, 5.0);
    _build_model();
}

void Fish3D::_build_model() {
    _model = FishModelBuilder::shared(_fish_id);
    // Must be set before the signals below, because model_parts(), handles() and handle_xf() treat
    // the model as absent without it.
    _has_model = true;
    ++_model_builds;
    _model_dims = _model->dims;
    // Handles start from their resting pose until the first frame moves them.
    const auto rest = [this](FishHandle h) {
        // A species may lack a handle; its rest rotation is then zero, and a missing mouth falls
        // back to unit scale below.
        const FishHandleNode* n = _model->handle(h);
        return n ? n->rotation : QVector3D();
    };
    _tail_turn = 0;
    _tail_rotation = QQuaternion();
    _dorsal_rotation = QQuaternion();
    _fin_left_euler = rest(FishHandle::FinLeft);
    _fin_right_euler = rest(FishHandle::FinRight);
    _fin_left_rotation = euler_quat(_fin_left_euler);
    _fin_right_rotation = euler_quat(_fin_right_euler);
    const FishHandleNode* mouth = _model->handle(FishHandle::Mouth);
    _mouth_scale = mouth ? mouth->scale : QVector3D(1, 1, 1);
    _jaw_turn = 0;
    _eye_scale_y = 1.0;
    // The bubble emitter goes back to the actor's origin.
    _bubble_position = QVector3D();
    // The model is announced before the pose, so listeners can rebuild their parts before they
    // read the new handle values.
    Q_EMIT model_changed();
    _emit_frame_changes();
}

QVariantList Fish3D::model_parts() const {
    if (!_has_model) {
        return {};
    }
    // One list per species for the whole run: QML reads it from every actor of that species.
    static QHash<const FishModel*, QVariantList> lists;
    // The key is the model's address, so the cache relies on one address meaning the same model
    // for the whole run. Entries are never replaced, which means part data must not change after
    // the first read.
    const auto cached = lists.constFind(_model.get());
    if (cached != lists.constEnd()) {
        return *cached;
    }
    QVariantList out;
    out.reserve(static_cast<qsizetype>(_model->parts.size()));
    for (const FishPart& p : _model->parts) {
        QVariantMap m;
        m[QStringLiteral("name")] = p.name;
        m[QStringLiteral("handle")] = handle_name(p.handle);
        m[QStringLiteral("role")] = p.role == FishPartRole::Body    ? QStringLiteral("body")
                                    : p.role == FishPartRole::Mouth ? QStringLiteral("mouth")
                                                                    : QStringLiteral("plain");
        m[QStringLiteral("mesh")] = p.shape.key();
        m[QStringLiteral("material")] =
            p.material.kind == FishMaterialKind::Body       ? QStringLiteral("body")
            : p.material.kind == FishMaterialKind::Unshaded ? QStringLiteral("unshaded")
                                                            : QStringLiteral("lit");
        m[QStringLiteral("albedo")] = rgba4(p.material.albedo);
        m[QStringLiteral("roughness")] = p.material.roughness;
        // The emission factor goes to the GPU raw, so it is handed over linear.
        m[QStringLiteral("emission")] = colour_space::to_linear(p.material.emission.rgb());
        m[QStringLiteral("double_sided")] = p.material.double_sided;
        m[QStringLiteral("position")] = p.position;
        m[QStringLiteral("rotation")] = euler_quat(p.rotation);
        m[QStringLiteral("scale")] = p.scale;
        out.push_back(m);
    }
    lists.insert(_model.get(), out);
    return out;
}

QVariantMap Fish3D::handles() const {
    // The shared empty model gets an entry too: all eight handles with present false and neutral
    // transforms, so a reader finds the same keys before and after a build.
    static QHash<const FishModel*, QVariantMap> maps;
    const auto cached = maps.constFind(_model.get());
    if (cached != maps.constEnd()) {
        return *cached;
    }
    QVariantMap out;
    for (FishHandle h :
         {FishHandle::Tail, FishHandle::Dorsal, FishHandle::FinLeft, FishHandle::FinRight,
          FishHandle::EyeLeft, FishHandle::EyeRight, FishHandle::Mouth, FishHandle::Jaw}) {
        const FishHandleNode* n = _has_model ? _model->handle(h) : nullptr;
        QVariantMap m;
        m[QStringLiteral("present")] = n != nullptr;
        m[QStringLiteral("position")] = n ? n->position : QVector3D();
        m[QStringLiteral("rotation")] = n ? euler_quat(n->rotation) : QQuaternion();
        m[QStringLiteral("scale")] = n ? n->scale : QVector3D(1, 1, 1);
        out[handle_name(h)] = m;
    }
    maps.insert(_model.get(), out);
    return out;
}

QString Fish3D::parts_mesh() const {
    return _has_model ? FishModelBuilder::parts_mesh_name(_model->species_id) : QString();
}

// Gives the live pose of one handle: the model's position, with rotation or scale replaced by the
// animated value where there is one. A missing handle yields the identity matrix, whose bottom row
// reads as scale zero.
QMatrix4x4 Fish3D::handle_xf(FishHandle h) const {
    const FishHandleNode* n = _has_model ? _model->handle(h) : nullptr;
    if (!n) {
        return {};
    }
    QQuaternion turn = euler_quat(n->rotation);
    QVector3D scale = n->scale;
    switch (h) {
    case FishHandle::Tail:
        turn = _tail_rotation;
        break;
    case FishHandle::Dorsal:
        turn = _dorsal_rotation;
        break;
    case FishHandle::FinLeft:
        turn = _fin_left_rotation;
        break;
    case FishHandle::FinRight:
        turn = _fin_right_rotation;
        break;
    case FishHandle::EyeLeft:
    case FishHandle::EyeRight:
        scale = eye_scale();
        break;
    case FishHandle::Mouth:
        scale = _mouth_scale;
        break;
    case FishHandle::Jaw:
        turn = jaw_rotation();
        break;
    case FishHandle::Root:
        break;
    }
    QMatrix4x4 m;
    // Translation comes first in the product, so the part turns about its own handle and not about
    // the model's origin.
    m.translate(n->position);
    m.rotate(turn);
    // The bottom row of an affine transform is free: it carries the scale.
    m(3, 0) = scale.x();
    // The scale is not multiplied into the upper 3x3 block, so whoever uses this matrix has to
    // take it from the bottom row and apply it separately.
    m(3, 1) = scale.y();
    m(3, 2) = scale.z();
    return m;
}

// Applies one server state. Optional fields that are missing keep their present value, so a
// partial snapshot does not reset position, score, health or name.
void Fish3D::_apply_snapshot(const SnapshotFields& s, std::optional<double> stamp_s) {
    target_position = v3(s.px.value_or(pos3d_game.x()), s.py.value_or(pos3d_game.y()),
                         s.pz.value_or(pos3d_game.z()));
    const bool was_initialised = _initialised;
    if (!is_local_player && (s.px || s.py || s.pz)) {
        if (!_initialised) {
            _track.clear();
        }
        // process() samples the track with _clock minus a delay, so stamps have to be in the same
        // time base as _clock. Local fish are not tracked, because set_local_movement places them.
        _track.add(stamp_s.value_or(_clock), target_position, v3(s.vx, s.vy, s.vz));
    }
    // The first state is taken over at once, without easing, so the fish does not glide in from
    // the origin or grow from a default size. A fish already placed by set_local_movement skips
    // this and eases to its scale instead.
    if (!_initialised) {
        pos3d_game = target_position;
        _initialised = true;
        target_scale = s.scale;
        _visual_scale = s.scale * VISUAL_SCALE;
        _heading = s.facing >= 0 ? 0.0 : PI;
        _world_position = to_world(pos3d_game);
        Q_EMIT position_changed();
    }
    if (!is_local_player) {
        current_velocity = v3(s.vx, s.vy, s.vz);
        is_boosting = s.boost;
    }
    // Has to run before target_scale is overwritten below. The margin ignores tiny changes: going
    // from 1.000 to 1.005 gives no growth puff, going to 1.020 does.
    if (was_initialised && s.scale > target_scale + 0.008) {
        _grow = 1.0;
    }
    target_scale = s.scale;

    current_score = s.score.value_or(current_score);
    hp = s.hp.value_or(hp);
    // The floor of 1 keeps the division in _refresh_health away from zero.
    max_hp = std::max(1.0, s.max_hp.value_or(max_hp));
    player_name = s.name.value_or(player_name);
    is_bot = s.bot;
    is_invulnerable = s.invulnerable;

    // Compares against the old is_alive, so the effect plays once on the change from alive to dead
    // and not for each later snapshot of a dead fish.
    if (is_alive && !s.alive) {
        play_death_effect();
    }
    const bool life_changed = is_alive != s.alive;
    is_alive = s.alive;

    if (s.fish_id && *s.fish_id != _fish_id) {
        update_appearance(*s.fish_id);
    }
    // The label and health values are derived from the fields above, so they are refreshed after
    // those are final and before state_changed tells listeners to read them.
    _refresh_label();
    _refresh_health();
    Q_EMIT state_changed();
    // A dead fish sends no frames; its overlay re-places itself once on the change.
    if (life_changed) {
        Q_EMIT frame_changed();
    }
}

// Runs on each snapshot and each local movement, so text and style are compared separately and
// label_changed is sent only for a real difference.
void Fish3D::_refresh_label() {
    const QString text = player_name + QLatin1Char(' ') + QString::number(current_score);
    if (text != _label_text) {
        _label_text = text;
        ++_label_writes;
        Q_EMIT label_changed();
    }
    const int local = is_local_player ? 1 : 0;
    if (local != _label_local) {
        _label_local = local;
        _label_pixel_size = is_local_player ? 0.0095 : 0.0115;
        _label_tint = is_local_player ? rgbf(1.0, 0.95, 0.5) : QColor(Qt::white);
        Q_EMIT label_changed();
    }
}

void Fish3D::_refresh_health() {
    _health_ratio = std::clamp(hp / max_hp, 0.0, 1.0);
    // The half-point margin hides the bar for a nearly full fish: with a maximum of 100, it stays
    // hidden at 99.6 and shows at 99.4.
    _health_wanted = !is_preview && is_alive && hp < max_hp - 0.5;
    if (_health_ratio > 0.55) {
        _health_color = rgbf(0.24, 0.95, 0.45);
    } else if (_health_ratio > 0.28) {
        _health_color = rgbf(1.0, 0.78, 0.16);
    } else {
        _health_color = rgbf(1.0, 0.22, 0.22);
    }
}

// Calling this makes the fish the local player for good as far as this code goes: snapshots then
// stop setting its velocity and boost, and interpolation is skipped.
void Fish3D::set_local_movement(const QVector3D& pos, const QVector3D& vel, bool boost,
                                double cam_heading_deg, double cam_pitch_deg) {
    is_local_player = true;
    pos3d_game = pos;
    _world_position = to_world(pos);
    _initialised = true;
    current_velocity = vel;
    is_boosting = boost;
    const double psi = cam_heading_deg * PI / 180.0;
    // Converts the camera's compass-like angle to this class's heading, where 0 faces +X. A camera
    // heading of 90 degrees gives 0, and 0 degrees gives -π/2, which forward() maps to world +Z.
    _look_heading = std::atan2(-std::cos(psi), std::sin(psi));
    // The fish follows only part of the camera's pitch, with opposite sign: 30 degrees gives about
    // -0.34 rad, and the limit of 0.7 rad is reached near 62 degrees.
    _look_pitch = std::clamp(-0.65 * cam_pitch_deg * PI / 180.0, -0.7, 0.7);
    _refresh_label();
    Q_EMIT position_changed();
}

void Fish3D::update_appearance(const QString& species_id) {
    // The second condition matters before the first build: the same id then still goes through and
    // is announced.
    if (species_id == _fish_id && _has_model) {
        return;
    }
    _fish_id = species_id;
    if (_in_scene) {
        _build_model();
    } else {
        Q_EMIT model_changed();
    }
}

void Fish3D::trigger_bite(const QString& popup_text, bool is_big, bool emit_particles) {
    // Starts the bite timer; _process_arena runs it down at 4.5 per second, so the lunge lasts
    // about 0.22 seconds. A new bite restarts it.
    _bite = 1.0;
    if (emit_particles) {
        Q_EMIT bite_burst(get_mouth_world_position());
    }
    if (!popup_text.isEmpty() && _in_scene) {
        QColor tint;
        if (is_big) {
            tint = rgbf(1.0, 0.85, 0.15);
        } else if (popup_text == QLatin1String("+2")) {
            tint = rgbf(1.0, 0.65, 0.35);
        } else {
            tint = rgbf(0.45, 1.0, 0.55);
        }
        const QVector3D at = get_mouth_world_position() + v3(0, 0.8 * _visual_scale, 0);
        Q_EMIT popup_spawned(popup_text, tint, is_big ? 64 : 52, at);
    }
}

// Starts a flash that _process_arena fades out at 5 per second, so in about 0.2 seconds.
void Fish3D::trigger_hurt() {
    _hurt = 1.0;
}

void Fish3D::trigger_celebration() {
    Q_EMIT celebration_burst(_world_position + v3(0, 0.4 * _visual_scale, 0));
}

void Fish3D::play_death_effect() {
    // The sound callback is optional; the signal goes out either way.
    if (_play_sound) {
        _play_sound(QStringLiteral("die"));
    }
    Q_EMIT death_played();
}

// Unit vector of the nose in world axes. Z is negated because a positive turn about Y swings +X
// towards -Z: a heading of π/2 without pitch gives (0, 0, -1).
QVector3D Fish3D::forward() const {
    return v3(std::cos(_heading) * std::cos(_pitch), std::sin(_pitch),
              -std::sin(_heading) * std::cos(_pitch));
}

// Follows the current heading, pitch and eased size, so effects start at the drawn mouth. With a
// model x dimension of 1 and a visual scale of 2, the point lies 1.9 units ahead of the actor.
QVector3D Fish3D::get_mouth_world_position() const {
    return _world_position + forward() * static_cast<float>(_model_dims.x() * _visual_scale * 0.95);
}

// An attached node takes the place of the built-in model, which is hidden; passing null shows it
// again.
void Fish3D::attach_3d_fish_model(QObject* node) {
    _attached = node;
    _model_hidden = node != nullptr;
    Q_EMIT model_changed();
}

// Sends no signal: the position is only read in the next arena step, to choose label visibility,
// culling and bubbles by distance.
void Fish3D::set_camera_position(const QVector3D& pos) {
    _camera = pos;
}

void Fish3D::set_actor_scale(double s) {
    if (s != _actor_scale) {
        _actor_scale = s;
        Q_EMIT actor_scale_changed();
        // The label and health bar positions are multiplied by the actor scale, so overlays must
        // be placed again too.
        Q_EMIT frame_changed();
    }
}

QQuaternion Fish3D::jaw_rotation() const {
    return euler_quat(v3(0, 0, _jaw_turn));
}

QVector3D Fish3D::label_world_position() const {
    return _world_position + v3(0, _label_height * _actor_scale, 0);
}

QVector3D Fish3D::health_bar_world_position() const {
    return _world_position + v3(0, (_label_height - 0.52) * _actor_scale, 0);
}

namespace {
// The values whose bindings only need to run when they change.
struct Watched {
    double eye, jaw, amp, flash, shield_alpha;
    QVector3D mouth, bubble_pos, bubble_dir;
    bool shield, bubble;
    bool operator==(const Watched&) const = default;
};
} // namespace

// Advances one frame. All signals are sent after the stepping is finished, so bindings see one
// consistent state however the frame time was divided.
void Fish3D::process(double dt) {
    _animated = false;
    if (!_clock_driven) {
        _clock += clamp_dt(dt);
    }
    // A dead arena fish keeps its clock running but neither moves nor sends signals. A preview is
    // animated regardless of is_alive.
    if (!is_preview && !is_alive) {
        return;
    }
    const auto watch = [this] {
        return Watched{_eye_scale_y,     _jaw_turn,         _amp,
                       _flash,           _shield_alpha,     _mouth_scale,
                       _bubble_position, _bubble_direction, _shield_visible,
                       _bubble_emitting};
    };
    // Must be taken before any stepping, since the signals below depend on the difference across
    // the whole frame.
    const Watched before = watch();
    if (is_preview) {
        substep(dt, [this](double piece) { _process_preview(piece); });
    } else {
        if (!is_local_player && !_track.empty()) {
            // Remote fish are drawn slightly in the past, so the sampled time usually falls
            // between two received states and motion stays smooth when snapshots arrive unevenly.
            const SnapshotTrack::Sample drawn = _track.at(_clock - INTERPOLATION_DELAY_S);
            pos3d_game = drawn.pos;
            current_velocity = drawn.vel;
        }
        // The step measures camera distance from _world_position, so it is updated first.
        _world_position = to_world(pos3d_game);
        substep(dt, [this](double piece) { _process_arena(piece); });
    }
    const Watched after = watch();
    Q_EMIT position_changed();
    // A culled fish only follows its position.
    if (_animated || is_preview) {
        Q_EMIT motion_changed();
    }
    if (before.eye != after.eye || before.jaw != after.jaw || before.mouth != after.mouth) {
        Q_EMIT face_changed();
    }
    if (before.amp != after.amp) {
        Q_EMIT amp_changed();
    }
    if (before.flash != after.flash) {
        Q_EMIT flash_changed();
    }
    if (before.shield != after.shield || before.shield_alpha != after.shield_alpha) {
        Q_EMIT shield_changed();
    }
    if (before.bubble != after.bubble || before.bubble_pos != after.bubble_pos ||
        before.bubble_dir != after.bubble_dir) {
        Q_EMIT bubble_changed();
    }
    Q_EMIT frame_changed();
}

// Sends everything without comparing, because after a model rebuild each bound value may be stale.
void Fish3D::_emit_frame_changes() {
    Q_EMIT position_changed();
    Q_EMIT motion_changed();
    Q_EMIT face_changed();
    Q_EMIT amp_changed();
    Q_EMIT flash_changed();
    Q_EMIT shield_changed();
    Q_EMIT bubble_changed();
    Q_EMIT frame_changed();
}

QColor Fish3D::shield_color() const {
    return QColor::fromRgbF(0.4f, 0.9f, 1.0f, static_cast<float>(_shield_alpha));
}

QVector3D Fish3D::actor_scale3() const {
    const auto s = static_cast<float>(_actor_scale);
    return {s, s, s};
}

QVector3D Fish3D::eye_scale() const {
    return {1.0f, static_cast<float>(_eye_scale_y), 1.0f};
}

// A negative _blink_time means the eyes are open and _blink_wait is counting down; otherwise it
// holds the time since the blink began. The eyes stay squeezed for 0.09 seconds, and the next wait
// is drawn at 0.14.
void Fish3D::_blink(double dt, double wait_lo, double wait_hi) {
    if (_blink_time >= 0) {
        _blink_time += dt;
        _eye_scale_y = _blink_time < 0.09 ? 0.18 : 1.0;
        if (_blink_time >= 0.14) {
            _blink_time = -1;
            _eye_scale_y = 1.0;
            _blink_wait = _rng.randf_range(wait_lo, wait_hi);
        }
    } else {
        _blink_wait -= dt;
        if (_blink_wait <= 0) {
            _blink_time = 0;
            _eye_scale_y = 0.18;
        }
    }
}

// Keeps the Euler angles and the quaternions in step. Callers pass left and right with opposite
// signs so the fins mirror each other.
void Fish3D::_set_fins(double left_x, double left_y, double right_x, double right_y) {
    _fin_left_euler = v3(left_x, left_y, 0);
    _fin_right_euler = v3(right_x, right_y, 0);
    _fin_left_rotation = euler_quat(_fin_left_euler);
    _fin_right_rotation = euler_quat(_fin_right_euler);
}

void Fish3D::_set_tail_turn(double y) {
    _tail_turn = y;
    _tail_rotation = euler_quat(v3(0, y, 0));
}

void Fish3D::_set_jaw_turn(double z) {
    _jaw_turn = z;
}

void Fish3D::_process_arena(double dt) {
    // Stays zero for the local player, or while no camera position is known, so such a fish is
    // never culled and keeps its label.
    double d2 = 0;
    if (!is_local_player && _camera) {
        d2 = (*_camera - _world_position).lengthSquared();
    }
    // Squared distances avoid a root. The label shows within 80 units, while animation stops
    // beyond about 65, so between the two a still fish keeps its name.
    _label_visible = d2 < 6400;
    _culled = d2 > 4200;
    if (_culled) {
        // The early return freezes phase, easing and effect timers, which carry on from there when
        // the fish comes closer. Bubbles and shield are switched off here because nothing below
        // would do it.
        _bubble_emitting = false;
        _shield_visible = false;
        return;
    }
    _animated = true;

    const QVector3D v = current_velocity;
    const double s = v.length();
    const double n = std::clamp(s / 250.0, 0.0, 2.0);
    const double n1 = std::min(n, 1.0);

    double turn = 0;
    if (s > 10) {
        const double wanted = std::atan2(-v.y(), v.x());
        // Measured before the heading moves, so the roll responds to the whole turn still to be
        // made. Below a speed of 10 the direction is too unsteady to steer by.
        turn = wrap_turn(wanted - _heading);
        _heading = exp_approach_angle(_heading, wanted, 11, dt);
        const double flat = std::hypot(v.x(), v.y());
        const double wanted_pitch =
            std::clamp(std::atan2(v.z(), std::max(20.0, flat)), -0.75, 0.75);
        _pitch = exp_approach(_pitch, wanted_pitch, 9, dt);
    } else if (is_local_player) {
        turn = wrap_turn(_look_heading - _heading);
        _heading = exp_approach_angle(_heading, _look_heading, 10, dt);
        _pitch = exp_approach(_pitch, _look_pitch, 9, dt);
    } else {
        _pitch = exp_approach(_pitch, 0.0, 5, dt);
    }

    const double freq = is_boosting ? 13.0 : 3.0 + 6.0 * n1;
    // The phase is accumulated instead of computed from time, so a change of frequency alters the
    // pace without a jump in the pose. Idle swimming runs at 3 rad/s, full speed at 9 and boosting
    // at 13.
    _phase += dt * freq;
    const double wobble = std::sin(_phase) * (is_local_player ? 0.015 : 0.06) * n1;
    const double bob =
        std::sin(0.35 * _phase) * (is_local_player ? 0.02 : 0.04) * std::max(0.0, 1.0 - n);

    // Turns under about 2 degrees cause no banking, which stops jitter in the heading from rocking
    // the body. A turn of 1 rad banks by -0.42, and the limit is reached near 1.24 rad.
    const double effective_turn = std::abs(turn) < 0.035 ? 0.0 : turn;
    const double target_roll = std::clamp(-0.42 * effective_turn, -0.52, 0.52);
    _roll = exp_approach(_roll, target_roll, 8, dt);

    // The nose points along +X, so roll goes in the X slot and pitch in the Z slot.
    _pivot_rotation = euler_quat(v3(_roll, _heading + 0.5 * wobble, _pitch));
    _pivot_position = v3(0, 2 * bob, 0);

    _blink(dt, 3.2, 5.5);

    _visual_scale = exp_approach(_visual_scale, target_scale * VISUAL_SCALE, 7.5, dt);
    _bite = std::max(0.0, _bite - 4.5 * dt);
    _hurt = std::max(0.0, _hurt - 5.0 * dt);
    _grow = std::max(0.0, _grow - 4.0 * dt);
    // The timer falls from 1 to 0, so this sine starts at zero, peaks halfway and returns to zero.
    // At the peak the body is 1.26 times as long and 0.86 times as high.
    const double lunge = std::sin(_bite * PI);
    const double puff = 1.0 + 0.09 * std::sin(_grow * PI);
    _pivot_scale = v3(1 + 0.26 * lunge, 1 - 0.14 * lunge, 1 + 0.18 * lunge) *
                   static_cast<float>(_visual_scale * puff);

    // Sharks open a separate jaw and change the mouth only a little; other species stretch the
    // mouth itself, up to 4.8 times its height.
    if (_model->shark) {
        _mouth_scale = v3(0.46, 0.14 + 0.32 * lunge, 0.64);
        _set_jaw_turn(-0.14 - 0.52 * lunge);
    } else {
        _mouth_scale = v3(1, 1 + 3.8 * lunge, 1 + 0.35 * lunge);
    }

    _amp = (0.04 + 0.10 * n1) * (is_boosting ? 1.4 : 1.0);
    const double pulse = is_invulnerable ? 0.5 + 0.5 * std::sin(1.2 * _phase) : 0.0;
    // Bite and hurt do not add up, the stronger one wins; the shimmer of invulnerability comes on
    // top, so the sum can reach 1.15.
    _flash = std::max(0.9 * _bite, 0.85 * _hurt) + 0.25 * pulse;

    // Needs this step's _amp. The tail lags the body's wobble by 1 rad, so the motion seems to
    // travel backwards along the fish.
    _set_tail_turn(std::sin(_phase - 1) * (0.25 + 3 * _amp));
    _dorsal_rotation = euler_quat(v3(0.05 * std::sin(0.5 * _phase), 0, 0));
    if (_model->shark) {
        _set_fins(-0.22 - 0.06 * std::sin(0.7 * _phase), 0.1 * std::sin(0.6 * _phase),
                  0.22 + 0.06 * std::sin(0.7 * _phase), -0.1 * std::sin(0.6 * _phase));
    } else {
        _set_fins(0, -0.95 + 0.35 * std::sin(0.8 * _phase), 0,
                  0.95 - 0.35 * std::sin(0.8 * _phase));
    }

    _shield_visible = is_invulnerable;
    _shield_alpha = 0.14 + 0.2 * pulse;

    _label_height = (_model_dims.y() + 0.9) * _visual_scale + 0.5;

    // Bubbles need a boost or a speed above 210, and for other fish a distance under 40 units as
    // well.
    _bubble_emitting = (is_boosting || s > 210) && (is_local_player || d2 < 1600);
    if (_bubble_emitting) {
        const QVector3D f = forward();
        // Relative to the actor, not a world position; it uses the heading and pitch just updated,
        // so the trail starts behind the tail.
        _bubble_position = -f * static_cast<float>(_model_dims.x() * _visual_scale * 1.3);
        _bubble_direction = (-f + v3(0, 0.45, 0)).normalized();
    }
}

// A self-running display pose that ignores velocity, bite, hurt and growth. Its step overwrites
// what snapshots may have set for position, label, health bar and shield.
void Fish3D::_process_preview(double dt) {
    // A snapshot may have moved it; the preview's camera frames the origin.
    _world_position = QVector3D();
    _label_visible = false;
    _health_wanted = false;
    _shield_visible = false;

    _phase += 5.2 * dt;
    // Sways around a fixed three-quarter view, between -0.60 and -0.16 rad.
    _heading = -0.38 + 0.22 * std::sin(0.25 * _phase);
    _pivot_rotation =
        euler_quat(v3(0.06 * std::sin(0.35 * _phase), _heading, 0.05 * std::sin(0.4 * _phase)));
    _pivot_position = v3(0, 0.14 * std::sin(0.45 * _phase), 0);
    _pivot_scale = v3(VISUAL_SCALE, VISUAL_SCALE, VISUAL_SCALE);

    _blink(dt, 3.0, 5.2);

    _amp = 0.065;
    _flash = 0;

    _set_tail_turn(0.38 * std::sin(_phase - 1));
    if (_model->shark) {
        _set_fins(-0.22 - 0.05 * std::sin(0.7 * _phase), 0.08 * std::sin(0.6 * _phase),
                  0.22 + 0.05 * std::sin(0.7 * _phase), -0.08 * std::sin(0.6 * _phase));
        // Only sharks move their mouth parts here; other species keep the mouth scale set when the
        // model was built.
        _set_jaw_turn(-0.18 - 0.1 * (0.5 + 0.5 * std::sin(0.45 * _phase)));
    } else {
        _set_fins(0, -0.95 + 0.28 * std::sin(0.8 * _phase), 0,
                  0.95 - 0.28 * std::sin(0.8 * _phase));
    }

    _bubble_emitting = true;
    const float reach = static_cast<float>(_model_dims.x() * 1.1 * 1.2);
    // The horizontal part is the reverse of the heading, and the height is scaled by reach as
    // well: a model x dimension of 1 gives a reach of 1.32 and a height of about 0.13.
    _bubble_position = v3(-std::cos(_heading), 0.1, std::sin(_heading)) * reach;
    _bubble_direction = v3(-std::cos(_heading), 0.5, std::sin(_heading)).normalized();
}

} // namespace gw
