// Instance data: rgb = emission already scaled by its energy, a = roughness.
VARYING vec4 vColour;
VARYING vec4 vTint;
VARYING vec4 vData;
VARYING vec3 vLocal;
VARYING vec3 vWorld;
#define LAMBERT_TINT (vColour.rgb * vTint.rgb)
#include "ocean_look.glsl"

#include "ocean_ambient.glsl"

// The same focused-light net the seabed shows, falling on the tops of things near the floor.
float light_net(vec2 p, float t)
{
    float a = sin(p.x * 1.3 + t * 0.9 + sin(p.y * 0.8 + t * 0.6) * 1.7);
    float b = sin(p.y * 1.1 - t * 0.7 + sin(p.x * 0.9 - t * 0.5) * 1.9);
    float c = sin((p.x + p.y) * 0.9 + t * 0.8);
    float v = (a + b + c) / 3.0;
    return pow(1.0 - abs(v), 9.0);
}

void MAIN()
{
    vec3 c = vColour.rgb;
    if (pattern > 0.5) {
        // Winding grooves, as on brain corals and ridged spires.
        vec3 p = vLocal * 7.0;
        float g = sin(p.x + 1.7 * sin(p.z * 0.9)) * sin(p.z + 1.5 * sin(p.x * 0.8) + p.y);
        c *= mix(0.62, 1.08, smoothstep(0.0, 0.35, abs(g)));
    }
    BASE_COLOR = vec4(c, vColour.a);
    ROUGHNESS = clamp(vData.a, 0.05, 1.0);
    METALNESS = 0.0;
    // A soft rim keeps shapes readable against the blue water.
    float facing = abs(dot(normalize(NORMAL), normalize(VIEW_VECTOR)));
    float rim_light = rim * pow(1.0 - facing, 3.0);
    vec3 n = normalize(NORMAL);
    float net = light_net(vWorld.xz * 0.32, time) * max(n.y, 0.0);
    float low = 1.0 - smoothstep(-4.0, 8.0, vWorld.y);
    EMISSIVE_COLOR = vData.rgb * glow_boost + c * vTint.rgb * (rim_light + ocean_ambient(n) + vec3(0.5, 0.8, 0.85) * net * low);
}

void POST_PROCESS()
{
    // The jellyfish blend over what is behind them, by the alpha of their table colour.
    float alpha = vColour.a * vTint.a;
    vec3 c = alpha < 0.999 ? ocean_look_blended(COLOR_SUM.rgb, alpha, VAR_WORLD_POSITION)
                           : ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION);
    COLOR_SUM = vec4(c, COLOR_SUM.a);
}
