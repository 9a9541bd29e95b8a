/*
 * Gives a flat pellet its place and picture from a food item, then moves it up and down on a sine
 * whose random starting phase keeps pellets from bobbing in step.
 */
#include "actors/FoodPellet2D.h"

#include "core/Rng.h"

#include <cmath>

namespace gw {

FoodPellet2D::FoodPellet2D(QQuickItem* parent)
    : QQuickItem(parent) {
    _float_timer = Rng::from_entropy().randf_range(0.0, 10.0);
}

void FoodPellet2D::seed(std::uint64_t seed) {
    _float_timer = Rng(seed).randf_range(0.0, 10.0);
}

void FoodPellet2D::setup(const FoodItem& item) {
    food_id = item.id;
    setPosition(QPointF(item.px, item.py));
    _base_height = item.py;
    food_value = item.val;
    pellet_type = item.type;
    struct Look {
        const char* file;
        double scale;
    };
    static const Look looks[] = {
        {"food_plankton.svg", 0.85}, {"food_shrimp.svg", 1.0}, {"food_algae.svg", 1.25}};
    if (pellet_type >= 0 && pellet_type <= 2) { // other types keep the picture they had
        const Look& look = looks[pellet_type];
        _picture = QUrl(QStringLiteral("qrc:/assets/fish/") + QLatin1String(look.file));
        _sprite_scale = look.scale;
    }
    Q_EMIT appearance_changed();
}

void FoodPellet2D::process(double dt) {
    _float_timer += 3.0 * dt;
    // The offset is added to the stored base height, not the current y, so it does not build up.
    // The height stays within 3.5 of the base.
    setY(_base_height + 3.5 * std::sin(_float_timer));
}

} // namespace gw
