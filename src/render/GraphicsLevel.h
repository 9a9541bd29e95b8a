#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace gw {

// How much the 3D view draws. A renderer limited by the pixels it shades (a phone's GPU, a
// software rasteriser) pays for every pass and every sample: each level is a whole set of
// switches that still looks finished.
enum class GraphicsLevel { High = 0, Medium = 1, Low = 2 };

struct GraphicsSwitches {
    // Multisampled edges in the 3D view.
    bool msaa = true;
    bool sun_shadow = true;
    // Side of the sun's shadow map in texels (0 without a sun shadow).
    int shadow_map_size = 1024;
    // The post pass: glow around bright things, then tone mapping and the colour grade. Without
    // it the materials tone-map and grade their own colour.
    bool glow_pass = true;
    // Diffuse-only light functions that keep the vertex colour (no specular term).
    bool lambert = false;
    // Emission factor on hoops and food, standing in for the glow where there is no glow pass.
    double glow_emission = 1.0;
    // The 3D view's render scale when the level is picked by hand.
    double render_scale = 1.0;
};

GraphicsSwitches graphics_switches(GraphicsLevel level);

// "high", "medium", "low".
QString graphics_level_name(GraphicsLevel level);
std::optional<GraphicsLevel> graphics_level_from_name(QStringView name);

} // namespace gw
