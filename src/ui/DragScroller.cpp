/*
 * Scrolls one target item by writing its contentY, from mouse and touch events that reach this
 * item either through the child filter or directly. Both ways lead to one dispatcher, which feeds
 * press, move and release; these hold the gesture state for a single pointer, and the last one may
 * start an animation that goes on writing the offset. A gesture must begin with an accepted press,
 * since move and release ignore any pointer that is not being tracked. Losing the grab, the target
 * or the active state ends it without a fling.
 */
#include "ui/DragScroller.h"

#include "core/Clock.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace gw {

namespace {

// An event without a device counts as real mouse input, so only events from some other kind of
// device, such as a touch screen, are turned away.
bool real_mouse(const QEvent* event) {
    // Mouse events made up from touches are left to the touch path.
    const auto* pe = static_cast<const QPointerEvent*>(event);
    return pe->pointingDevice() == nullptr ||
           pe->pointingDevice()->type() == QInputDevice::DeviceType::Mouse ||
           pe->pointingDevice()->type() == QInputDevice::DeviceType::TouchPad;
}

} // namespace

DragScroller::Settings DragScroller::settings_for(Variant v) {
    Settings s;
    if (v == Lobby) {
        s.round_position = true;
        s.max_without_bar = 9999;
        s.drop_focus = true;
    }
    return s;
}

DragScroller::DragScroller(QQuickItem* parent)
    : QQuickItem(parent)
    , _settings(settings_for(HelpModal))
    , _fling(std::make_unique<QVariantAnimation>()) {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    _mouse_enabled = false;
#endif
    setFiltersChildMouseEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    _fling->setEasingCurve(QEasingCurve::OutQuad);
    connect(_fling.get(), &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { _set_offset(v.toDouble()); });
    // Qt emits finished only when the animation reaches its end, so stop_fling has to announce an
    // early stop itself.
    connect(_fling.get(), &QVariantAnimation::finished, this, &DragScroller::state_changed);
}

DragScroller::~DragScroller() = default;

void DragScroller::set_variant(Variant v) {
    if (v == _variant) {
        return;
    }
    _variant = v;
    _settings = settings_for(v);
    Q_EMIT variant_changed();
}

void DragScroller::set_target(QQuickItem* t) {
    if (t == _target) {
        return;
    }
    // The fling writes to whatever _target is at each tick, so it must stop before the swap or it
    // would move the new target.
    stop_fling();
    _clear();
    _target = t;
    Q_EMIT target_changed();
}

void DragScroller::set_scroll_bar(QQuickItem* b) {
    if (b == _bar) {
        return;
    }
    _bar = b;
    Q_EMIT scroll_bar_changed();
}

void DragScroller::set_mouse_enabled(bool on) {
    if (on == _mouse_enabled) {
        return;
    }
    _mouse_enabled = on;
    Q_EMIT mouse_enabled_changed();
}

void DragScroller::set_active(bool on) {
    if (on == _active) {
        return;
    }
    _active = on;
    if (!on) {
        stop_fling();
        _clear();
    }
    Q_EMIT active_changed();
}

void DragScroller::set_blocked(bool on) {
    if (on == _blocked) {
        return;
    }
    _blocked = on;
    Q_EMIT blocked_changed();
}

// The clock is not owned and must outlive its use here; null goes back to the system clock.
void DragScroller::set_clock(const Clock* clock) {
    _clock = clock;
}

qint64 DragScroller::_now() const {
    return (_clock != nullptr ? *_clock : Clock::system()).monotonic_ms();
}

bool DragScroller::fling_running() const {
    return _fling->state() == QAbstractAnimation::Running;
}

void DragScroller::stop_fling() {
    if (fling_running()) {
        _fling->stop();
        Q_EMIT state_changed();
    }
}

bool DragScroller::is_drag_recent() const {
    // The end time starts at -1, so nothing counts as recent before the first drag has ended.
    return _last_drag_end_ms >= 0 && _now() - _last_drag_end_ms < _settings.recent_drag_ms;
}

double DragScroller::offset() const {
    return _target ? _target->property("contentY").toDouble() : 0.0;
}

