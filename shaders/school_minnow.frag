VARYING vec4 vColour;
VARYING float vShade;
VARYING float vTag;
VARYING float vBelly;
#define LAMBERT_TINT vec3(vShade)
#include "ocean_look.glsl"

#include "srgb.glsl"

#include "ocean_ambient.glsl"

void MAIN()
{
    vec3 c;
    vec3 glow = vec3(0.0);
    if (vTag < 0.5) {
        c = vColour.rgb * vShade;
        c = mix(c, vec3(1.0), 0.45 * vBelly);
        glow = c * 0.22;
        ROUGHNESS = 0.35;
    } else if (vTag < 1.5) {
        c = vec3(1.0);
        glow = srgb_to_linear(vec3(0.25));
        ROUGHNESS = 0.2;
    } else {
        c = srgb_to_linear(vec3(0.02, 0.02, 0.04));
        ROUGHNESS = 0.1;
    }
    // Qt multiplies the vertex colour (the shade) into the base colour itself.
    BASE_COLOR = vec4(c / max(vShade, 0.01), 1.0);
    METALNESS = 0.0;
    EMISSIVE_COLOR = glow + c * ocean_ambient(normalize(NORMAL));
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
