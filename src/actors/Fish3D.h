#pragma once

#include "actors/FishModelBuilder.h"
#include "actors/SnapshotTrack.h"
#include "core/Rng.h"

#include <QColor>
#include <QMatrix4x4>
#include <QObject>
#include <QQuaternion>
#include <QVariantList>
#include <QVariantMap>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

namespace gw {

// The 3D actor of one fish: it turns sparse snapshots (or the local prediction) into smooth
// motion and computes, every frame, the transforms and shader parameters of its model's handles.
// The QML view Fish3DView instantiates the parts of `model_parts` and binds to these properties.
class Fish3D : public QObject {
    Q_OBJECT
    QML_ELEMENT

    // Public fields.
    Q_PROPERTY(QString fish_id READ fish_id WRITE update_appearance NOTIFY model_changed)
    Q_PROPERTY(QString player_name MEMBER player_name NOTIFY state_changed)
    Q_PROPERTY(int current_score READ score_int NOTIFY state_changed)
    Q_PROPERTY(double hp MEMBER hp NOTIFY state_changed)
    Q_PROPERTY(double max_hp MEMBER max_hp NOTIFY state_changed)
    Q_PROPERTY(bool is_bot MEMBER is_bot NOTIFY state_changed)
    Q_PROPERTY(bool is_alive MEMBER is_alive NOTIFY state_changed)
    Q_PROPERTY(bool is_local_player MEMBER is_local_player NOTIFY state_changed)
    Q_PROPERTY(bool is_invulnerable MEMBER is_invulnerable NOTIFY state_changed)
    Q_PROPERTY(bool is_preview MEMBER is_preview NOTIFY state_changed)
    Q_PROPERTY(bool is_boosting MEMBER is_boosting NOTIFY state_changed)
    Q_PROPERTY(double target_scale MEMBER target_scale NOTIFY state_changed)

    // The model, rebuilt on species changes.
    Q_PROPERTY(QVariantList model_parts READ model_parts NOTIFY model_changed)
    Q_PROPERTY(QVariantMap handles READ handles NOTIFY model_changed)
    Q_PROPERTY(bool is_shark READ is_shark NOTIFY model_changed)
    Q_PROPERTY(QVector3D model_dims READ model_dims NOTIFY model_changed)
    Q_PROPERTY(QVector3D base_color READ base_color NOTIFY model_changed)
    Q_PROPERTY(QVector3D accent_color READ accent_color NOTIFY model_changed)
    Q_PROPERTY(QVector3D belly_color READ belly_color NOTIFY model_changed)
    Q_PROPERTY(int pattern READ pattern NOTIFY model_changed)
    Q_PROPERTY(double outline_thickness READ outline_thickness NOTIFY model_changed)
    Q_PROPERTY(QVector3D outline_color READ outline_color NOTIFY model_changed)
    Q_PROPERTY(double shield_scale READ shield_scale NOTIFY model_changed)
    Q_PROPERTY(bool model_hidden READ model_hidden NOTIFY model_changed)
    Q_PROPERTY(QObject* attached_model READ attached_model NOTIFY model_changed)
    // Every part but the body in one shared mesh per species, and the handle transforms the
    // parts shader moves them with: rotation and position as usual, the scale packed into the
    // bottom row (see shaders/fish_parts.vert).
    Q_PROPERTY(QString parts_mesh READ parts_mesh NOTIFY model_changed)
    Q_PROPERTY(QMatrix4x4 tail_xf READ tail_xf NOTIFY motion_changed)
    Q_PROPERTY(QMatrix4x4 dorsal_xf READ dorsal_xf NOTIFY motion_changed)
    Q_PROPERTY(QMatrix4x4 fin_left_xf READ fin_left_xf NOTIFY motion_changed)
    Q_PROPERTY(QMatrix4x4 fin_right_xf READ fin_right_xf NOTIFY motion_changed)
    Q_PROPERTY(QMatrix4x4 eye_left_xf READ eye_left_xf NOTIFY face_changed)
    Q_PROPERTY(QMatrix4x4 eye_right_xf READ eye_right_xf NOTIFY face_changed)
    Q_PROPERTY(QMatrix4x4 mouth_xf READ mouth_xf NOTIFY face_changed)
    Q_PROPERTY(QMatrix4x4 jaw_xf READ jaw_xf NOTIFY face_changed)

