/*
 * Paints the spinner from a single phase in radians that is set from outside; each new value
 * schedules a repaint.
 */
#include "ui/LoadingSpinner.h"

#include "core/MathUtil.h"

#include <QPainter>
#include <cmath>

namespace gw {

namespace {

// QPainter angles are sixteenths of a degree, counter-clockwise with y up; the spinner's phase
// turns clockwise on screen (y down), so the sign flips.
int sixteenths(double radians) {
    // A quarter turn of PI / 2 becomes -1440, which Qt draws clockwise.
    return int(std::lround(-radians * 180.0 / PI * 16.0));
}

void arc(QPainter& p, QPointF centre, double radius, double width, const QColor& color, double from,
         double span) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.drawArc(box, sixteenths(from), sixteenths(span));
}

} // namespace

LoadingSpinner::LoadingSpinner(QQuickItem* parent)
    : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // Radii are fixed in pixels: the outer arc reaches 31 + 2.4 from the centre and fits in 78,
    // and a larger item does not enlarge it.
    setImplicitSize(78, 78);
}

void LoadingSpinner::set_angle(double a) {
    // An unchanged phase emits nothing, so a binding cannot loop and no repaint is wasted.
    if (a == _angle) {
        return;
    }
    _angle = a;
    Q_EMIT angle_changed();
    update();
}

void LoadingSpinner::paint(QPainter* painter) {
    QPainter& p = *painter;
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double a = _angle;
    {
        QPen ring(QColor::fromRgbF(0.35f, 0.6f, 1.0f, 0.25f), 4.0);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 31.0, 31.0);
    }
    arc(p, c, 31.0, 4.8, QColor::fromRgbF(0.2f, 0.95f, 1.0f), a, 1.15 * PI);
    // At 1.35 times the speed, this arc jumps if the phase restarts after one turn; both arcs line
    // up again after 20 turns.
    arc(p, c, 20.5, 3.6, QColor::fromRgbF(1.0f, 0.82f, 0.25f), -1.35 * a, 0.95 * PI);
    // The radius swings between 3.7 and 7.3, twice per turn.
    const double dot = 5.5 + 1.8 * std::sin(2.0 * a);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(0.6f, 0.95f, 1.0f));
    p.drawEllipse(c, dot, dot);
    p.setBrush(Qt::white);
    p.drawEllipse(c, dot / 2.0, dot / 2.0);
}

} // namespace gw
