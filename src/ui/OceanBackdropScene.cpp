/*
 * Simulates the ocean and turns it into a flat list of coloured triangles. The constructor
 * scatters bubbles and fish from a seed, process() moves them and the sway clock, and build()
 * reads that state without changing it. Positions are kept as fractions of the width and height
 * and become pixels in build(), so a resize needs no change to the state, while sizes such as
 * radii are in pixels. Triangles are appended from back to front, so the order of the blocks in
 * build() decides what covers what.
 */
#include "ui/OceanBackdropScene.h"

#include "core/Rng.h"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

constexpr Rgba WATER_TOP{0.06f, 0.56f, 0.88f};
constexpr Rgba WATER_MIDDLE{0.03f, 0.31f, 0.62f};
constexpr Rgba WATER_BOTTOM{0.02f, 0.14f, 0.34f};
constexpr Rgba SHAFT{0.45f, 0.9f, 1.0f, 0.07f};
constexpr Rgba HILLS{0.05f, 0.24f, 0.44f};
constexpr Rgba SAND{0.11f, 0.38f, 0.5f};
constexpr Rgba KELP_EVEN{0.1f, 0.72f, 0.42f, 0.85f};
constexpr Rgba KELP_ODD{0.18f, 0.82f, 0.52f, 0.82f};
constexpr Rgba CORAL_HIGHLIGHT{1.0f, 1.0f, 1.0f, 0.18f};
constexpr Rgba EYE{1.0f, 1.0f, 1.0f};
constexpr Rgba PUPIL{0.05f, 0.08f, 0.16f};
constexpr Rgba BUBBLE_FILL{0.55f, 0.92f, 1.0f, 0.14f};
constexpr Rgba BUBBLE_RING{0.82f, 0.98f, 1.0f, 0.48f};
constexpr Rgba BUBBLE_SHINE{1.0f, 1.0f, 1.0f, 0.72f};

// Matched to the fish by index in the constructor, so a change of FISH_COUNT needs a matching
// change here.
constexpr Rgba FISH_COLOURS[OceanBackdropScene::FISH_COUNT] = {
    {1.0f, 0.52f, 0.16f, 0.85f}, {1.0f, 0.85f, 0.22f, 0.85f},  {0.28f, 0.88f, 1.0f, 0.85f},
    {1.0f, 0.42f, 0.72f, 0.85f}, {0.45f, 0.96f, 0.58f, 0.85f}, {0.75f, 0.45f, 1.0f, 0.85f}};

// x is a fraction of the scene's width, radius is in pixels.
struct Coral {
    double x, radius;
    Rgba colour;
};
constexpr Coral CORALS[5] = {{0.08, 32, {1.0f, 0.34f, 0.58f, 0.9f}},
                             {0.22, 26, {1.0f, 0.62f, 0.16f, 0.9f}},
                             {0.46, 24, {0.68f, 0.36f, 0.98f, 0.85f}},
                             {0.76, 30, {0.16f, 0.86f, 0.78f, 0.9f}},
                             {0.92, 34, {1.0f, 0.42f, 0.48f, 0.9f}}};

// Appends triangles; colours go in premultiplied, as the scene graph blends them.
class Painter {
public:
    explicit Painter(std::vector<OceanBackdropScene::Vertex>& out)
        : _out(out) {}

