/*
 * Builds a seeded permutation table and turns it into smooth 2D noise. The configure step must
 * fill the table before the other two methods can read it. The sample method sums scaled calls to
 * simplex, which picks a gradient for each corner of the triangle around a point. Apart from
 * configure, nothing changes the state, so equal seeds and settings give equal values.
 */
#include "ocean/GradientNoise.h"

#include "core/Rng.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace gw {

namespace {

// Twelve gradient directions spread evenly around the circle.
constexpr double GRAD[12][2] = {{1.0, 0.0},  {0.866025, 0.5},   {0.5, 0.866025},
                                {0.0, 1.0},  {-0.5, 0.866025},  {-0.866025, 0.5},
                                {-1.0, 0.0}, {-0.866025, -0.5}, {-0.5, -0.866025},
                                {0.0, -1.0}, {0.5, -0.866025},  {0.866025, -0.5}};

constexpr double F2 = 0.36602540378443865; // (sqrt(3) - 1) / 2
constexpr double G2 = 0.21132486540518713; // (3 - sqrt(3)) / 6

} // namespace

// At least one octave is kept, because sample divides by the summed amplitudes and zero octaves
// would divide by zero.
void GradientNoise::configure(std::uint64_t seed, double frequency, int octaves) {
    _frequency = frequency;
    _octaves = std::max(1, octaves);
    std::array<std::uint8_t, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    Rng rng(seed);
    // Fisher-Yates with our own generator, so the table is the same everywhere.
    for (std::uint32_t i = 255; i > 0; --i) {
        const std::uint32_t j = rng.bounded(i + 1);
        std::swap(p[i], p[j]);
    }
    // The table is laid out twice so lookups need no second mask: the largest index in simplex is
    // 255 + 1 + 255 = 511.
    for (int i = 0; i < 512; ++i) {
        _perm[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i & 255)];
    }
}

double GradientNoise::simplex(double x, double y) const {
    // Skewing turns the triangle grid into unit squares, so floor finds the cell. For (0.6, 0.2),
    // s is about 0.293, the cell is (0, 0), and x0 > y0 makes (1, 0) the middle corner.
    const double s = (x + y) * F2;
    const double fi = std::floor(x + s);
    const double fj = std::floor(y + s);
    const double t = (fi + fj) * G2;
    const double x0 = x - (fi - t);
    const double y0 = y - (fj - t);
    const int i1 = x0 > y0 ? 1 : 0;
    const int j1 = 1 - i1;
    const double x1 = x0 - i1 + G2;
    const double y1 = y0 - j1 + G2;
    const double x2 = x0 - 1.0 + 2.0 * G2;
    const double y2 = y0 - 1.0 + 2.0 * G2;
    // Masking wraps negative cells too (-1 becomes 255), so the table lookups repeat every 256
    // cells.
    const int ii = static_cast<int>(static_cast<long long>(fi) & 255);
    const int jj = static_cast<int>(static_cast<long long>(fj) & 255);

    auto corner = [this](int gi, double dx, double dy) {
        // A corner fades to nothing at distance sqrt(0.5); the fourth power of r keeps that fade
        // smooth across triangle edges.
        double r = 0.5 - dx * dx - dy * dy;
        if (r <= 0.0) {
            return 0.0;
        }
        const auto& g = GRAD[_perm[static_cast<std::size_t>(gi)] % 12];
        r *= r;
        return r * r * (g[0] * dx + g[1] * dy);
    };
    const int g0 = _perm[static_cast<std::size_t>(ii + _perm[static_cast<std::size_t>(jj)])];
    const int g1 =
        _perm[static_cast<std::size_t>(ii + i1 + _perm[static_cast<std::size_t>(jj + j1)])];
    const int g2 =
        _perm[static_cast<std::size_t>(ii + 1 + _perm[static_cast<std::size_t>(jj + 1)])];
    const double n = corner(g0, x0, y0) + corner(g1, x1, y1) + corner(g2, x2, y2);
    // 70 maps the kernel sum's extremes to about +-1; the clamp covers the remainder.
    return std::clamp(70.0 * n, -1.0, 1.0);
}

double GradientNoise::sample(double x, double y) const {
    double sum = 0.0;
    double norm = 0.0;
    double amp = 1.0;
    double f = _frequency;
    for (int o = 0; o < _octaves; ++o) {
        // Each octave reads a shifted region, so octaves do not line up at the origin.
        sum += amp * simplex(x * f + 31.7 * o, y * f - 17.3 * o);
        norm += amp;
        amp *= 0.5;
        f *= 2.0;
    }
    // Three octaves have norm 1.75, so dividing keeps the range independent of the octave count.
    return std::clamp(sum / norm, -1.0, 1.0);
}

} // namespace gw
