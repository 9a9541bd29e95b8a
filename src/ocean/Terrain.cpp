/*
 * Derives the seabed's height and colour from two noise fields built with constant arguments. The
 * caller passes the height to seabed_colour as y, since it is not looked up there.
 */
#include "ocean/Terrain.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
constexpr Rgba SAND{0.26f, 0.36f, 0.35f};
constexpr Rgba DEEP_SAND{0.13f, 0.27f, 0.38f};
constexpr Rgba ROCK{0.1f, 0.19f, 0.31f};
constexpr Rgba MOSS{0.11f, 0.33f, 0.3f};
constexpr Rgba PURPLE_TINT{0.24f, 0.13f, 0.33f};
constexpr Rgba GREEN_TINT{0.17f, 0.25f, 0.23f};
} // namespace

Terrain::Terrain()
    : _terrain_noise(11, 0.045, 3)
    , _colour_noise(5, 0.09, 5) {}

double Terrain::terrain_h(double x, double z) const {
    const double n = 0.5 * _terrain_noise.sample(x, z) + 0.5;
    double h = ocean::FLOOR_Y + 2.5 * n;
    // Taking the larger ramp keeps the corners from adding two walls together. With n = 0.5 the
    // floor lies at -11.75, and a full wall adds 31, giving 19.25.
    const double wall =
        std::max(smoothstep(149.0, 166.0, std::abs(x)), smoothstep(85.0, 98.0, std::abs(z)));
    h += wall * (26.0 + 10.0 * n);
    return h;
}

Rgba Terrain::seabed_colour(double x, double y, double z) const {
    const double n = 0.5 * _colour_noise.sample(x, z) + 0.5;
    Rgba c = blend(SAND, DEEP_SAND, n);
    const double g = std::clamp((y - ocean::FLOOR_Y) / 24.0, 0.0, 1.0);
    c = blend(c, blend(ROCK, MOSS, n), smoothstep(0.1, 0.45, g));
    const Rgba tint = n > 0.62 ? PURPLE_TINT : GREEN_TINT;
    c = blend(c, tint, smoothstep(0.55, 0.78, n) * smoothstep(0.3, 0.6, g));
    return c;
}

} // namespace gw