    void triangle(double x0, double y0, double x1, double y1, double x2, double y2, const Rgba& c) {
        const auto v = pack(c);
        put(x0, y0, v);
        put(x1, y1, v);
        put(x2, y2, v);
    }
    // Corners must follow the outline in order, because the split runs along the diagonal from the
    // first to the third.
    void quad(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
              double y3, const Rgba& c) {
        triangle(x0, y0, x1, y1, x2, y2, c);
        triangle(x0, y0, x2, y2, x3, y3, c);
    }
    // A disc with a one-pixel soft rim, so its edge is smooth without multisampling.
    void disc(double cx, double cy, double r, const Rgba& c) {
        if (r <= 0.0) {
            return;
        }
        // Segments grow with the radius within limits: radius 5 would give 6 and gets 12, radius
        // 19 gets 23, and radius 34 would give 41 and gets 40.
        const int n = std::clamp(static_cast<int>(std::lround(r * 1.2)), 12, 40);
        const auto solid = pack(c);
        const auto clear = pack({c.r, c.g, c.b, 0.0f});
        const double inner = std::max(0.0, r - 0.5);
        const double outer = r + 0.5;
        // Cosine and sine of the previous segment's end, starting at angle 0. Each step adds nine
        // vertices: one solid wedge from the centre and two triangles for the rim that fades from
        // solid to clear.
        double pc = 1.0, ps = 0.0;
        for (int i = 1; i <= n; ++i) {
            const double a = TAU * i / n;
            const double cc = std::cos(a), ss = std::sin(a);
            put(cx, cy, solid);
            put(cx + inner * pc, cy + inner * ps, solid);
            put(cx + inner * cc, cy + inner * ss, solid);
            put(cx + inner * pc, cy + inner * ps, solid);
            put(cx + outer * pc, cy + outer * ps, clear);
            put(cx + outer * cc, cy + outer * ss, clear);
            put(cx + inner * pc, cy + inner * ps, solid);
            put(cx + outer * cc, cy + outer * ss, clear);
            put(cx + inner * cc, cy + inner * ss, solid);
            pc = cc;
            ps = ss;
        }
    }
    // A ring of the given width drawn as straight segments.
    void ring(double cx, double cy, double r, double width, int segments, const Rgba& c) {
        // The width straddles r, and the max keeps a wide ring on a small radius from getting a
        // negative inner edge.
        const double ri = std::max(0.0, r - width / 2), ro = r + width / 2;
        double pc = 1.0, ps = 0.0;
        for (int i = 1; i <= segments; ++i) {
            const double a = TAU * i / segments;
            const double cc = std::cos(a), ss = std::sin(a);
            quad(cx + ri * pc, cy + ri * ps, cx + ro * pc, cy + ro * ps, cx + ro * cc, cy + ro * ss,
                 cx + ri * cc, cy + ri * ss, c);
            pc = cc;
            ps = ss;
        }
    }

private:
    struct Packed {
        unsigned char r, g, b, a;
    };
    static unsigned char byte(double v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
    // Multiplies before rounding to bytes: white with alpha 0.72 becomes 184 in all four channels.
    // Passing plain colours here is required, or alpha would be applied twice.
    static Packed pack(const Rgba& c) {
        return {byte(c.r * c.a), byte(c.g * c.a), byte(c.b * c.a), byte(c.a)};
    }
    void put(double x, double y, Packed c) {
        _out.push_back({static_cast<float>(x), static_cast<float>(y), c.r, c.g, c.b, c.a});
    }
    std::vector<OceanBackdropScene::Vertex>& _out;
};

} // namespace

OceanBackdropScene::OceanBackdropScene(std::uint64_t seed) {
    // All random values come from this one generator in sequence, so adding or reordering a draw
    // changes every value drawn after it.
    Rng rng(seed);
    _bubbles.resize(BUBBLE_COUNT);
    for (Bubble& b : _bubbles) {
        b.nx = rng.randf_range(0.0, 1.0);
        b.ny = rng.randf_range(0.0, 1.0);
        b.r = rng.randf_range(5.0, 19.0);
        b.spd = rng.randf_range(0.035, 0.095);
        b.ph = rng.randf_range(0.0, TAU);
    }
    _fish.resize(FISH_COUNT);
    for (int i = 0; i < FISH_COUNT; ++i) {
        Fish& f = _fish[static_cast<std::size_t>(i)];
        f.nx = rng.randf_range(0.0, 1.0);
        f.ny = rng.randf_range(0.14, 0.76);
        f.sz = rng.randf_range(16.0, 28.0);
        // Even fish swim right and odd ones left. The sign stays in the speed, where process()
        // uses it for movement and build() for the facing.
        f.spd = rng.randf_range(0.028, 0.062) * (i % 2 == 0 ? 1.0 : -1.0);
        f.ph = rng.randf_range(0.0, TAU);
        f.colour = FISH_COLOURS[i];
    }
}

void OceanBackdropScene::process(double dt) {
    dt = std::max(0.0, dt);
    // A long frame advances the sway by no more than the cap, so swaying shapes do not leap, while
    // the drift below uses the whole dt.
    _clock += std::min(dt, SWAY_STEP_CAP);
    for (Bubble& b : _bubbles) {
        b.ny -= b.spd * dt;
        // Wraps outside the visible range so the jump is not seen: at a height of 720 the margin
        // is 43 pixels, more than the largest bubble radius of 19. The overshoot is discarded, so
        // even a huge dt leaves the bubble at the edge.
        if (b.ny < -0.06) {
            b.ny = 1.06;
        }
    }
    for (Fish& f : _fish) {
        f.nx += f.spd * dt;
        if (f.nx > 1.08) {
            f.nx = -0.08;
        } else if (f.nx < -0.08) {
            f.nx = 1.08;
        }
    }
}

