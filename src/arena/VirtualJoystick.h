#pragma once

#include <QPointF>
#include <QQuickItem>
#include <QVector2D>
#include <QtQml/qqmlregistration.h>

namespace gw {

// The on-screen stick for touch steering. It tracks one touch by its index (pointer input too,
// for desktop testing, except on phones and for pointer events made from touches), keeps the knob
// within the base's radius and reports the knob's offset divided by the radius, at most length 1,
// y growing downward. Its children Base and Base/Knob are laid out in QML and placed from
// `knob_position`.
class VirtualJoystick : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVector2D output_vector READ output_vector NOTIFY input_vector_changed)
    Q_PROPERTY(bool is_active READ is_active NOTIFY active_changed)
    // Centre of the base and the knob's top-left place, in the control's coordinates.
    Q_PROPERTY(QPointF base_centre READ base_centre WRITE set_base_centre NOTIFY layout_changed)
    Q_PROPERTY(double base_width READ base_width WRITE set_base_width NOTIFY layout_changed)
    Q_PROPERTY(QSizeF knob_size READ knob_size WRITE set_knob_size NOTIFY layout_changed)
    Q_PROPERTY(QPointF knob_position READ knob_position NOTIFY knob_moved)
    Q_PROPERTY(double radius READ radius NOTIFY layout_changed)
    // Mobile platforms drop pointer input here; --mobile runs set it on desktop.
    Q_PROPERTY(bool ignore_mouse READ ignore_mouse WRITE set_ignore_mouse NOTIFY layout_changed)

public:
    static constexpr double DEFAULT_RADIUS = 60.0;
    static constexpr double MOVE_THRESHOLD_SQ = 1.44;

    explicit VirtualJoystick(QQuickItem* parent = nullptr);

    QVector2D output_vector() const { return _output; }
    bool is_active() const { return _active; }
    QPointF base_centre() const { return _centre; }
    void set_base_centre(const QPointF& c);
    double base_width() const { return _base_width; }
    // The radius is half the base's width once the control has started.
    void set_base_width(double w);
    QSizeF knob_size() const { return _knob_size; }
    void set_knob_size(const QSizeF& s);
    QPointF knob_position() const { return _knob; }
    double radius() const { return _radius; }
    bool ignore_mouse() const { return _ignore_mouse; }
    void set_ignore_mouse(bool on);
    int tracked_touch() const { return _touch_id; }

    // The logic the event handlers use, callable from tests.
    void begin_touch(int id, const QPointF& p);
    void move_touch(int id, const QPointF& p);
    void end_touch(int id);
    Q_INVOKABLE void move_knob(const QPointF& q);
    Q_INVOKABLE void reset();
    void componentComplete() override;

Q_SIGNALS:
    void input_vector_changed(const QVector2D& vector);
    void active_changed();
    void layout_changed();
    void knob_moved();

protected:
    void touchEvent(QTouchEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void touchUngrabEvent() override;

private:
    void _set_active(bool on);
    QPointF _knob_rest() const;
    bool _mouse_usable(const QMouseEvent* event) const;

    QVector2D _output;
    bool _active = false;
    int _touch_id = -1;
    bool _mouse_down = false;
    bool _started = false;
    QPointF _centre{60, 60};
    double _base_width = 120;
    QSizeF _knob_size{50, 50};
    QPointF _knob{35, 35};
    double _radius = DEFAULT_RADIUS;
    bool _ignore_mouse = false;
};

} // namespace gw