    // Per-frame values.
    Q_PROPERTY(QVector3D world_position READ world_position NOTIFY position_changed)
    Q_PROPERTY(double actor_scale READ actor_scale WRITE set_actor_scale NOTIFY actor_scale_changed)
    Q_PROPERTY(QVector3D pivot_position READ pivot_position NOTIFY motion_changed)
    Q_PROPERTY(QQuaternion pivot_rotation READ pivot_rotation NOTIFY motion_changed)
    Q_PROPERTY(QVector3D pivot_scale READ pivot_scale NOTIFY motion_changed)
    Q_PROPERTY(QQuaternion tail_rotation READ tail_rotation NOTIFY motion_changed)
    Q_PROPERTY(QQuaternion dorsal_rotation READ dorsal_rotation NOTIFY motion_changed)
    Q_PROPERTY(QQuaternion fin_left_rotation READ fin_left_rotation NOTIFY motion_changed)
    Q_PROPERTY(QQuaternion fin_right_rotation READ fin_right_rotation NOTIFY motion_changed)
    Q_PROPERTY(double eye_scale_y READ eye_scale_y NOTIFY face_changed)
    Q_PROPERTY(QVector3D mouth_scale READ mouth_scale NOTIFY face_changed)
    Q_PROPERTY(QQuaternion jaw_rotation READ jaw_rotation NOTIFY face_changed)
    Q_PROPERTY(double phase READ phase NOTIFY motion_changed)
    Q_PROPERTY(double amp READ amp NOTIFY amp_changed)
    Q_PROPERTY(double flash READ flash NOTIFY flash_changed)
    Q_PROPERTY(bool shield_visible READ shield_visible NOTIFY shield_changed)
    Q_PROPERTY(double shield_alpha READ shield_alpha NOTIFY shield_changed)
    Q_PROPERTY(QColor shield_color READ shield_color NOTIFY shield_changed)
    Q_PROPERTY(QVector3D actor_scale3 READ actor_scale3 NOTIFY actor_scale_changed)
    Q_PROPERTY(QVector3D eye_scale READ eye_scale NOTIFY face_changed)
    Q_PROPERTY(QVector3D bubble_velocity READ bubble_velocity NOTIFY bubble_changed)
    Q_PROPERTY(bool casts_shadow READ casts_shadow NOTIFY state_changed)
    Q_PROPERTY(bool label_visible READ label_visible NOTIFY frame_changed)
    Q_PROPERTY(QString label_text READ label_text NOTIFY label_changed)
    Q_PROPERTY(double label_pixel_size READ label_pixel_size NOTIFY label_changed)
    Q_PROPERTY(QColor label_tint READ label_tint NOTIFY label_changed)
    Q_PROPERTY(QVector3D label_world_position READ label_world_position NOTIFY frame_changed)
    Q_PROPERTY(bool health_bar_visible READ health_bar_visible NOTIFY frame_changed)
    Q_PROPERTY(double health_ratio READ health_ratio NOTIFY state_changed)
    Q_PROPERTY(double health_fill_width READ health_fill_width NOTIFY state_changed)
    Q_PROPERTY(QColor health_fill_color READ health_fill_color NOTIFY state_changed)
    Q_PROPERTY(
        QVector3D health_bar_world_position READ health_bar_world_position NOTIFY frame_changed)
    Q_PROPERTY(bool bubble_emitting READ bubble_emitting NOTIFY bubble_changed)
    Q_PROPERTY(QVector3D bubble_position READ bubble_position NOTIFY bubble_changed)
    Q_PROPERTY(QVector3D bubble_direction READ bubble_direction NOTIFY bubble_changed)

public:
    static constexpr double WORLD_S = 0.04;
    static constexpr double VISUAL_SCALE = 1.1;
    // Other fish are drawn this far behind the clock, between two of their snapshots.
    static constexpr double INTERPOLATION_DELAY_S = 0.1;

