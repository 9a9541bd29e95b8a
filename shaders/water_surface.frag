VARYING vec3 vWorld;
VARYING vec3 vToEye;
#include "ocean_look.glsl"
#include "ocean_unlit.glsl"

float glints(vec2 p, float t)
{
    float a = sin(p.x * 1.7 + t * 1.1 + sin(p.y * 1.2 + t * 0.7) * 1.6);
    float b = sin(p.y * 1.5 - t * 0.9 + sin(p.x * 1.1 - t * 0.6) * 1.8);
    float v = (a + b) * 0.5;
    return pow(1.0 - abs(v), 5.0);
}

void MAIN()
{
    vec3 view = normalize(-vToEye);
    // Looking straight up the sky shows through; toward the horizon the surface mirrors the deep.
    float up = clamp(view.y, 0.0, 1.0);
    float window = smoothstep(0.45, 0.92, up);
    vec3 deep = vec3(0.05, 0.3, 0.5);
    vec3 sky = vec3(0.3, 0.68, 0.9);
    vec3 c = mix(deep, sky, window);
    float g = glints(vWorld.xz * 0.09, time) + 0.5 * glints(vWorld.zx * 0.21 + 5.0, time * 1.3);
    c += vec3(0.5, 0.85, 1.0) * g * (0.2 + 0.35 * window);
    BASE_COLOR = vec4(0.0, 0.0, 0.0, 1.0);
    ROUGHNESS = 1.0;
    METALNESS = 0.0;
    SPECULAR_AMOUNT = 0.0;
    EMISSIVE_COLOR = c;
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
