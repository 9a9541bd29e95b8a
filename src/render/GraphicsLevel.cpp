/*
 * Turns a graphics level into its renderer switches, and converts levels to and from their names.
 * High is the struct's own defaults, so the other levels list only what they change, and editing a
 * default changes High.
 */
#include "render/GraphicsLevel.h"

namespace gw {

GraphicsSwitches graphics_switches(GraphicsLevel level) {
    GraphicsSwitches s;
    switch (level) {
    case GraphicsLevel::High:
        break;
    case GraphicsLevel::Medium:
        // The post pass costs a full-screen pass of 25 taps; 512 texels of shadow show no loss.
        s.glow_pass = false;
        s.shadow_map_size = 512;
        s.glow_emission = 1.7;
        break;
    case GraphicsLevel::Low:
        s.msaa = false;
        s.sun_shadow = false;
        s.shadow_map_size = 0;
        s.glow_pass = false;
        s.lambert = true;
        s.glow_emission = 1.7;
        s.render_scale = 0.75;
        break;
    }
    return s;
}

QString graphics_level_name(GraphicsLevel level) {
    switch (level) {
    case GraphicsLevel::High:
        return QStringLiteral("high");
    case GraphicsLevel::Medium:
        return QStringLiteral("medium");
    case GraphicsLevel::Low:
        return QStringLiteral("low");
    }
    // Reached only by a value outside the enum, which graphics_switches() likewise treats as High.
    return QStringLiteral("high");
}

// Reuses graphics_level_name() so both directions agree: "LOW" gives Low, while an unknown or
// empty name gives nullopt and leaves the fallback to the caller.
std::optional<GraphicsLevel> graphics_level_from_name(QStringView name) {
    for (const GraphicsLevel level :
         {GraphicsLevel::High, GraphicsLevel::Medium, GraphicsLevel::Low}) {
        if (name.compare(graphics_level_name(level), Qt::CaseInsensitive) == 0) {
            return level;
        }
    }
    return std::nullopt;
}

} // namespace gw