    // Label, health bar and pop-up constants shared with the overlay.
    static constexpr double LABEL_UNITS_PER_PIXEL = 0.013;
    static constexpr double LABEL_FONT_SIZE = 56;
    static constexpr double BAR_WIDTH = 1.9, BAR_HEIGHT = 0.24;
    static constexpr double FILL_WIDTH = 1.78, FILL_HEIGHT = 0.15;

    // Game space (x, y, z), z up, to render space (0.04x, 0.04z, 0.04y).
    static QVector3D to_world(const QVector3D& game);

    // The snapshot fields the actor reads; a missing optional keeps the shown value.
    struct SnapshotFields {
        std::optional<double> px, py, pz;
        double vx = 0, vy = 0, vz = 0;
        double facing = 1;
        bool boost = false;
        double scale = 1.0;
        std::optional<qint64> score;
        std::optional<double> hp, max_hp;
        std::optional<QString> name;
        bool bot = false;
        bool invulnerable = false;
        bool alive = true;
        std::optional<QString> fish_id;
    };

    explicit Fish3D(QObject* parent = nullptr);

    // Public fields.
    QString player_name = QStringLiteral("Balık");
    qint64 current_score = 15;
    double hp = 100, max_hp = 100;
    bool is_bot = false;
    bool is_alive = true;
    bool is_local_player = false;
    bool is_invulnerable = false;
    bool is_preview = false;
    QVector3D pos3d_game;
    QVector3D target_position;
    QVector3D current_velocity;
    double target_scale = 1.0;
    bool is_boosting = false;

    // Works with any record that has the snapshot's field names (gw::FishSnapshot). The
    // snapshot holds at `stamp_s` on the actor's clock; without one, at the clock's time.
    template <class Snapshot>
    void update_state(const Snapshot& s, std::optional<double> stamp_s = std::nullopt) {
        _apply_snapshot(SnapshotFields{s.px, s.py, s.pz, s.vx, s.vy, s.vz, s.facing, s.boost,
                                       s.scale, s.score, s.hp, s.max_hp, s.name, s.bot,
                                       s.invulnerable, s.alive, s.fish_id},
                        stamp_s);
    }
    void update_state(const SnapshotFields& s, std::optional<double> stamp_s = std::nullopt) {
        _apply_snapshot(s, stamp_s);
    }
    // The clock that stamps snapshots and places other fish, in seconds. The actor sums its
    // frame times unless its owner sets the clock, which it then does every frame.
    void set_clock(double now_s) {
        _clock = now_s;
        _clock_driven = true;
    }
    double clock() const { return _clock; }
    const SnapshotTrack& track() const { return _track; }

    Q_INVOKABLE void set_local_movement(const QVector3D& pos, const QVector3D& vel, bool boost,
                                        double cam_heading_deg = 0, double cam_pitch_deg = 0);
    Q_INVOKABLE void update_appearance(const QString& species_id);
    Q_INVOKABLE void trigger_bite(const QString& popup_text = {}, bool is_big = false,
                                  bool emit_particles = true);
    Q_INVOKABLE void trigger_hurt();
    Q_INVOKABLE void trigger_celebration();
    void play_death_effect();
    Q_INVOKABLE QVector3D get_mouth_world_position() const;
    // Hides the built model; the view shows the given node under the pivot instead.
    Q_INVOKABLE void attach_3d_fish_model(QObject* node);

    // Scene entry: random swim phase and blink wait, then the model build. Idempotent.
    Q_INVOKABLE void enter_scene();
    bool in_scene() const { return _in_scene; }
    // One frame. The view's frame driver calls it.
    Q_INVOKABLE void process(double dt);
    // The active camera's render position; none counts as distance 0.
    Q_INVOKABLE void set_camera_position(const QVector3D& pos);
    void clear_camera() { _camera.reset(); }

    // The sound player of the audio service; a death plays "die".
    void set_sound_player(std::function<void(const QString&)> play) {
        _play_sound = std::move(play);
    }
    void set_rng_seed(std::uint64_t seed) { _rng.seed(seed); }