// The bar is looked up on each call, so a destroyed bar counts as none. Otherwise the range is the
// content height less the target height: 900 in a 600 high target gives 300, and content shorter
// than the target gives 0.
double DragScroller::max_offset() const {
    if (!_target) {
        return 0.0;
    }
    if (_bar.isNull() && _settings.max_without_bar >= 0) {
        return _settings.max_without_bar;
    }
    const double content = _target->property("contentHeight").toDouble();
    return std::max(0.0, content - _target->height());
}

void DragScroller::_set_offset(double y) {
    if (_target) {
        _target->setProperty("contentY", y);
    }
}

bool DragScroller::_inside_target(QPointF scene_pos) const {
    if (!_target || !_target->isVisible()) {
        return false;
    }
    return _target->contains(_target->mapFromScene(scene_pos));
}

bool DragScroller::_on_shown_bar(QPointF scene_pos) const {
    if (!_bar || !_bar->isVisible()) {
        return false;
    }
    return _bar->contains(_bar->mapFromScene(scene_pos));
}

void DragScroller::_clear() {
    // A gesture that ended here no longer needs to hold on to its pointer.
    setKeepMouseGrab(false);
    setKeepTouchGrab(false);
    // Compared before the reset, so that clearing an idle scroller emits nothing.
    const bool changed = _tracking || _dragging || _velocity != 0.0;
    _tracking = false;
    _pointer = NO_POINTER;
    _dragging = false;
    _velocity = 0.0;
    if (changed) {
        Q_EMIT state_changed();
    }
}

void DragScroller::_drop_focus() {
    if (!_settings.drop_focus || window() == nullptr) {
        return;
    }
    if (QQuickItem* focused = window()->activeFocusItem()) {
        focused->setFocus(false);
    }
}

// Stops a running fling even when the press is then refused, so a touch anywhere that gets here
// halts the coasting. It returns false in every case: the control below must still see the press,
// as it may turn out to be a tap. A refused press leaves the tracking of an earlier pointer as it
// was.
bool DragScroller::press(int pointer, QPointF scene_pos) {
    stop_fling();
    if (!_active || _blocked || !_inside_target(scene_pos) || _on_shown_bar(scene_pos)) {
        return false;
    }
    // A later press always takes over, so a second finger wins.
    _tracking = true;
    _pointer = pointer;
    _start = _last = scene_pos;
    _dragging = false;
    _velocity = 0.0;
    _last_ms = _now();
    Q_EMIT state_changed();
    return false;
}

bool DragScroller::move(int pointer, QPointF scene_pos) {
    if (!_tracking || pointer != _pointer) {
        return false;
    }
    if (_blocked || !_target) {
        _clear();
        return false;
    }
    if (!_dragging) {
        // Below the threshold _last and _last_ms keep their values from the press, so the first
        // drag step covers the whole way. With a press at y 100, a motion to 110 is ignored and
        // one to 115 scrolls by all 15, with the velocity taken over the same span of time.
        if (std::abs(scene_pos.y() - _start.y()) <= _settings.threshold_px) {
            return false;
        }
        _dragging = true;
        _drop_focus();
    }
    const double dy = scene_pos.y() - _last.y();
    const double old = offset();
    // From offset 10.4 with dy 3.3, the first form gives 7 and the second 7.4, which keeps the
    // fraction of the old offset.
    const double moved = _settings.round_position ? std::round(old - dy) : old - std::round(dy);
    _set_offset(std::clamp(moved, 0.0, max_offset()));
    const qint64 now = _now();
    const double dt = static_cast<double>(now - _last_ms) / 1000.0;
    // Motions a millisecond or less apart leave the velocity alone, as dividing by so small a time
    // would give a huge or infinite speed. Otherwise it is a running average, positive when the
    // offset grows: 10 px upwards in 20 ms is 500 px/s, which lifts a velocity of 0 to 225.
    if (dt > 0.001) {
        _velocity += _settings.smoothing * (-dy / dt - _velocity);
    }
    _last = scene_pos;
    _last_ms = now;
    Q_EMIT state_changed();
    return true;
}

