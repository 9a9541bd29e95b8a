VARYING vec4 vColour;
VARYING float vHeight;
#define LAMBERT_TINT vColour.rgb
#include "ocean_look.glsl"

#include "ocean_ambient.glsl"

void MAIN()
{
    float shade = mix(0.5, 1.2, vHeight);
    vec3 c = vColour.rgb * shade;
    BASE_COLOR = vec4(vec3(shade), 1.0);
    ROUGHNESS = 0.7;
    METALNESS = 0.0;
    // Light passing through the leaf near its tip.
    EMISSIVE_COLOR = c * (0.18 * vHeight + ocean_ambient(vec3(0.0, 0.6, 0.0)));
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
