/*
 * Turns one finger, or the left mouse button, into a knob position and a steering vector. Touch
 * events pass through begin_touch, move_touch and end_touch, mouse events go straight to
 * move_knob, and both finish in reset. _touch_id is -1 while no finger is tracked. Either input
 * keeps _active set while it steers, which stops layout changes from pulling the knob back to
 * rest.
 */
#include "arena/VirtualJoystick.h"

#include <QMouseEvent>
#include <QTouchEvent>
#include <cmath>

namespace gw {

VirtualJoystick::VirtualJoystick(QQuickItem* parent)
    : QQuickItem(parent) {
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    _ignore_mouse = true;
#endif
}

void VirtualJoystick::componentComplete() {
    QQuickItem::componentComplete();
    _started = true;
    // A width of zero or less falls back to the default, since move_knob divides by the radius.
    _radius = _base_width > 0 ? _base_width / 2.0 : DEFAULT_RADIUS;
    _knob = _knob_rest();
    Q_EMIT layout_changed();
    Q_EMIT knob_moved();
}

void VirtualJoystick::set_base_centre(const QPointF& c) {
    if (c == _centre) {
        return;
    }
    _centre = c;
    // During a drag the knob stays where it is; the next move_knob works from the new centre.
    if (!_active) {
        _knob = _knob_rest();
        Q_EMIT knob_moved();
    }
    Q_EMIT layout_changed();
}

void VirtualJoystick::set_base_width(double w) {
    if (w == _base_width) {
        return;
    }
    _base_width = w;
    if (_started && w > 0) {
        _radius = w / 2.0;
    }
    Q_EMIT layout_changed();
}

void VirtualJoystick::set_knob_size(const QSizeF& s) {
    if (s == _knob_size) {
        return;
    }
    _knob_size = s;
    if (!_active) {
        _knob = _knob_rest();
        Q_EMIT knob_moved();
    }
    Q_EMIT layout_changed();
}

void VirtualJoystick::set_ignore_mouse(bool on) {
    if (on != _ignore_mouse) {
        _ignore_mouse = on;
        Q_EMIT layout_changed();
    }
}

QPointF VirtualJoystick::_knob_rest() const {
    // The knob is placed by its top-left corner: centre (60, 60) and size 50 by 50 rest at (35,
    // 35).
    return _centre - QPointF(_knob_size.width() / 2.0, _knob_size.height() / 2.0);
}

void VirtualJoystick::_set_active(bool on) {
    if (on != _active) {
        _active = on;
        Q_EMIT active_changed();
    }
}

void VirtualJoystick::move_knob(const QPointF& q) {
    QPointF offset = q - _centre;
    const double len = std::hypot(offset.x(), offset.y());
    // A pull beyond the rim keeps its direction: with centre (60, 60) and radius 60, the point
    // (150, 180) has offset (90, 120) and length 150, is scaled by 0.4 to (36, 48) and gives the
    // output (0.6, 0.8).
    if (len > _radius && len > 0) {
        offset *= _radius / len;
    }
    const QPointF target = _knob_rest() + offset;
    const QPointF step = target - _knob;
    // While active, steps shorter than 1.2 units are dropped, so jitter sends no signals. The step
    // is measured from the last accepted knob position, so slow movement still adds up.
    if (_active && step.x() * step.x() + step.y() * step.y() < MOVE_THRESHOLD_SQ) {
        return;
    }
    _knob = target;
    _output = QVector2D(static_cast<float>(offset.x() / _radius),
                        static_cast<float>(offset.y() / _radius));
    Q_EMIT knob_moved();
    Q_EMIT input_vector_changed(_output);
}

void VirtualJoystick::reset() {
    _set_active(false);
    _touch_id = -1;
    _mouse_down = false;
    _output = QVector2D();
    _knob = _knob_rest();
    Q_EMIT knob_moved();
    Q_EMIT input_vector_changed(_output);
}

void VirtualJoystick::begin_touch(int id, const QPointF& p) {
    if (_touch_id != -1) {
        return;
    }
    _touch_id = id;
    _set_active(true);
    move_knob(p);
}

void VirtualJoystick::move_touch(int id, const QPointF& p) {
    if (id == _touch_id) {
        move_knob(p);
    }
}

void VirtualJoystick::end_touch(int id) {
    if (id == _touch_id) {
        reset();
    }
}

void VirtualJoystick::touchEvent(QTouchEvent* event) {
    bool used = false;
    for (const QEventPoint& p : event->points()) {
        switch (p.state()) {
        case QEventPoint::Pressed:
            if (_touch_id == -1) {
                begin_touch(p.id(), p.position());
                used = true;
            }
            break;
        case QEventPoint::Updated:
            if (p.id() == _touch_id) {
                move_touch(p.id(), p.position());
                used = true;
            }
            break;
        case QEventPoint::Released:
            if (p.id() == _touch_id) {
                end_touch(p.id());
                used = true;
            }
            break;
        default:
            if (p.id() == _touch_id) {
                used = true;
            }
            break;
        }
    }
    event->setAccepted(used);
}

void VirtualJoystick::touchUngrabEvent() {
    // When the grab is taken away no release follows, and the stick would stay deflected. After a
    // normal release the id is already -1 and nothing is sent twice.
    if (_touch_id != -1) {
        reset();
    }
}

bool VirtualJoystick::_mouse_usable(const QMouseEvent* event) const {
    // Mouse events made from touches would drive the stick a second time, and a tracked finger
    // takes precedence over the mouse.
    return !_ignore_mouse && _touch_id == -1 && event->source() == Qt::MouseEventNotSynthesized;
}

void VirtualJoystick::mousePressEvent(QMouseEvent* event) {
    if (!_mouse_usable(event) || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    _mouse_down = true;
    _set_active(true);
    move_knob(event->position());
    event->accept();
}

void VirtualJoystick::mouseMoveEvent(QMouseEvent* event) {
    if (!_mouse_usable(event) || !_mouse_down) {
        event->ignore();
        return;
    }
    move_knob(event->position());
}

void VirtualJoystick::mouseReleaseEvent(QMouseEvent* event) {
    if (!_mouse_usable(event) || !_mouse_down) {
        event->ignore();
        return;
    }
    reset();
}

} // namespace gw