    // Read access for the view and for tests.
    const QString& fish_id() const { return _fish_id; }
    const FishModel& model() const { return *_model; }
    bool has_model() const { return _has_model; }
    int model_builds() const { return _model_builds; }
    QVariantList model_parts() const;
    // Resting transform of every handle node by name ("tail", "fin_left", "jaw", ...).
    QVariantMap handles() const;
    bool is_shark() const { return _model->shark; }
    QVector3D model_dims() const { return _model_dims; }
    QVector3D base_color() const { return _model->body.base_color; }
    QVector3D accent_color() const { return _model->body.accent_color; }
    QVector3D belly_color() const { return _model->body.belly_color; }
    int pattern() const { return _model->body.pattern; }
    double outline_thickness() const { return _model->outline.thickness; }
    QVector3D outline_color() const { return _model->outline.outline_color; }
    double shield_scale() const { return _model->shield_scale; }
    bool model_hidden() const { return _model_hidden; }
    QObject* attached_model() const { return _attached; }
    QString parts_mesh() const;
    // The packed transform of a handle node as the view would place it now.
    QMatrix4x4 handle_xf(FishHandle h) const;
    QMatrix4x4 tail_xf() const { return handle_xf(FishHandle::Tail); }
    QMatrix4x4 dorsal_xf() const { return handle_xf(FishHandle::Dorsal); }
    QMatrix4x4 fin_left_xf() const { return handle_xf(FishHandle::FinLeft); }
    QMatrix4x4 fin_right_xf() const { return handle_xf(FishHandle::FinRight); }
    QMatrix4x4 eye_left_xf() const { return handle_xf(FishHandle::EyeLeft); }
    QMatrix4x4 eye_right_xf() const { return handle_xf(FishHandle::EyeRight); }
    QMatrix4x4 mouth_xf() const { return handle_xf(FishHandle::Mouth); }
    QMatrix4x4 jaw_xf() const { return handle_xf(FishHandle::Jaw); }
    int score_int() const { return static_cast<int>(current_score); }

    bool initialised() const { return _initialised; }
    double heading() const { return _heading; }
    double pitch() const { return _pitch; }
    double roll() const { return _roll; }
    double visual_scale() const { return _visual_scale; }
    double bite() const { return _bite; }
    double hurt_flash() const { return _hurt; }
    double grow_pop() const { return _grow; }
    double look_heading() const { return _look_heading; }
    double look_pitch() const { return _look_pitch; }
    double blink_wait() const { return _blink_wait; }
    double blink_time() const { return _blink_time; }
    bool animated_last_frame() const { return _animated; }

    QVector3D world_position() const { return _world_position; }
    double actor_scale() const { return _actor_scale; }
    void set_actor_scale(double s);
    QVector3D pivot_position() const { return _pivot_position; }
    QQuaternion pivot_rotation() const { return _pivot_rotation; }
    QVector3D pivot_scale() const { return _pivot_scale; }
    QQuaternion tail_rotation() const { return _tail_rotation; }
    QQuaternion dorsal_rotation() const { return _dorsal_rotation; }
    QQuaternion fin_left_rotation() const { return _fin_left_rotation; }
    QQuaternion fin_right_rotation() const { return _fin_right_rotation; }
    QVector3D fin_left_euler() const { return _fin_left_euler; }
    QVector3D fin_right_euler() const { return _fin_right_euler; }
    double tail_turn() const { return _tail_turn; }
    double jaw_turn() const { return _jaw_turn; }
    double eye_scale_y() const { return _eye_scale_y; }
    QVector3D mouth_scale() const { return _mouth_scale; }
    QQuaternion jaw_rotation() const;
    double phase() const { return _phase; }
    double amp() const { return _amp; }
    double flash() const { return _flash; }
    bool shield_visible() const { return _shield_visible; }
    double shield_alpha() const { return _shield_alpha; }
    QColor shield_color() const;
    QVector3D actor_scale3() const;
    QVector3D eye_scale() const;
    // Start velocity of bubbles: the emitter direction at the middle start speed.
    QVector3D bubble_velocity() const { return _bubble_direction * 1.75f; }
    bool casts_shadow() const { return !is_bot; }
    bool label_visible() const { return _label_visible; }
    QString label_text() const { return _label_text; }
    double label_pixel_size() const { return _label_pixel_size; }
    QColor label_tint() const { return _label_tint; }
    int label_writes() const { return _label_writes; }
    double label_height() const { return _label_height; }
    QVector3D label_world_position() const;
    bool health_bar_visible() const { return _health_wanted && !_culled; }
    double health_ratio() const { return _health_ratio; }
    double health_fill_width() const { return std::max(0.02, _health_ratio); }
    QColor health_fill_color() const { return _health_color; }
    QVector3D health_bar_world_position() const;
    bool bubble_emitting() const { return _bubble_emitting; }
    QVector3D bubble_position() const { return _bubble_position; }
    QVector3D bubble_direction() const { return _bubble_direction; }

