#pragma once

#include "core/MathUtil.h"

#include <cstdint>
#include <vector>

namespace gw {

// The cartoon underwater scene behind the entry screens and the lobby: its bubbles and small
// fish, set up from a fixed seed through the project's own generator so every start shows the
// same scene, their per-frame motion, and the frame's drawing as coloured triangles, back to
// front. Positions are fractions of the width and height unless they are pixels.
class OceanBackdropScene {
public:
    static constexpr std::uint64_t SEED = 2026;
    static constexpr int BUBBLE_COUNT = 28;
    static constexpr int FISH_COUNT = 6;
    static constexpr double SWAY_STEP_CAP = 0.05;

    struct Bubble {
        double nx = 0, ny = 0, r = 0, spd = 0, ph = 0;
    };
    struct Fish {
        double nx = 0, ny = 0, sz = 0, spd = 0, ph = 0;
        Rgba colour;
    };
    // Laid out like the scene graph's coloured 2D point: position, then premultiplied RGBA8.
    struct Vertex {
        float x, y;
        unsigned char r, g, b, a;
    };

    explicit OceanBackdropScene(std::uint64_t seed = SEED);

    // One frame: the sway clock advances by dt capped at 0.05 s, the bubbles and fish by all
    // of dt; whatever leaves the scene re-enters on the other side.
    void process(double dt);

    double clock() const { return _clock; }
    const std::vector<Bubble>& bubbles() const { return _bubbles; }
    const std::vector<Fish>& fish() const { return _fish; }
    std::vector<Bubble>& bubbles() { return _bubbles; }
    std::vector<Fish>& fish() { return _fish; }

    // Where the frame's layers end in its vertex list: water (opaque), light shafts (blended),
    // hills (opaque), sand (opaque), then kelp, coral, fish and bubbles (blended). Opaque
    // layers can be drawn without blending; no two triangles of one opaque layer overlap
    // but the water bands' seams, whose colours are close.
    static constexpr int LAYER_COUNT = 5;
    static constexpr bool LAYER_OPAQUE[LAYER_COUNT] = {true, false, true, true, false};
    struct Layers {
        std::size_t end[LAYER_COUNT] = {};
    };

    // The triangles of one frame at w x h pixels (three vertices each) into out, replacing
    // its content; nothing at all when w or h is 1 px or less.
    Layers build(double w, double h, std::vector<Vertex>& out) const;

private:
    double _clock = 0.0;
    std::vector<Bubble> _bubbles;
    std::vector<Fish> _fish;
};

} // namespace gw
