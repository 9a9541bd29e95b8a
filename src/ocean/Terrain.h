#pragma once

#include "core/MathUtil.h"
#include "ocean/GradientNoise.h"

namespace gw {

// World frame in render units (render = 0.04 x game, game z is height).
namespace ocean {
constexpr double S = 0.04;
constexpr double ARENA_X = 152.0;
constexpr double ARENA_Z = 88.0;
constexpr double FLOOR_Y = -13.0;
constexpr double SURFACE_Y = 31.0;
} // namespace ocean

// The seabed: its height field with the rising walls, and the colours painted on it.
class Terrain {
public:
    Terrain();

    double terrain_h(double x, double z) const;
    Rgba seabed_colour(double x, double y, double z) const;

    const GradientNoise& terrain_noise() const { return _terrain_noise; }
    const GradientNoise& colour_noise() const { return _colour_noise; }

private:
    GradientNoise _terrain_noise;
    GradientNoise _colour_noise;
};

} // namespace gw
