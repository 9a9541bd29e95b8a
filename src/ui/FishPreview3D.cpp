/*
 * Shows one fish with a camera framed to its species and the item's size, and drives its motion
 * from the window's frame signal. Joining a window hooks that signal; each visible frame measures
 * the time since the last one, advances the fish and asks for another frame. Choosing a fish
 * changes its look, reframes the camera and plays a short scale animation. Until the fish is in
 * the scene, its look follows the starting id, where the manager's active fish goes before the
 * initial one.
 */
#include "ui/FishPreview3D.h"

#include "actors/FishModelBuilder.h"
#include "core/MathUtil.h"

#include <QEasingCurve>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace gw {

QVector3D FishPreview3D::Framing::camera_position() const {
    return {static_cast<float>(camera_x), 0.35f, static_cast<float>(distance)};
}

FishPreview3D::Framing FishPreview3D::framing_for(const QString& species_id, double width,
                                                  double height) {
    const FishSpecies& sp = species_record(species_id);
    Framing f;
    if (height > 0) {
        f.aspect = std::clamp(width / height, 0.72, 1.8);
    }
    if (sp.shark) {
        f.span = 5.45 * sp.len;
        f.camera_x = -0.14 * sp.len;
    } else if (sp.lure) {
        f.span = 4.6 * sp.len;
        f.camera_x = 0.08;
    } else {
        f.span = 3.85 * sp.len;
        f.camera_x = -0.18 * sp.len;
    }
    const double half_fov = FOV_DEG * 0.5 * PI / 180.0;
    // Solves for the distance at which half the visible width, distance * tan(half_fov) * aspect,
    // equals 0.62 of the span, so the view is 1.24 spans wide. A span of 3.85 needs a half width
    // of about 2.39. A narrower item moves the camera back; the 0.2 floor limits how far, and
    // MIN_DISTANCE how near.
    const double fit = 0.62 * f.span / std::max(0.2, std::tan(half_fov) * f.aspect);
    f.distance = std::max(fit, MIN_DISTANCE);
    return f;
}

FishPreview3D::FishPreview3D(QQuickItem* parent)
    : QQuickItem(parent)
    , _fish(new Fish3D(this)) {
    _fish->is_preview = true;
    setImplicitSize(360, 260);
    // Touches reach the controls under and around the preview.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptTouchEvents(false);
}

FishPreview3D::~FishPreview3D() {
    if (_pop) {
        // The animation's steps write to _fish, so it must not run on into the destruction.
        _pop->stop();
    }
}

void FishPreview3D::set_initial_fish_id(const QString& id) {
    if (id == _initial_fish_id) {
        return;
    }
    _initial_fish_id = id;
    // Once the fish is in the scene a new initial id is only stored; set_fish is what changes the
    // shown fish.
    if (!_fish->in_scene()) {
        _fish->update_appearance(starting_fish_id());
    }
    Q_EMIT initial_fish_id_changed();
}

void FishPreview3D::set_fish_manager(QObject* manager) {
    _fish_manager = manager;
    if (!_fish->in_scene()) {
        _fish->update_appearance(starting_fish_id());
    }
    Q_EMIT initial_fish_id_changed();
}

QString FishPreview3D::starting_fish_id() const {
    if (_fish_manager) {
        const QString active = _fish_manager->property("active_fish_id").toString();
        if (!active.isEmpty()) {
            return active;
        }
    }
    return _initial_fish_id;
}

bool FishPreview3D::pop_running() const {
    return _pop && _pop->state() == QAbstractAnimation::Running;
}

void FishPreview3D::componentComplete() {
    QQuickItem::componentComplete();
    _fish->update_appearance(starting_fish_id());
    // Sizes are known at the end of the start-up frame.
    QTimer::singleShot(0, this, [this] { _update_camera_for_fish(_fish->fish_id()); });
}

void FishPreview3D::geometryChange(const QRectF& new_geometry, const QRectF& old_geometry) {
    QQuickItem::geometryChange(new_geometry, old_geometry);
    if (new_geometry.size() != old_geometry.size()) {
        _update_camera_for_fish(_fish->fish_id());
    }
}

void FishPreview3D::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange) {
        return;
    }
    // The old window's signal must go first, or a preview moved between windows would be advanced
    // by both. Resetting the clock keeps the time spent outside a window out of the next step.
    QObject::disconnect(_frame_hook);
    _last_frame_ms = -1;
    if (value.window) {
        _frame_hook =
            connect(value.window, &QQuickWindow::afterAnimating, this, &FishPreview3D::_on_frame);
    }
}

void FishPreview3D::_on_frame() {
    // A hidden preview (its page switched away, or the whole lobby covered) neither animates
    // nor keeps the window drawing; the next shown frame starts from a fresh clock.
    if (!isVisible() || opacity() <= 0 || width() <= 0 || height() <= 0) {
        _last_frame_ms = -1;
        return;
    }
    const qint64 now = _clock->monotonic_ms();
    // With no earlier frame to measure from, one step at 60 frames a second is assumed.
    const double dt = _last_frame_ms < 0 ? 1.0 / 60.0 : (now - _last_frame_ms) / 1000.0;
    _last_frame_ms = now;
    process(dt);
    // The preview is redrawn every frame.
    if (window()) {
        ++_redraw_requests;
        // This request leads to the next afterAnimating and so back here, which keeps the loop
        // going.
        window()->update();
    }
}

void FishPreview3D::process(double dt) {
    if (_fish->in_scene()) {
        _fish->process(dt);
    }
}

void FishPreview3D::_update_camera_for_fish(const QString& species_id) {
    _framing = framing_for(species_id, width(), height());
    Q_EMIT camera_changed();
}

// Asking for the fish already shown skips the rebuild, but still reframes the camera and plays the
// pop again.
void FishPreview3D::set_fish(const QString& species_id) {
    if (!_fish) {
        return;
    }
    if (species_id != _fish->fish_id()) {
        _fish->update_appearance(species_id);
    }
    _update_camera_for_fish(species_id);

    _fish->set_actor_scale(0.75);
    // An older pop still running would write its own scale to the fish alongside the new one.
    if (_pop) {
        _pop->stop();
        _pop->deleteLater();
    }
    auto* group = new QSequentialAnimationGroup(this);
    const auto step = [this, group](double from, double to, int ms, QEasingCurve curve) {
        auto* a = new QVariantAnimation(group);
        a->setStartValue(from);
        a->setEndValue(to);
        a->setDuration(ms);
        a->setEasingCurve(curve);
        connect(a, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& v) { _fish->set_actor_scale(v.toDouble()); });
        group->addAnimation(a);
    };
    // The two steps last 320 ms together. OutBack overshoots its end value, so the scale passes a
    // little above 1.08 before the second step settles it at 1.0.
    step(0.75, 1.08, 180, QEasingCurve(QEasingCurve::OutBack));
    step(1.08, 1.0, 140, QEasingCurve(QEasingCurve::InOutQuad));
    _pop = group;
    // The steps are children of the group, so deleting it at the end frees them too.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace gw
