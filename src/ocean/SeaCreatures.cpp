/*
 * Places starfish once, and poses turtles and jellies from an absolute time. The builders store
 * fixed parameters per swimmer; animate derives positions, headings and pulses from t and refills
 * the swimmer batches, so skipped or repeated frames cause no drift. Both swimmer builders end
 * with animate(0.0), which fills the batches before the first frame and also returns swimmers
 * built earlier to time zero.
 */
#include "ocean/SeaCreatures.h"

#include "core/Rng.h"

#include <cmath>

namespace gw {

using world_tools::prop_data;
using world_tools::trs;

namespace {
constexpr Rgba STAR_COLOURS[5] = {{1.0f, 0.45f, 0.12f},
                                  {1.0f, 0.25f, 0.55f},
                                  {1.0f, 0.82f, 0.12f},
                                  {0.16f, 0.86f, 0.78f},
                                  {0.76f, 0.34f, 0.96f}};
constexpr Rgba JELLY_COLOURS[4] = {
    {1.0f, 0.45f, 0.85f}, {0.6f, 0.5f, 1.0f}, {0.3f, 0.95f, 0.9f}, {1.0f, 0.7f, 0.4f}};
// A row's six values fill the first Turtle fields in order, so the columns must follow the struct.
// Raising TURTLES without adding rows still compiles and leaves the extra rows zero.
constexpr double TURTLE_PATHS[SeaCreatures::TURTLES][6] = {{-38, -20, 8, 48, 26, 0.11},
                                                           {46, 22, 13, 42, 24, 0.09},
                                                           {0, -38, 4.5, 52, 22, 0.08},
                                                           {-75, 32, 17.5, 36, 20, 0.1},
                                                           {82, -28, 11, 38, 22, 0.1}};
constexpr Rgba SHELL{0.14f, 0.62f, 0.38f};
constexpr Rgba RIM{0.85f, 0.72f, 0.28f};
constexpr Rgba SKIN{0.32f, 0.78f, 0.44f};
constexpr Rgba EYE{0.03f, 0.03f, 0.06f};
constexpr Rgba STAR_GLOW{0.15f, 0.15f, 0.15f};

QVector3D v3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}
} // namespace

// The draws come from a shared stream, so changing STARFISH also changes what is drawn from the
// generator afterwards.
void SeaCreatures::build_starfish(Rng& rng) {
    _starfish.clear();
    for (int i = 0; i < STARFISH; ++i) {
        const double x = rng.randf_range(-145, 145);
        const double z = rng.randf_range(-82, 82);
        const auto s = static_cast<float>(rng.randf_range(0.85, 1.45));
        const double heading = rng.randf_range(0, TAU);
        const Rgba c = world_tools::pick(rng, STAR_COLOURS);
        // The glow is a faint grey added on top of the instance colour.
        _starfish.add(trs(v3(x, _height(x, z) + 0.18, z), v3(0, heading, 0), QVector3D(s, s, s)), c,
                      prop_data(0.45, STAR_GLOW, 1.0));
    }
}

void SeaCreatures::build_turtles() {
    _turtles.clear();
    for (int i = 0; i < TURTLES; ++i) {
        const auto& p = TURTLE_PATHS[i];
        // The step of 2.1 sets the turtles apart in phase, so they do not bob and flap in unison.
        _turtles.push_back({p[0], p[1], p[2], p[3], p[4], p[5], 2.1 * i, {}, 0.0, 0.0});
    }
    animate(0.0);
}

void SeaCreatures::build_jellies(Rng& rng) {
    _jellies.clear();
    for (int i = 0; i < JELLIES; ++i) {
        Jelly j;
        // Colours are taken in turn without a draw: i = 5 gets entry 1. The 4 must match the
        // table's length.
        j.colour = JELLY_COLOURS[i % 4];
        const double x = rng.randf_range(-140, 140);
        const double y = rng.randf_range(-6, 23);
        const double z = rng.randf_range(-78, 78);
        j.base = v3(x, y, z);
        j.phase = rng.randf_range(0, 10);
        _jellies.push_back(j);
    }
    animate(0.0);
}

