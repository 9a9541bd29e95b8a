#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace gw {

class ArenaGame;

// The arena's input surface under the HUD widgets: it takes the keyboard focus and the pointer
// and touch input no widget consumed, turns them into the game's input operations, and carries
// out pointer capture (hidden cursor, relative motion by re-centring the pointer).
class ArenaInputArea : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(gw::ArenaGame* game READ game WRITE set_game NOTIFY game_changed)

public:
    explicit ArenaInputArea(QQuickItem* parent = nullptr);

    ArenaGame* game() const { return _game.data(); }
    void set_game(ArenaGame* game);

Q_SIGNALS:
    void game_changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void touchEvent(QTouchEvent* event) override;

private:
    void _apply_capture();
    void _motion(const QPointF& pos);
    QPointF _centre() const { return {width() / 2.0, height() / 2.0}; }

    QPointer<ArenaGame> _game;
    QPointF _last;
    bool _has_last = false;
    bool _recentred = false;
};

} // namespace gw
