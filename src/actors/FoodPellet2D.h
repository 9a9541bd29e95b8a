#pragma once

#include "network/GameTick.h"

#include <QQuickItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace gw {

// A food pellet in the flat view: a picture by pellet type that bobs gently around the height
// where it was placed. The layout is FoodPellet2DView.qml.
class FoodPellet2D : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl picture READ picture NOTIFY appearance_changed)
    Q_PROPERTY(double sprite_scale READ sprite_scale NOTIFY appearance_changed)

public:
    explicit FoodPellet2D(QQuickItem* parent = nullptr);

    qint64 food_id = 0;
    qint64 food_value = 1;
    qint64 pellet_type = 0;

    void setup(const FoodItem& item);
    Q_INVOKABLE void process(double dt);
    void seed(std::uint64_t seed);

    QUrl picture() const { return _picture; }
    double sprite_scale() const { return _sprite_scale; }
    double base_height() const { return _base_height; }
    double float_timer() const { return _float_timer; }

Q_SIGNALS:
    void appearance_changed();

private:
    QUrl _picture;
    double _sprite_scale = 1.0;
    double _float_timer = 0.0;
    double _base_height = 0.0;
};

} // namespace gw