void SeaCreatures::animate(double t) {
    _turtle_shells.clear();
    _turtle_parts.clear();
    for (Turtle& tu : _turtles) {
        const double th = t * tu.speed + tu.phase;
        tu.position = v3(tu.cx + tu.rx * std::cos(th), tu.cy + 1.1 * std::sin(0.9 * t + tu.phase),
                         tu.cz + tu.rz * std::sin(th));
        // Direction of travel along the ellipse, for positive speeds. Yaw turns +x towards -z,
        // hence the minus on dz below: at th = 0 the turtle moves along +z and its heading is -PI
        // / 2. The bob is left out, so the body stays level.
        const double dx = -tu.rx * std::sin(th);
        const double dz = tu.rz * std::cos(th);
        tu.heading = std::atan2(-dz, dx);
        tu.flap = 0.38 * std::sin(4.2 * t + tu.phase);

        const QMatrix4x4 root =
            trs(tu.position, v3(0, tu.heading, 0), QVector3D(1.45f, 1.45f, 1.45f));
        _turtle_shells.add(root * trs({}, {}, QVector3D(1.5f, 0.9f, 1.2f)), SHELL, prop_data(0.35));
        _turtle_parts.add(root * trs(v3(0, -0.05, 0), {}, v3(2.8, 0.35, 2.2)), RIM, prop_data(0.4));
        _turtle_parts.add(root * trs(v3(1.55, 0.18, 0), {}, v3(0.9, 0.7, 0.72)), SKIN,
                          prop_data(0.45));
        for (int s : {-1, 1}) {
            _turtle_parts.add(root * trs(v3(1.88, 0.32, 0.24 * s), {}, v3(0.16, 0.16, 0.16)), EYE,
                              prop_data(0.1));
        }
        for (int s : {-1, 1}) {
            // s = -1 is the left flipper, which turns by +flap.
            const QMatrix4x4 pivot =
                root * trs(v3(0.65, 0, 0.95 * s), v3(-s * tu.flap, 0, 0), QVector3D(1, 1, 1));
            // The flipper is offset from the pivot before the pivot turns, so it swings from the
            // shoulder and not about its own middle. The mirrored angles make both tips rise
            // together.
            _turtle_parts.add(
                pivot * trs(v3(0.1, 0, 0.75 * s), v3(0, 0.35 * s, 0), v3(0.85, 0.14, 1.6)), SKIN,
                prop_data(0.45));
        }
    }

    _jelly_bells.clear();
    _jelly_tentacles.clear();
    for (Jelly& j : _jellies) {
        // The three slightly different rates keep the drift from being a plain circle; the path
        // repeats after about 628 time units.
        j.position = j.base + v3(6 * std::sin(0.2 * t + j.phase), 0.8 * std::sin(0.6 * t + j.phase),
                                 6 * std::cos(0.17 * t + j.phase));
        const double p = std::sin(2.2 * t + j.phase);
        // The bell widens as it flattens: p = 1 gives 1.08, 0.88, 1.08 and p = -1 gives 0.92,
        // 1.12, 0.92.
        j.bell_scale = v3(1 + 0.08 * p, 1 - 0.12 * p, 1 + 0.08 * p);
        QMatrix4x4 bell;
        bell.translate(j.position);
        bell.scale(j.bell_scale);
        const Rgba c{j.colour.r, j.colour.g, j.colour.b, 0.5f};
        const QVector4D glow = prop_data(0.5, j.colour, 1.4);
        _jelly_bells.add(bell, c, glow);
        for (int k = 0; k < TENTACLES; ++k) {
            const double a = TAU * k / TENTACLES;
            // Multiplying by bell makes the tentacles follow the pulse: at p = 1 their ring radius
            // grows from 1.1 to 1.188.
            _jelly_tentacles.add(
                bell * trs(v3(1.1 * std::cos(a), -1.8, 1.1 * std::sin(a)), {}, QVector3D(1, 1, 1)),
                c, glow);
        }
    }
}

} // namespace gw
