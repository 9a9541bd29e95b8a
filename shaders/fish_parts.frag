VARYING vec3 v_albedo;
VARYING vec3 v_emission;
VARYING float v_roughness;
#define LAMBERT_TINT v_albedo
#include "ocean_look.glsl"

void MAIN()
{
    METALNESS = 0.0;
    if (v_roughness < 0.0) {
        // Unshaded: the colour itself, whatever the light.
        BASE_COLOR = vec4(0.0, 0.0, 0.0, 1.0);
        ROUGHNESS = 1.0;
        SPECULAR_AMOUNT = 0.0;
        EMISSIVE_COLOR = v_albedo;
    } else {
        // Qt multiplies the vertex colour (the albedo) into the base colour itself.
        BASE_COLOR = vec4(1.0);
        ROUGHNESS = v_roughness;
        EMISSIVE_COLOR = v_emission;
    }
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
