/*
 * Scatters fixed pieces over the seabed by drawing positions, sizes and colours from one generator
 * and appending a matrix, a colour and material data per piece to instance batches. Things that
 * stand on the seabed take their height from the terrain and leave an anchor point there; shafts
 * and vents leave none. The random builders share the generator's stream, so their order and the
 * order of draws inside them decide the layout, and one extra draw shifts what follows.
 * build_rocks must run before build_landmarks, because it empties the sphere batch that both fill.
 */
#include "ocean/Scenery.h"

#include "core/Rng.h"
#include "ocean/Terrain.h"

#include <cmath>

namespace gw {

using world_tools::blade_xf;
using world_tools::pick;
using world_tools::prop_data;
using world_tools::trs;

namespace {
constexpr Rgba KELP[5] = {{0.04f, 0.56f, 0.22f},
                          {0.22f, 0.68f, 0.12f},
                          {0.02f, 0.46f, 0.34f},
                          {0.42f, 0.64f, 0.06f},
                          {0.06f, 0.54f, 0.42f}};
// One pick gives a coral site its main colour. Spires then blend in a second pick, while domes and
// tips keep the site's own hue, in places darkened or lightened.
constexpr Rgba CORAL[7] = {{0.96f, 0.14f, 0.46f}, {1.0f, 0.4f, 0.05f},  {0.58f, 0.14f, 0.92f},
                           {0.04f, 0.78f, 0.72f}, {1.0f, 0.76f, 0.08f}, {0.92f, 0.16f, 0.18f},
                           {0.25f, 0.38f, 1.0f}};
// Slate and moss greys. The palette's first values, (0.14, 0.22, 0.3) and its like, are light
// values: read as table colours they drew as black shapes in front of the fog, so these are the
// same colours as the screen shows them.
constexpr Rgba ROCK[4] = {
    {0.5f, 0.52f, 0.53f}, {0.47f, 0.52f, 0.46f}, {0.44f, 0.46f, 0.5f}, {0.54f, 0.5f, 0.44f}};
constexpr Rgba REEF[4] = {
    {0.96f, 0.18f, 0.48f}, {1.0f, 0.44f, 0.08f}, {0.06f, 0.78f, 0.72f}, {0.62f, 0.16f, 0.94f}};
// Reef cluster centres as fixed (x, z) pairs, so another seed changes the rocks around them but
// not where the clusters are. Their heights are looked up while the rocks are built.
constexpr float CLUSTERS[8][2] = {{-105, -45}, {85, 48},   {-38, 56}, {115, -48},
                                  {8, -18},    {-120, 22}, {128, 12}, {22, 62}};

constexpr Rgba WOOD{0.42f, 0.22f, 0.09f};
constexpr Rgba DARK_WOOD{0.24f, 0.12f, 0.05f};
constexpr Rgba SAIL{0.95f, 0.9f, 0.75f};
constexpr Rgba CHEST{0.55f, 0.32f, 0.12f};
constexpr Rgba LID_GOLD{1.0f, 0.8f, 0.2f};
constexpr Rgba COIN{1.0f, 0.85f, 0.2f};
constexpr Rgba SHELL_PINK{0.92f, 0.34f, 0.58f};
constexpr Rgba RIB{1.0f, 0.8f, 0.88f};
constexpr Rgba SHELL_PEARL{1.0f, 0.97f, 0.95f};
constexpr Rgba REEF_PEARL{0.78f, 0.98f, 0.94f};
constexpr Rgba STONE{0.66f, 0.74f, 0.72f};
constexpr Rgba ARCH{0.24f, 0.72f, 0.76f};
constexpr Rgba LINTEL{0.95f, 0.42f, 0.64f};

// The casts are required: brace initialisation rejects narrowing a double to a float when the
// value is not a compile-time constant.
QVector3D v3(double x, double y, double z) {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}
// Angles are in radians. Leaving out the last two arguments gives an unrotated piece at the mesh's
// own size.
QMatrix4x4 at(const QVector3D& p, const QVector3D& rot = {}, const QVector3D& s = {1, 1, 1}) {
    return trs(p, rot, s);
}
} // namespace

// Grid vertices and scattered pieces share this lookup, so a change to the terrain moves both
// together.
double Scenery::_h(double x, double z) const {
    return _terrain.terrain_h(x, z);
}

// Takes the ground point rather than the mesh origin, which the builders often sink or raise.
void Scenery::_anchor(double x, double y, double z) {
    _anchors.push_back(v3(x, y, z));
}

// Fills 106 by 68 vertices, one more per axis than there are cells, reaching from (-210, -135) to
// (210, 133). Assigning an empty grid first drops the old vertices, so the indices can count from
// zero again.
void Scenery::build_terrain() {
    _grid = {};
    const int nx = GRID_X + 1;
    const int nz = GRID_Z + 1;
    _grid.positions.reserve(static_cast<std::size_t>(nx * nz));
    for (int j = 0; j < nz; ++j) {
        for (int i = 0; i < nx; ++i) {
            const double x = GRID_X0 + CELL * i;
            const double z = GRID_Z0 + CELL * j;
            const double y = _h(x, z);
            _grid.positions.push_back(v3(x, y, z));
            _grid.colours.push_back(_terrain.seabed_colour(x, y, z));
            // The uv comes from the world position, so the mapping runs on across cells; one uv
            // unit covers about 33.3 world units.
            _grid.uv.emplace_back(static_cast<float>(0.03 * x), static_cast<float>(0.03 * z));
        }
    }
    for (int j = 0; j < GRID_Z; ++j) {
        for (int i = 0; i < GRID_X; ++i) {
            // Vertices were stored row by row along x, so a step in z is nx entries. Cell i = 2, j
            // = 1 gives p00 = 108, p10 = 109, p01 = 214 and p11 = 215.
            const auto p00 = static_cast<std::uint32_t>(j * nx + i);
            const auto p10 = p00 + 1;
            const auto p01 = p00 + static_cast<std::uint32_t>(nx);
            const auto p11 = p01 + 1;
            // Both triangles run the same way round, so they face the same side.
            _grid.indices.insert(_grid.indices.end(), {p00, p10, p11, p00, p11, p01});
        }
    }
}

// Spaces eight shafts 45 degrees apart and randomises just radius and lean. Positions are relative
// to the follow anchor, so the height of 7 is an offset from it and no terrain lookup is needed.
void Scenery::build_shafts(Rng& rng) {
    _shafts.clear();
    for (int i = 0; i < 8; ++i) {
        const double a = TAU * i / 8;
        const double r = rng.randf_range(16, 38);
        const double lean = rng.randf_range(-0.28, -0.08);
        _shafts.add(
            at(v3(r * std::cos(a), 7, r * std::sin(a)), v3(0, PI / 2 - a, lean), v3(12, 42, 1)),
            Rgba{1, 1, 1});
    }
}

// Plants 150 clumps. A blade samples the ground at its own offset, up to 1.2 units from the clump
// centre on either axis, so a clump follows a slope.
void Scenery::build_kelp(Rng& rng) {
    _kelp.clear();
    for (int c = 0; c < 150; ++c) {
        const double cx = rng.randf_range(-168, 168);
        const double cz = rng.randf_range(-102, 102);
        const Rgba clump = pick(rng, KELP);
        const auto blades = rng.randi_range(5, 8);
        for (std::int64_t b = 0; b < blades; ++b) {
            // Separate statements fix the order of the draws. C++ leaves the evaluation order of
            // function arguments open, so several draws inside one call could give different
            // layouts on different compilers.
            const double x = cx + rng.randf_range(-1.2, 1.2);
            const double z = cz + rng.randf_range(-1.2, 1.2);
            const double h = rng.randf_range(6, 18);
            const double heading = rng.randf_range(0, TAU);
            const double lean = rng.randf_range(0.45, 1.0);
            const double w = rng.randf_range(0.9, 1.7);
            // The root sits 0.3 below the ground so that the blade does not float, and the anchor
            // adds this back: ground at 2.0 gives a root at 1.7 and an anchor at 2.0.
            const double y = _h(x, z) - 0.3;
            _anchor(x, y + 0.3, z);
            _kelp.add(blade_xf(v3(x, y, z), heading, lean, v3(w, h, 1)),
                      blend(clump, pick(rng, KELP), 0.3), prop_data(0.7));
        }
    }
}

void Scenery::build_corals(Rng& rng) {
    _coral_spires.clear();
    _coral_domes.clear();
    _coral_tips.clear();
    const QVector4D mat = prop_data(0.48);
    for (int site = 0; site < 220; ++site) {
        const double cx = rng.randf_range(-172, 172);
        const double cz = rng.randf_range(-104, 104);
        const Rgba colour = pick(rng, CORAL);
        // The three kinds consume different numbers of draws, so altering the draws of one kind
        // also moves the sites after it.
        const std::uint32_t kind = rng.next_u32() % 3;
        if (kind == 0) {
            const auto n = rng.randi_range(5, 9);
            for (std::int64_t k = 0; k < n; ++k) {
                const double px = cx + rng.randf_range(-2.5, 2.5);
                const double pz = cz + rng.randf_range(-2.5, 2.5);
                const double height = rng.randf_range(1.5, 6);
                const double w = rng.randf_range(0.8, 1.6);
                const double heading = rng.randf_range(0, TAU);
                const double lean = rng.randf_range(0, 0.35);
                const double ground = _h(px, pz);
                _anchor(px, ground, pz);
                _coral_spires.add(
                    blade_xf(v3(px, ground - 0.2, pz), heading, lean, v3(w, height, w)),
                    blend(colour, pick(rng, CORAL), 0.25), mat);
            }
        } else if (kind == 1) {
            const double r = rng.randf_range(1.3, 3.4);
            const double turn = rng.randf_range(0, TAU);
            // Squash changes the height alone: r = 2 with squash 0.6 scales the dome by 2, 1.2 and
            // 2, so its footprint stays round.
            const double squash = rng.randf_range(0.6, 1.1);
            const double ground = _h(cx, cz);
            _anchor(cx, ground, cz);
            _coral_domes.add(at(v3(cx, ground - 0.1, cz), v3(0, turn, 0), v3(r, r * squash, r)),
                             colour, mat);
        } else {
            // One ground height serves the base and both rings of tips, which keeps the coral in
            // one piece on a slope.
            const double ground = _h(cx, cz);
            _anchor(cx, ground, cz);
            const double turn = rng.randf_range(0, TAU);
            _coral_domes.add(at(v3(cx, ground - 0.1, cz), v3(0, turn, 0), v3(1.05, 0.65, 1.05)),
                             darken(colour, 0.32), mat);
            for (int k = 0; k < 12; ++k) {
                // Tips stand 30 degrees apart, and the heading turns with a, so the lean is the
                // same relative to the centre all the way round.
                const double a = TAU * k / 12;
                const double height = rng.randf_range(1.6, 3.2);
                _coral_tips.add(
                    blade_xf(v3(cx + 0.9 * std::cos(a), ground - 0.1, cz + 0.9 * std::sin(a)),
                             PI / 2 - a, 0.6, v3(1, height, 1)),
                    colour, mat);
            }
            for (int k = 0; k < 6; ++k) {
                // The offset of 0.3 rad, about 17 degrees, puts the six inner tips in the gaps
                // between outer ones, such as those at 0 and 30 degrees.
                const double a = TAU * k / 6 + 0.3;
                const double height = rng.randf_range(1.1, 2.0);
                _coral_tips.add(
                    blade_xf(v3(cx + 0.45 * std::cos(a), ground - 0.05, cz + 0.45 * std::sin(a)),
                             PI / 2 - a, 0.35, v3(0.85, height, 0.85)),
                    lighten(colour, 0.12), mat);
            }
        }
    }
}

void Scenery::build_rocks(Rng& rng) {
    _rocks.clear();
    _cluster_rocks.clear();
    _cluster_spires.clear();
    _spheres.clear();
    for (int i = 0; i < 140; ++i) {
        const double x = rng.randf_range(-175, 175);
        const double z = rng.randf_range(-105, 105);
        const double sx = rng.randf_range(1.5, 6);
        const double sy = rng.randf_range(1, 3.5);
        const double sz = rng.randf_range(1.5, 6);
        const double turn = rng.randf_range(0, TAU);
        const Rgba c = pick(rng, ROCK);
        const double ground = _h(x, z);
        _anchor(x, ground, z);
        // The lift grows with sy, so low and tall rocks are bedded in the same proportion: sy = 3
        // raises the origin by 0.6.
        _rocks.add(at(v3(x, ground + 0.2 * sy, z), v3(0, turn, 0), v3(sx, sy, sz)), c,
                   prop_data(0.9));
    }
    for (const auto& centre : CLUSTERS) {
        const double cx = centre[0];
        const double cz = centre[1];
        const auto n = rng.randi_range(5, 7);
        for (std::int64_t k = 0; k < n; ++k) {
            // Rocks are spread evenly round the centre, then jittered. With seven rocks the
            // spacing is about 0.9 rad and two jitters close it by at most 0.5, so neighbours
            // cannot swap places.
            const double a = TAU * static_cast<double>(k) / static_cast<double>(n) +
                             rng.randf_range(-0.25, 0.25);
            const double dist = rng.randf_range(2.6, 4.4);
            const double sx = rng.randf_range(1.4, 2.5);
            const double sy = rng.randf_range(1.1, 2.2);
            const double sz = rng.randf_range(1.4, 2.5);
            const double turn = rng.randf_range(0, TAU);
            const Rgba c = pick(rng, ROCK);
            const double x = cx + dist * std::cos(a);
            const double z = cz + dist * std::sin(a);
            const double ground = _h(x, z);
            _anchor(x, ground, z);
            _cluster_rocks.add(at(v3(x, ground + 0.25 * sy, z), v3(0, turn, 0), v3(sx, sy, sz)), c,
                               prop_data(0.88));
            // Every second rock carries a spire, so five rocks get three. Its base lies 0.15 * sy
            // above the rock's origin and rises with the rock's height.
            if (k % 2 == 0) {
                const double height = rng.randf_range(1.8, 3.6);
                const double heading = rng.randf_range(0, TAU);
                const double lean = rng.randf_range(0.05, 0.3);
                _cluster_spires.add(
                    blade_xf(v3(x, ground + 0.4 * sy, z), heading, lean, v3(0.9, height, 0.9)),
                    pick(rng, REEF), prop_data(0.5));
            }
        }
        // The glowing pearl goes in the middle, which the rock origins leave clear by at least 2.6
        // units.
        const double ground = _h(cx, cz);
        _anchor(cx, ground, cz);
        _spheres.add(at(v3(cx, ground + 0.7, cz), {}, v3(0.9, 0.9, 0.9)), REEF_PEARL,
                     prop_data(0.2, REEF_PEARL, 1.1));
    }
}

// Positions are written by hand; random draws affect just the coins and the yaw of the fallen
// columns. Wreck, chest, shell and arch take one ground height each, so their parts stay aligned
// on uneven seabed.
void Scenery::build_landmarks(Rng& rng) {
    _boxes.clear();
    _masts.clear();
    _columns.clear();
    _fallen.clear();
    _bowls.clear();
    _sails.clear();
    _lights.clear();
    // Pearls of the reef clusters are already in the sphere batch; keep them.
    auto box = [this](const QMatrix4x4& root, const QVector3D& size, const QVector3D& pos,
                      const QVector3D& rot, const Rgba& c, double rough, double glow = 0.0) {
        // Size scales the unit box first, then the piece is turned and moved inside root's frame,
        // so callers give local coordinates.
        _boxes.add(root * at(pos, rot, size), c, prop_data(rough, c, glow));
    };
    // Identity, for pieces whose positions are already in world space.
    const QMatrix4x4 world;

    // Shipwreck.
    {
        const double gy = _h(-86, -30);
        _anchor(-86, gy, -30);
        const QMatrix4x4 root = at(v3(-86, gy + 0.5, -30), v3(0, 0.5, 0));
        box(root, v3(20, 3.5, 8), v3(0, 1.7, 0), {}, WOOD, 0.9);
        box(root, v3(7, 3, 7), v3(13, 1.4, 0), {}, WOOD, 0.9);
        box(root, v3(17, 0.5, 7.2), v3(0, 3.6, 0), {}, DARK_WOOD, 0.9);
        for (int i = 0; i < 6; ++i) {
            // The six beams are centred from x = -7.5 to 7.5, within the 20-unit hull.
            box(root, v3(0.4, 0.3, 7.4), v3(-7.5 + 3 * i, 3.95, 0), {}, WOOD, 0.9);
        }
        for (const QVector3D p : {v3(-4, 5, 8), v3(3.5, 5, -8)}) {
            // The quarter turn about x lays the mast's 15-unit length down along the wreck's z
            // axis.
            _masts.add(root * at(p, v3(PI / 2, 0, 0.2), v3(1, 15, 1)), DARK_WOOD, prop_data(0.9));
        }
        _sails.add(root * at(v3(-14, 0.6, 5), v3(-PI / 2, 0, 0.4), v3(8, 9, 1)), SAIL,
                   prop_data(0.9));
    }
    // Treasure chest.
    {
        const double gy = _h(-68, -21);
        _anchor(-68, gy, -21);
        // Half the body's height of 1.6 is 0.8, so the chest's underside rests at ground level.
        const QMatrix4x4 root = at(v3(-68, gy + 0.8, -21));
        box(root, v3(3.4, 1.6, 2.4), {}, {}, CHEST, 0.8);
        box(root, v3(3.5, 0.5, 2.5), v3(0, 1, 0), {}, LID_GOLD, 0.3, 1.0);
        for (int i = 0; i < 10; ++i) {
            const double x = rng.randf_range(-3.5, 3.5);
            const double z = rng.randf_range(-3, 3);
            _spheres.add(root * at(v3(x, -0.5, z), {}, v3(0.4, 0.4, 0.4)), COIN,
                         prop_data(0.3, COIN, 1.2));
        }
        // Lights hold a plain position and no matrix, so the local point is mapped to the world
        // here, 3.8 above the ground.
        _lights.push_back({root.map(v3(0, 3, 0)), {1.0f, 0.85f, 0.4f}, 1.6, 12});
    }
    // Giant shell.
    {
        const double gy = _h(98, 36);
        _anchor(98, gy, 36);
        const QMatrix4x4 root = at(v3(98, gy + 0.2, 36));
        // The two scales multiply to 6, 4.2 and 6, and the half turn about x turns the bowl over.
        _bowls.add(root * at(v3(0, 2.6, 0), v3(PI, 0, 0), v3(1, 0.7, 1)) * at({}, {}, v3(6, 6, 6)),
                   SHELL_PINK, prop_data(0.4));
        for (int i = 0; i < 9; ++i) {
            const double a = TAU * i / 9;
            // Yaw PI / 2 - a points the rib's long z side away from the centre, so its 5 units
            // cover radii 0.9 to 5.9.
            box(root, v3(0.5, 0.4, 5), v3(3.4 * std::cos(a), 2.8, 3.4 * std::sin(a)),
                v3(0, PI / 2 - a, 0), RIB, 0.5);
        }
        _spheres.add(root * at(v3(0, 1.8, 0), {}, v3(1.7, 1.7, 1.7)), SHELL_PEARL,
                     prop_data(0.1, SHELL_PEARL, 1.4));
        _lights.push_back({root.map(v3(0, 5, 0)), {1.0f, 0.85f, 0.95f}, 2.0, 16});
    }
    // Ruins.
    for (int i = 0; i < 7; ++i) {
        const double x = 18 + 5.5 * i;
        const double z = -56 + 4 * (i % 3);
        // Tall and broken columns alternate while z cycles through three rows: i = 4 stands at x =
        // 40, z = -52 and is 7 high.
        const double height = i % 2 == 0 ? 7.0 : 3.5;
        const double gy = _h(x, z);
        _anchor(x, gy, z);
        _columns.add(at(v3(x, gy + height / 2 - 0.3, z), {}, v3(1, height, 1)), STONE,
                     prop_data(0.85));
        if (i % 2 == 0) {
            // A tall column is sunk by 0.3 and ends at gy + 6.7; the cap spans gy + 6.55 to gy +
            // 7.45 and so covers the joint.
            box(world, v3(3.2, 0.9, 3.2), v3(x, gy + 7, z), {}, STONE, 0.85);
        }
    }
    for (int i = 0; i < 3; ++i) {
        const double x = 20 + 11 * i;
        const double z = -46 + 2 * i;
        const double gy = _h(x, -46);
        _anchor(x, gy, z);
        const double turn = rng.randf_range(0, TAU);
        _fallen.add(at(v3(x, gy + 1.1, z), v3(0, turn, PI / 2), v3(1, 8, 1)), STONE,
                    prop_data(0.85));
    }
    // Arch.
    {
        const double y0 = _h(-92, 48);
        _anchor(-92, y0, 48);
        // The opposite tilts lean the pillar tops towards each other, and the 14.5-unit lintel is
        // wide enough to cover both.
        box(world, v3(2.8, 12, 2.8), v3(-98, y0 + 5.5, 48), v3(0, 0, -0.15), ARCH, 0.75);
        box(world, v3(2.8, 12, 2.8), v3(-86, y0 + 5.5, 48), v3(0, 0, 0.15), ARCH, 0.75);
        box(world, v3(14.5, 2.4, 3.4), v3(-92, y0 + 11.5, 48), {}, LINTEL, 0.55);
    }
}

void Scenery::build_vents(Rng& rng) {
    _vents.clear();
    for (int i = 0; i < 14; ++i) {
        const double x = rng.randf_range(-140, 140);
        const double z = rng.randf_range(-78, 78);
        // Vents are bare points half a unit above the ground, with no instance or anchor.
        _vents.push_back(v3(x, _h(x, z) + 0.5, z));
    }
}

} // namespace gw
