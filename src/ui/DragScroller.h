#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <memory>

class QVariantAnimation;
class QEvent;

namespace gw {

class Clock;

// Drag-and-fling scrolling by touch (and the left mouse button off Android and iOS) for one
// vertical scroll target, a Flickable somewhere inside this item. The item watches the pointer
// events of everything inside it before they are delivered: a press starts tracking, the
// motion becomes a drag only past the threshold (so a tap still reaches the control under it),
// the drag moves the target and is consumed, and a fast release coasts on. The two variants
// differ in settings only.
class DragScroller : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Variant variant READ variant WRITE set_variant NOTIFY variant_changed)
    Q_PROPERTY(QQuickItem* target READ target WRITE set_target NOTIFY target_changed)
    Q_PROPERTY(
        QQuickItem* scroll_bar READ scroll_bar WRITE set_scroll_bar NOTIFY scroll_bar_changed)
    Q_PROPERTY(
        bool mouse_enabled READ mouse_enabled WRITE set_mouse_enabled NOTIFY mouse_enabled_changed)
    Q_PROPERTY(bool active READ active WRITE set_active NOTIFY active_changed)
    Q_PROPERTY(bool blocked READ blocked WRITE set_blocked NOTIFY blocked_changed)
    Q_PROPERTY(bool tracking READ tracking NOTIFY state_changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY state_changed)
    Q_PROPERTY(double velocity READ velocity NOTIFY state_changed)
    Q_PROPERTY(bool fling_running READ fling_running NOTIFY state_changed)

public:
    // HelpModal: the step is rounded, the range is the content's. Lobby: the new position is
    // rounded, the range falls back to 9999 for a target without a scroll bar, the keyboard
    // focus is dropped when a drag starts and ends.
    enum Variant { HelpModal, Lobby };
    Q_ENUM(Variant)

    struct Settings {
        double threshold_px = 12.0;
        double smoothing = 0.45;
        double fling_min_speed = 80.0;
        double fling_factor = 0.28;
        int fling_ms = 350;
        int recent_drag_ms = 220;
        bool round_position = false; // round(offset - dy) instead of offset - round(dy)
        double max_without_bar = -1; // < 0: the content's own range
        bool drop_focus = false;
    };
    static Settings settings_for(Variant v);

    static constexpr int MOUSE_POINTER = 99999;
    static constexpr int NO_POINTER = -1;

    explicit DragScroller(QQuickItem* parent = nullptr);
    ~DragScroller() override;

    Variant variant() const { return _variant; }
    void set_variant(Variant v);
    const Settings& settings() const { return _settings; }
    QQuickItem* target() const { return _target; }
    void set_target(QQuickItem* t);
    QQuickItem* scroll_bar() const { return _bar; }
    void set_scroll_bar(QQuickItem* b);
    bool mouse_enabled() const { return _mouse_enabled; }
    void set_mouse_enabled(bool on);
    // An inactive scroller leaves every event alone (its host scrolls the target instead).
    bool active() const { return _active; }
    void set_active(bool on);
    // While blocked (a layer above is shown) no press starts tracking and a drag under way
    // stops at its next motion.
    bool blocked() const { return _blocked; }
    void set_blocked(bool on);
    bool tracking() const { return _tracking; }
    bool dragging() const { return _dragging; }
    double velocity() const { return _velocity; }
    int pointer() const { return _pointer; }
    bool fling_running() const;
    double fling_target() const { return _fling_target; }
    QVariantAnimation* fling_animation() const { return _fling.get(); }
    void set_clock(const Clock* clock);

    // The steps, in scene coordinates; each says whether the event is consumed.
    bool press(int pointer, QPointF scene_pos);
    bool move(int pointer, QPointF scene_pos);
    bool release(int pointer, QPointF scene_pos);

    Q_INVOKABLE void stop_fling();
    // True while less than recent_drag_ms have passed since a drag ended (a tap then is the
    // tail of the drag).
    Q_INVOKABLE bool is_drag_recent() const;

    double offset() const;
    double max_offset() const;

Q_SIGNALS:
    void variant_changed();
    void target_changed();
    void scroll_bar_changed();
    void mouse_enabled_changed();
    void active_changed();
    void blocked_changed();
    void state_changed();
    void drag_finished(bool flung);

protected:
    bool childMouseEventFilter(QQuickItem* item, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent* event) override;
    void touchUngrabEvent() override;

private:
    bool _handle(QEvent* event);
    bool _inside_target(QPointF scene_pos) const;
    bool _on_shown_bar(QPointF scene_pos) const;
    void _set_offset(double y);
    void _clear();
    void _drop_focus();
    qint64 _now() const;

    Variant _variant = HelpModal;
    Settings _settings;
    QPointer<QQuickItem> _target;
    QPointer<QQuickItem> _bar;
    bool _mouse_enabled = true;
    bool _active = true;
    bool _blocked = false;
    const Clock* _clock = nullptr;

    bool _tracking = false;
    int _pointer = NO_POINTER;
    QPointF _start;
    QPointF _last;
    bool _dragging = false;
    double _velocity = 0.0;
    qint64 _last_ms = 0;
    qint64 _last_drag_end_ms = -1;
    std::unique_ptr<QVariantAnimation> _fling;
    double _fling_target = 0.0;
};

} // namespace gw
