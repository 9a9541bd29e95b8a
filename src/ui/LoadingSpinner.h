#pragma once

#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace gw {

// The loading overlay's spinner, drawn about the item's centre from one phase: a faint ring, a
// cyan arc, a golden arc turning the other way faster, and a pulsing dot with a white core.
class LoadingSpinner : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double angle READ angle WRITE set_angle NOTIFY angle_changed)

public:
    explicit LoadingSpinner(QQuickItem* parent = nullptr);

    double angle() const { return _angle; }
    void set_angle(double a);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void angle_changed();

private:
    double _angle = 0.0;
};

} // namespace gw