    // Forward direction of the nose in render space, from heading and pitch.
    QVector3D forward() const;

Q_SIGNALS:
    void model_changed();
    void state_changed();
    void label_changed();
    // Overlays re-place themselves on this one; bindings follow the narrower signals below,
    // which fire only when their values change.
    void frame_changed();
    void position_changed();
    void motion_changed();
    void actor_scale_changed();
    void face_changed();
    void amp_changed();
    void flash_changed();
    void shield_changed();
    void bubble_changed();
    // The view restarts the bite burst at this render point.
    void bite_burst(const QVector3D& world_point);
    void celebration_burst(const QVector3D& world_point);
    // A floating score text to spawn in the actor's parent at a render point.
    void popup_spawned(const QString& text, const QColor& tint, int font_size,
                       const QVector3D& world_point);
    void death_played();

private:
    void _apply_snapshot(const SnapshotFields& s, std::optional<double> stamp_s);
    void _build_model();
    void _refresh_label();
    void _refresh_health();
    void _process_arena(double dt);
    void _process_preview(double dt);
    void _blink(double dt, double wait_lo, double wait_hi);
    void _set_fins(double left_x, double left_y, double right_x, double right_y);
    void _set_tail_turn(double y);
    void _set_jaw_turn(double z);
    void _emit_frame_changes();

    Rng _rng;
    std::function<void(const QString&)> _play_sound;
    std::optional<QVector3D> _camera;
    QObject* _attached = nullptr;
    SnapshotTrack _track;
    double _clock = 0;
    bool _clock_driven = false;

    QString _fish_id = QStringLiteral("clownfish");
    std::shared_ptr<const FishModel> _model;
    bool _has_model = false;
    bool _model_hidden = false;
    int _model_builds = 0;
    QVector3D _model_dims = FishModelBuilder::DEFAULT_DIMS;
    bool _in_scene = false;

    bool _initialised = false;
    double _visual_scale = VISUAL_SCALE;
    double _heading = 0, _pitch = 0, _roll = 0;
    double _look_heading = 0, _look_pitch = 0;
    double _phase = 0;
    double _bite = 0, _hurt = 0, _grow = 0;
    double _blink_wait = 0, _blink_time = -1;
    bool _animated = false;
    bool _culled = false;

    QVector3D _world_position;
    double _actor_scale = 1.0;
    QVector3D _pivot_position;
    QQuaternion _pivot_rotation;
    QVector3D _pivot_scale{1.1f, 1.1f, 1.1f};
    QQuaternion _tail_rotation, _dorsal_rotation, _fin_left_rotation, _fin_right_rotation;
    QVector3D _fin_left_euler, _fin_right_euler;
    double _tail_turn = 0, _jaw_turn = 0;
    double _eye_scale_y = 1.0;
    QVector3D _mouth_scale{1, 1, 1};
    double _amp = 0, _flash = 0;
    bool _shield_visible = false;
    double _shield_alpha = 0.14;
    bool _label_visible = true;
    QString _label_text;
    int _label_local = -1;
    int _label_writes = 0;
    double _label_pixel_size = LABEL_UNITS_PER_PIXEL;
    QColor _label_tint = Qt::white;
    double _label_height = 0;
    bool _health_wanted = false;
    double _health_ratio = 1.0;
    QColor _health_color = QColor::fromRgbF(0.24f, 0.95f, 0.45f);
    bool _bubble_emitting = false;
    QVector3D _bubble_position;
    QVector3D _bubble_direction{-1, 0.4f, 0};
};

} // namespace gw
