VARYING vec3 vColour;
VARYING vec2 vUv;
VARYING vec3 vWorld;
#define LAMBERT_TINT vColour
#include "ocean_look.glsl"

// Bright thin lines where three drifting wave trains cancel: light focused by the surface.
float light_net(vec2 p, float t)
{
    float a = sin(p.x * 1.3 + t * 0.9 + sin(p.y * 0.8 + t * 0.6) * 1.7);
    float b = sin(p.y * 1.1 - t * 0.7 + sin(p.x * 0.9 - t * 0.5) * 1.9);
    float c = sin((p.x + p.y) * 0.9 + t * 0.8);
    float v = (a + b + c) / 3.0;
    return pow(1.0 - abs(v), 9.0);
}

// Two drifting nets laid over each other, on a plane through the point.
float caustics(vec2 p)
{
    return light_net(p * 0.32, time) + 0.6 * light_net(p.yx * 0.21 + 3.0, time * 0.8);
}

#include "ocean_ambient.glsl"

void MAIN()
{
    // Wind-combed ripples in the sand.
    float ripple = sin(vUv.x * 21.0 + sin(vUv.y * 7.0) * 1.8) * 0.5 + 0.5;
    float height = clamp((vWorld.y + 13.0) / 24.0, 0.0, 1.0);
    float flat_floor = 1.0 - smoothstep(0.08, 0.3, height);
    float grain = 0.93 + 0.1 * ripple * flat_floor;
    vec3 c = vColour * grain;
    // Qt multiplies the vertex colour into the base colour itself; the glow needs it here.
    BASE_COLOR = vec4(vec3(grain), 1.0);
    ROUGHNESS = 0.92;
    METALNESS = 0.0;
    // The light net is projected along the surface normal's main axes and blended, so steep
    // walls show it as they do the floor instead of smeared into vertical streaks.
    vec3 w = pow(abs(normalize(VAR_WORLD_NORMAL)), vec3(4.0));
    w /= w.x + w.y + w.z;
    float net = 0.0;
    if (w.y > 0.01)
        net += w.y * caustics(vWorld.xz);
    if (w.x > 0.01)
        net += w.x * caustics(vWorld.zy);
    if (w.z > 0.01)
        net += w.z * caustics(vWorld.xy);
    float strength = mix(0.35, 0.9, flat_floor);
    EMISSIVE_COLOR = vec3(0.42, 0.7, 0.72) * net * strength * 0.3 + c * ocean_ambient(normalize(NORMAL));
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
