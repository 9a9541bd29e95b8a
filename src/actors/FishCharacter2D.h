#pragma once

#include "core/Rng.h"
#include "network/GameTick.h"

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QUrl>
#include <QVector2D>
#include <QtQml/qqmlregistration.h>

namespace gw {

// A fish in the flat view: a picture that glides to the server's positions, turns round by
// squeezing through its mirror image, wags, bobs and grows. Positions are game x and y as they
// come (y down). The layout (FishCharacter2DView.qml) binds its parts to the properties below;
// the item's own position, scale, opacity and visibility are set here.
class FishCharacter2D : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString fish_id READ fish_id WRITE update_appearance NOTIFY appearance_changed)
    Q_PROPERTY(QUrl picture READ picture NOTIFY appearance_changed)
    Q_PROPERTY(QString label_text READ label_text NOTIFY state_changed)
    Q_PROPERTY(bool is_alive READ is_alive NOTIFY state_changed)
    Q_PROPERTY(bool is_boosting READ is_boosting NOTIFY state_changed)
    Q_PROPERTY(double body_scale_x READ body_scale_x NOTIFY frame_changed)
    Q_PROPERTY(double body_rotation READ body_rotation_degrees NOTIFY frame_changed)
    Q_PROPERTY(double body_offset_y READ body_offset_y NOTIFY frame_changed)
    Q_PROPERTY(QVector2D sprite_scale READ sprite_scale NOTIFY frame_changed)
    Q_PROPERTY(double nametag_scale READ nametag_scale NOTIFY frame_changed)
    Q_PROPERTY(double nametag_y READ nametag_y NOTIFY frame_changed)
    Q_PROPERTY(bool bubbles_emitting READ bubbles_emitting NOTIFY frame_changed)
    Q_PROPERTY(int bubble_amount READ bubble_amount NOTIFY frame_changed)
    Q_PROPERTY(bool sprite_visible READ sprite_visible NOTIFY appearance_changed)
    Q_PROPERTY(bool model_visible READ model_visible NOTIFY appearance_changed)
    // Anything with play_sound(name, pitch), normally the AudioManager.
    Q_PROPERTY(QObject* audio READ audio WRITE set_audio NOTIFY audio_changed)

public:
    static constexpr double BASE_VISUAL_SCALE = 0.22;

    explicit FishCharacter2D(QQuickItem* parent = nullptr);

    // Where pictures are looked up: id + ".png", else id + ".svg". Resources by default.
    static void set_asset_dir(const QString& dir);
    static QString asset_dir();

    QString player_name = QStringLiteral("Balık");
    qint64 current_score = 15;
    bool is_bot = false;
    bool is_local_player = false;
    bool is_invulnerable = false;
    QPointF target_position;
    QPointF current_velocity;
    double target_scale = 1.0;

    // Shows the species' picture when one exists; otherwise the picture stays as it was.
    void update_appearance(const QString& id);
    void update_state(const FishSnapshot& snapshot);
    Q_INVOKABLE void set_local_movement(QPointF position, QPointF velocity, bool boosting,
                                        double facing_hint = 0.0);
    Q_INVOKABLE void attach_3d_fish_model(QQuickItem* node);
    Q_INVOKABLE void trigger_bite();
    Q_INVOKABLE void play_death_effect();
    // One frame with the unclamped frame time.
    Q_INVOKABLE void process(double dt);
    // Redraws the random start of the swim phase and float timer from a seeded generator.
    void seed(std::uint64_t seed);

    QString fish_id() const { return _fish_id; }
    QUrl picture() const { return _picture; }
    QString label_text() const;
    bool is_alive() const { return _alive; }
    bool is_boosting() const { return _boosting; }
    double body_scale_x() const { return _facing_scale; }
    double body_rotation() const { return _body_rotation; } // radians
    double body_rotation_degrees() const;
    double body_offset_y() const { return _body_offset_y; }
    QVector2D sprite_scale() const;
    double nametag_scale() const { return _nametag_scale; }
    double nametag_y() const { return _nametag_y; }
    bool bubbles_emitting() const { return _bubbles; }
    int bubble_amount() const { return _bubble_amount; }
    bool sprite_visible() const { return !_model_attached; }
    bool model_visible() const { return _model_attached; }
    double visual_scale() const { return _visual_scale; }
    double target_facing() const { return _target_facing; }
    double pitch() const { return _pitch; }
    double swim_phase() const { return _swim_phase; }
    double float_timer() const { return _float_timer; }
    QObject* audio() const { return _audio; }
    void set_audio(QObject* audio);

Q_SIGNALS:
    void appearance_changed();
    void state_changed();
    void frame_changed();
    void audio_changed();

private:
    void _set_alive(bool alive);
    QQuickItem* _model_container();

    QString _fish_id = QStringLiteral("clownfish");
    QUrl _picture;
    bool _alive = true;
    bool _boosting = false;
    bool _model_attached = false;
    double _visual_scale = BASE_VISUAL_SCALE;
    double _target_facing = 1.0;
    double _facing_scale = 1.0;
    double _pitch = 0.0;
    double _swim_phase = 0.0;
    double _float_timer = 0.0;
    double _body_rotation = 0.0;
    double _body_offset_y = 0.0;
    QVector2D _flex{1, 1};
    double _nametag_scale = 1.0;
    double _nametag_y = -50.0;
    bool _bubbles = false;
    int _bubble_amount = 8;
    double _bite_time = -1.0;  // seconds into the bite, -1 when none runs
    double _death_time = -1.0; // seconds into the fade, -1 when none runs
    QPointer<QObject> _audio;
    QPointer<QQuickItem> _fallback_container;
};

} // namespace gw
