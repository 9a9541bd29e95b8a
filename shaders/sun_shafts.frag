VARYING vec2 vUv;
VARYING float vPhase;
VARYING float vEye;
VARYING float vHeight;
#include "ocean_look.glsl"
#include "ocean_unlit.glsl"

void MAIN()
{
    float across = sin(3.14159 * clamp(vUv.x, 0.0, 1.0));
    float edge = across * across;
    float streaks = 0.7 + 0.3 * sin(vUv.x * 17.0 + time * 0.6 + vPhase);
    // Soft at both ends: the shafts start below the floor and stop short of the surface.
    float fade_up = smoothstep(0.0, 0.7, vUv.y) * (1.0 - smoothstep(0.72, 1.0, vUv.y));
    // A shaft that reaches past the surface fades before it meets it, so no seam shows.
    fade_up *= 1.0 - smoothstep(20.0, 30.5, vHeight);
    float flicker = 0.8 + 0.2 * sin(time * 0.9 + vPhase);
    // Fade out when the camera swims right into a shaft.
    float near = smoothstep(3.0, 12.0, vEye);
    float k = edge * streaks * fade_up * flicker * near * 9.0;
    BASE_COLOR = vec4(0.0, 0.0, 0.0, 0.0);
    ROUGHNESS = 1.0;
    METALNESS = 0.0;
    SPECULAR_AMOUNT = 0.0;
    EMISSIVE_COLOR = ray_color.rgb * ray_color.a * k;
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look_added(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
