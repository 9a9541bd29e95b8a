// Unshaded, so the look is applied here rather than in POST_PROCESS.
VARYING vec3 v_world;
#include "ocean_look.glsl"

#include "srgb.glsl"

void MAIN()
{
    FRAGCOLOR = vec4(ocean_look(srgb_to_linear(outline_color), v_world), 1.0);
}
