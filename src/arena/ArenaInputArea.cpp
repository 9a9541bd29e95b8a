/*
 * Turns Qt's key, mouse, hover and touch events into calls on ArenaGame and accepts or ignores the
 * events according to their kind or the game's answer. Pointer motion takes one of two paths in
 * _motion(): free motion is measured from the last position, captured motion from the item's
 * centre, to which the cursor is then returned. _apply_capture() switches between them and resets
 * their shared state, so it runs on a new game and on each capture change.
 */
#include "arena/ArenaInputArea.h"

#include "arena/ArenaGame.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>

namespace gw {

ArenaInputArea::ArenaInputArea(QQuickItem* parent)
    : QQuickItem(parent) {
    setFlag(ItemIsFocusScope, false);
    setActiveFocusOnTab(false);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // Hover events are off by default, and without them motion with no button held would not reach
    // hoverMoveEvent().
    setAcceptHoverEvents(true);
    setAcceptTouchEvents(true);
}

void ArenaInputArea::set_game(ArenaGame* game) {
    if (game == _game) {
        return;
    }
    // Drops the old game's connection first, or its capture changes would still run
    // _apply_capture() here.
    if (_game) {
        disconnect(_game, nullptr, this, nullptr);
    }
    _game = game;
    if (_game) {
        connect(_game, &ArenaGame::pointer_captured_changed, this, &ArenaInputArea::_apply_capture);
    }
    _apply_capture();
    Q_EMIT game_changed();
}

void ArenaInputArea::_apply_capture() {
    const bool captured = _game && _game->pointer_captured();
    setCursor(captured ? Qt::BlankCursor : Qt::ArrowCursor);
    // Forgets the last position, so motion after a capture change does not start with a jump from
    // an old point.
    _has_last = false;
    if (captured && window()) {
        QCursor::setPos(window()->screen(), mapToGlobal(_centre()).toPoint());
        // Marks the coming motion as possibly caused by this warp, so _motion() does not steer
        // with it.
        _recentred = true;
    }
}

void ArenaInputArea::keyPressEvent(QKeyEvent* event) {
    if (_game && _game->key_pressed(event->key(), event->nativeScanCode(),
                                    event->nativeVirtualKey(), event->isAutoRepeat())) {
        event->accept();
        return;
    }
    event->ignore();
}

void ArenaInputArea::keyReleaseEvent(QKeyEvent* event) {
    // A repeat's release does not mean the key went up, so it is swallowed and the game keeps the
    // key held.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    if (_game &&
        _game->key_released(event->key(), event->nativeScanCode(), event->nativeVirtualKey())) {
        event->accept();
        return;
    }
    event->ignore();
}

void ArenaInputArea::focusOutEvent(QFocusEvent* event) {
    // Keys released while another window has the focus never arrive here.
    if (_game) {
        _game->release_all_keys();
    }
    QQuickItem::focusOutEvent(event);
}

void ArenaInputArea::_motion(const QPointF& pos) {
    if (!_game) {
        return;
    }
    if (_game->pointer_captured()) {
        const QPointF c = _centre();
        const QPointF delta = pos - c;
        // Motion at the centre is the echo of setPos() and carries no movement. In an 800 by 600
        // area, an event at (412, 295) sends (12, -5), and the echo at (400, 300) ends here.
        if (delta.manhattanLength() < 0.5) {
            _recentred = false;
            return;
        }
        if (!_recentred) {
            _game->pointer_moved(delta.x(), delta.y());
        }
        _recentred = false;
        if (window()) {
            QCursor::setPos(window()->screen(), mapToGlobal(c).toPoint());
        }
        return;
    }
    if (_has_last) {
        _game->pointer_moved(pos.x() - _last.x(), pos.y() - _last.y());
    }
    _last = pos;
    _has_last = true;
}

void ArenaInputArea::mousePressEvent(QMouseEvent* event) {
    forceActiveFocus(Qt::MouseFocusReason);
    // Mouse events synthesized from touch are refused, since touchEvent() already handles the
    // finger.
    if (event->source() != Qt::MouseEventNotSynthesized) {
        event->ignore();
        return;
    }
    _last = event->position();
    _has_last = true;
    if (_game && _game->pointer_pressed(static_cast<int>(event->button()))) {
        event->accept();
        return;
    }
    // Keep the grab so releases and drags reach the camera.
    event->accept();
}

void ArenaInputArea::mouseMoveEvent(QMouseEvent* event) {
    if (event->source() == Qt::MouseEventNotSynthesized) {
        _motion(event->position());
    }
}

void ArenaInputArea::mouseReleaseEvent(QMouseEvent* event) {
    if (_game) {
        _game->pointer_released(static_cast<int>(event->button()));
    }
    event->accept();
}

void ArenaInputArea::hoverMoveEvent(QHoverEvent* event) {
    if (_game && _game->pointer_captured()) {
        _motion(event->position());
    } else {
        // Free hovering only records the position without moving the camera, so a later drag
        // starts from here.
        _last = event->position();
        _has_last = true;
    }
}

void ArenaInputArea::touchEvent(QTouchEvent* event) {
    if (!_game) {
        event->ignore();
        return;
    }
    bool used = false;
    for (const QEventPoint& p : event->points()) {
        switch (p.state()) {
        case QEventPoint::Pressed:
            // The |= operator does not short-circuit, so each point reaches the game even after an
            // earlier one was used.
            used |= _game->touch_pressed(p.id(), p.position().x(), width());
            break;
        case QEventPoint::Updated: {
            const QPointF delta = p.position() - p.lastPosition();
            used |= _game->touch_moved(p.id(), delta.x(), delta.y());
            break;
        }
        case QEventPoint::Released:
            used |= _game->touch_released(p.id());
            break;
        default:
            break;
        }
    }
    // One used point accepts the whole event; if none was used, it is left for other handlers.
    event->setAccepted(used);
}

} // namespace gw
