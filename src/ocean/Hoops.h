#pragma once

#include "core/MathUtil.h"

#include <QMatrix4x4>
#include <QVector3D>
#include <array>
#include <limits>

namespace gw {

// Eight glowing bubble hoops that bob, turn, and flash gold when the player swims through.
class Hoops {
public:
    static constexpr int COUNT = 8;
    static constexpr double REACH = 3.8;
    static constexpr double COOLDOWN_S = 8.0;
    static constexpr double POP_UP_S = 0.22;
    static constexpr double POP_DOWN_S = 0.35;

    static constexpr Rgba CYAN{0.25f, 0.95f, 1.0f};
    static constexpr Rgba CYAN_EMISSION{0.2f, 0.88f, 1.0f};
    static constexpr Rgba GOLD{1.0f, 0.92f, 0.25f};
    static constexpr Rgba GOLD_EMISSION{1.0f, 0.85f, 0.2f};

    struct Material {
        Rgba colour = CYAN;
        Rgba emission = CYAN_EMISSION;
        double energy = 1.4;
        double roughness = 0.2;
    };

    struct Hoop {
        QVector3D place;
        Material mat;
        double base_y = 0.0;
        double phase = 0.0;
        double cooldown = 0.0;
        double passed_at = -std::numeric_limits<double>::infinity();
        double scale = 1.0;
    };

    Hoops();

    // Cooldowns, turning, bobbing and the flash after a pass.
    void animate(double t, double frame_dt);
    // True when the position has just passed a ready hoop; at most one hoop per call.
    bool check_ring_pass(const QVector3D& pos, double t);

    QVector3D centre(int i, double t) const;
    QMatrix4x4 transform(int i) const;
    const std::array<Hoop, COUNT>& hoops() const { return _hoops; }
    std::array<Hoop, COUNT>& hoops() { return _hoops; }

private:
    std::array<Hoop, COUNT> _hoops;
    double _t = 0.0;
};

} // namespace gw
