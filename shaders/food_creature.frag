// Toy-bright shading: the vertex colour lit normally, with a little of it glowing so the
// creatures stay cheerful in deep blue water.
VARYING vec3 v_colour;
#define LAMBERT_TINT v_colour
#include "ocean_look.glsl"

void MAIN()
{
    // Qt multiplies the vertex colour into the base colour itself; the glow needs it here.
    BASE_COLOR = vec4(1.0);
    ROUGHNESS = 0.55;
    METALNESS = 0.0;
    // Where no glow pass runs, the food glows brighter by itself (glow_boost).
    EMISSIVE_COLOR = v_colour * 0.2 * glow_boost;
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