bool DragScroller::release(int pointer, QPointF scene_pos) {
    Q_UNUSED(scene_pos)
    if (!_tracking || pointer != _pointer) {
        return false;
    }
    const bool was_drag = _dragging;
    // Read before _clear, which resets both the drag flag and the velocity.
    const double v = _velocity;
    _clear();
    if (!was_drag) {
        return false;
    }
    _last_drag_end_ms = _now();
    _drop_focus();
    bool flung = false;
    if (std::abs(v) > _settings.fling_min_speed && _target) {
        const double from = offset();
        // The coasting distance grows with speed: 500 px/s times 0.28 is 140 px, run in the fixed
        // fling_ms. Clamping the end value keeps the whole run within the range, as OutQuad does
        // not overshoot.
        _fling_target =
            std::clamp(from + std::trunc(v * _settings.fling_factor), 0.0, max_offset());
        _fling->stop();
        _fling->setDuration(_settings.fling_ms);
        _fling->setStartValue(from);
        _fling->setEndValue(_fling_target);
        _fling->start();
        flung = true;
        Q_EMIT state_changed();
    }
    // Emitted after the fling has started, so a handler already sees fling_running and
    // fling_target.
    Q_EMIT drag_finished(flung);
    return true;
}

bool DragScroller::_handle(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (!_mouse_enabled || !real_mouse(event)) {
            return false;
        }
        const QPointF p = me->scenePosition();
        if (event->type() == QEvent::MouseButtonPress) {
            return me->button() == Qt::LeftButton && press(MOUSE_POINTER, p);
        }
        if (event->type() == QEvent::MouseMove) {
            if (!(me->buttons() & Qt::LeftButton)) {
                return false;
            }
            const bool was_drag = _dragging;
            const bool consumed = move(MOUSE_POINTER, p);
            if (consumed && !was_drag) {
                // Taking the grab cancels the press of the control under the pointer.
                grabMouse();
                // Keeps other items, such as an enclosing Flickable, from taking the grab over in
                // the middle of the drag.
                setKeepMouseGrab(true);
            }
            return consumed;
        }
        if (me->button() != Qt::LeftButton) {
            return false;
        }
        const bool consumed = release(MOUSE_POINTER, p);
        setKeepMouseGrab(false);
        return consumed;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto* te = static_cast<QTouchEvent*>(event);
        bool consumed = false;
        // One event can carry several fingers in different states, so each point goes through the
        // steps under its own id. If any of them was consumed, the whole event is. A cancel ends
        // the gesture only when the tracked finger is among its points.
        for (const QEventPoint& pt : te->points()) {
            const int id = pt.id();
            const QPointF p = pt.scenePosition();
            if (event->type() == QEvent::TouchCancel) {
                if (id == _pointer) {
                    _clear();
                }
                continue;
            }
            switch (pt.state()) {
            case QEventPoint::Pressed:
                press(id, p);
                break;
            case QEventPoint::Updated: {
                const bool was_drag = _dragging;
                if (move(id, p)) {
                    consumed = true;
                    if (!was_drag) {
                        grabTouchPoints({id});
                        setKeepTouchGrab(true);
                    }
                }
                break;
            }
            case QEventPoint::Released:
                if (release(id, p)) {
                    consumed = true;
                    setKeepTouchGrab(false);
                }
                break;
            default:
                break;
            }
        }
        return consumed;
    }
    default:
        return false;
    }
}

// Returning true keeps the event from the child it was meant for, which happens only for drag
// motion and the release that ends a drag.
bool DragScroller::childMouseEventFilter(QQuickItem* item, QEvent* event) {
    Q_UNUSED(item)
    if (!isVisible() || !_active) {
        return false;
    }
    return _handle(event);
}

void DragScroller::mousePressEvent(QMouseEvent* event) {
    _handle(event);
    // Nothing under the press took it: keep it while tracking, so the motion comes here.
    event->setAccepted(_tracking && _pointer == MOUSE_POINTER);
}

void DragScroller::mouseMoveEvent(QMouseEvent* event) {
    event->setAccepted(_handle(event));
}

void DragScroller::mouseReleaseEvent(QMouseEvent* event) {
    _handle(event);
    event->accept();
}

// Another item took the mouse, so no release will come here. After a normal release _pointer is
// already NO_POINTER, and a tracked finger is not touched.
void DragScroller::mouseUngrabEvent() {
    if (_pointer == MOUSE_POINTER) {
        _clear();
    }
}

void DragScroller::touchEvent(QTouchEvent* event) {
    _handle(event);
    // Accepted from the press on, before there is a drag, because Qt sends later updates only to
    // an item that accepted the touch.
    event->setAccepted(_tracking || event->type() == QEvent::TouchEnd);
}

void DragScroller::touchUngrabEvent() {
    if (_pointer != MOUSE_POINTER) {
        _clear();
    }
}

} // namespace gw