OceanBackdropScene::Layers OceanBackdropScene::build(double w, double h,
                                                     std::vector<Vertex>& out) const {
    // Clearing keeps the vector's capacity, so rebuilding each frame can reuse its memory. It
    // comes before the size check so that a tiny scene leaves no old triangles behind.
    out.clear();
    Layers layers;
    if (w <= 1.0 || h <= 1.0) {
        return layers;
    }
    Painter p(out);
    const double t = _clock;

    for (int i = 0; i < 14; ++i) {
        const double u = i / 14.0;
        const Rgba c = u < 0.5 ? blend(WATER_TOP, WATER_MIDDLE, 2 * u)
                               : blend(WATER_MIDDLE, WATER_BOTTOM, 2 * (u - 0.5));
        // Each band reaches 2 pixels into the next, which paints over the overlap; this hides
        // seams where edges fall between pixels.
        const double y0 = i / 14.0 * h, y1 = (i + 1) / 14.0 * h + 2;
        p.quad(0, y0, w, y0, w, y1, 0, y1, c);
    }
    // Each end is a running vertex count, so a layer spans from the previous end to its own. The
    // water's 14 quads of 6 vertices give 84, and the 5 shafts bring the next end to 114.
    layers.end[0] = out.size();

    for (int k = 0; k < 5; ++k) {
        // Each shaft sways sideways by up to 26 pixels and widens from 76 pixels at the top to 240
        // at its foot.
        const double x0 = w * (0.12 + 0.19 * k) + std::sin(0.6 * t + 1.3 * k) * 26;
        p.quad(x0 - 38, 0, x0 + 38, 0, x0 + 130, 0.88 * h, x0 - 110, 0.88 * h, SHAFT);
    }
    layers.end[1] = out.size();

    // Hills and sand: outlines over the bottom edge, filled down to it.
    auto ground = [&](auto height, const Rgba& c) {
        double px = 0, py = height(0);
        for (int s = 1; s <= 16; ++s) {
            const double x = s / 16.0 * w, y = height(s);
            p.quad(px, py, x, y, x, h, px, h, c);
            px = x;
            py = y;
        }
    };
    ground([&](int s) { return 0.86 * h - 24 * std::sin(0.65 * s) - 12 * std::cos(0.35 * s); },
           HILLS);
    layers.end[2] = out.size();
    ground([&](int s) { return 0.92 * h - 18 * std::cos(0.55 * s); }, SAND);
    layers.end[3] = out.size();

    for (int k = 0; k < 12; ++k) {
        const double x = w * (0.04 + 0.086 * k);
        // Varies the height without random numbers: k = 0, 1 and 2 give 75, 112 and 84.
        const double height = 75 + (37 * k) % 65;
        const double sway = 16 * std::sin(1.8 * t + 0.9 * k);
        const Rgba& c = k % 2 == 0 ? KELP_EVEN : KELP_ODD;
        // The base stays put, the middle moves by half the sway and the tip by all of it, which
        // makes the stalk bend.
        const double mx1 = x + 5 + sway / 2, mx2 = x - 5 + sway / 2, my = h - 0.55 * height;
        p.triangle(x - 10, h, x + 10, h, mx1, my, c);
        p.triangle(x - 10, h, mx1, my, x + sway, h - height, c);
        p.triangle(x - 10, h, x + sway, h - height, mx2, my, c);
    }

    for (const Coral& coral : CORALS) {
        const double x = w * coral.x;
        p.disc(x, h - 10, coral.radius, coral.colour);
        p.disc(x - 8, h - 18, 0.35 * coral.radius, CORAL_HIGHLIGHT);
    }

    for (const Fish& f : _fish) {
        const double x = f.nx * w, y = f.ny * h + 10 * std::sin(2.2 * t + f.ph);
        // Mirrors the horizontal offsets so the tail trails and the eye leads in either direction.
        // For sz 20 swimming right, the tail runs from 13 to 25 pixels behind the centre.
        const double d = f.spd >= 0 ? 1.0 : -1.0;
        const double wag = 4 * std::sin(8 * t + f.ph);
        const double sz = f.sz;
        p.triangle(x - 0.65 * d * sz, y, x - 1.25 * d * sz, y - 0.45 * sz + wag, x - 1.25 * d * sz,
                   y + 0.45 * sz + wag, f.colour);
        p.disc(x, y, 0.62 * sz, f.colour);
        p.disc(x + 0.28 * d * sz, y - 0.12 * sz, 0.18 * sz, EYE);
        p.disc(x + 0.34 * d * sz, y - 0.12 * sz, 0.09 * sz, PUPIL);
    }

    for (const Bubble& b : _bubbles) {
        const double x = b.nx * w + 14 * std::sin(1.6 * t + b.ph), y = b.ny * h;
        p.disc(x, y, b.r, BUBBLE_FILL);
        p.ring(x, y, b.r, 1.8, 18, BUBBLE_RING);
        // The shine sits to the upper left and never gets smaller than 1.5: a bubble of radius 5
        // would have 1.1.
        p.disc(x - 0.32 * b.r, y - 0.32 * b.r, std::max(1.5, 0.22 * b.r), BUBBLE_SHINE);
    }
    // Kelp, corals, fish and bubbles share this last layer.
    layers.end[4] = out.size();
    return layers;
}

} // namespace gw
