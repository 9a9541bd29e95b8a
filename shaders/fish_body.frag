// Fish body colouring. v_local is the unbent mesh position: reef bodies span x, y, z in
// [-1, 1] with the nose at +x; the shark loft runs from the tail at x -1.05 to the snout at 1.2.
// Each pattern index paints base_color, accent_color and belly_color in its own way.
VARYING vec3 v_local;
#define LAMBERT_TINT vec3(1.0)
#include "ocean_look.glsl"

#include "srgb.glsl"

float band(float v, float centre, float half_width, float soft)
{
    return 1.0 - smoothstep(half_width - soft, half_width + soft, abs(v - centre));
}

float hash2(vec2 p)
{
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

// Returns the surface colour (linear); glow gets light that the pattern emits itself.
vec3 fish_pattern(int kind, vec3 p, vec3 base, vec3 accent, vec3 belly_col, out vec3 glow)
{
    vec3 col = base;
    glow = vec3(0.0);
    float x = p.x;
    float y = p.y;
    float side = abs(p.z);

    if (kind == 0) {
        // Three white bands edged in black, curved like the real ones.
        float bx = x + 0.1 * y * y;
        float edge = 0.0;
        float white = 0.0;
        vec3 c = vec3(0.42, -0.14, -0.7);
        vec3 w = vec3(0.12, 0.13, 0.07);
        for (int i = 0; i < 3; ++i) {
            white = max(white, band(bx, c[i], w[i], 0.015));
            edge = max(edge, band(bx, c[i], w[i] + 0.045, 0.012));
        }
        col = mix(col, srgb_to_linear(vec3(0.04, 0.03, 0.05)), edge * (1.0 - white));
        col = mix(col, accent, white);
    } else if (kind == 1) {
        // A dark swoosh along the upper flank with a loop toward the tail.
        float curve = 0.22 + 0.28 * sin(x * 2.1 + 0.6);
        float reach = smoothstep(0.75, 0.35, x) * smoothstep(-0.95, -0.6, x);
        float swoosh = band(y, curve, 0.2 * reach, 0.03) * step(0.01, reach);
        float loop = band(length(vec2(x + 0.35, y - 0.05) * vec2(1.0, 1.6)), 0.32, 0.07, 0.03);
        float ridge = smoothstep(0.78, 0.9, y);
        col = mix(col, accent, max(max(swoosh, loop * reach), ridge));
    } else if (kind == 2) {
        // Shimmering scales with red blotches over the back.
        vec2 sc = vec2(x * 9.0, y * 9.0 + 0.5 * floor(x * 9.0));
        float scale = smoothstep(0.32, 0.48, length(fract(sc) - vec2(0.5, 0.15)));
        col *= 0.92 + 0.12 * scale;
        float blot = sin(x * 6.3 + 1.0) * sin(y * 5.1 + 0.3) * sin(p.z * 4.0 + 2.0);
        float back = smoothstep(-0.1, 0.35, y);
        col = mix(col, accent, smoothstep(0.05, 0.2, blot) * back);
    } else if (kind == 3) {
        // Battle-scarred: glowing red gill slits and pale claw marks on the flanks.
        float slits = 0.0;
        for (int i = 0; i < 5; ++i) {
            float sx = 0.4 + 0.065 * float(i);
            slits = max(slits, band(x - 0.12 * y, sx, 0.012, 0.006) * band(y, 0.08, 0.26, 0.05));
        }
        slits *= smoothstep(0.25, 0.45, side);
        float scars = band(fract((x * 0.8 + y * 1.3) * 3.0), 0.5, 0.03, 0.015)
                * band(x, -0.1, 0.22, 0.05) * smoothstep(0.05, 0.3, y);
        col = mix(col, mix(base, accent, 0.45), scars);
        col = mix(col, accent, slits);
        glow = accent * (slits * 0.9 + scars * 0.08);
    } else if (kind == 4) {
        // Deep-sea glow dots in rows along the flanks.
        vec2 cell = vec2(x * 4.5, y * 4.5);
        vec2 id = floor(cell);
        float d = length(fract(cell) - 0.5);
        float on = step(0.35, hash2(id));
        float dots = (1.0 - smoothstep(0.12, 0.2, d)) * on * smoothstep(-0.55, -0.2, y);
        col = mix(col, accent, dots);
        glow = accent * dots * 1.3;
    } else if (kind == 5) {
        // Classic countershading with a ragged line and dark gill slits.
        float line = -0.06 + 0.05 * sin(x * 11.0) + 0.03 * sin(x * 23.0 + 1.3);
        col = mix(base, belly_col, smoothstep(line + 0.025, line - 0.025, y));
        float slits = 0.0;
        for (int i = 0; i < 5; ++i) {
            slits = max(slits, band(x - 0.1 * y, 0.4 + 0.06 * float(i), 0.01, 0.006));
        }
        slits *= band(y, 0.05, 0.22, 0.05) * smoothstep(0.3, 0.5, side);
        col = mix(col, accent, slits);
    } else if (kind == 6) {
        // Tiger bars over the back, fading toward the belly and the snout.
        float bars = smoothstep(0.35, 0.6, sin(x * 15.0 + y * 2.5 + sin(y * 6.0) * 0.8));
        float where = smoothstep(-0.05, 0.35, y) * smoothstep(0.95, 0.55, x);
        col = mix(col, accent, bars * where * 0.85);
    } else if (kind == 7) {
        // A black band through the eye and a false eye near the tail.
        float eyeband = band(x + 0.15 * y, 0.66, 0.07, 0.015);
        float spot = length(vec2(x + 0.58, y - 0.3));
        float eyespot = 1.0 - smoothstep(0.14, 0.16, spot);
        float ring = band(spot, 0.19, 0.03, 0.012);
        float rim = smoothstep(0.82, 0.9, y);
        col = mix(col, accent, max(max(eyeband, eyespot), rim));
        col = mix(col, srgb_to_linear(vec3(1.0, 0.97, 0.8)), ring);
    } else if (kind == 8) {
        // Soft glinting stripes running nose to tail.
        float stripes = smoothstep(0.55, 0.85, sin(y * 11.0 + x * 1.5));
        col = mix(col, accent, stripes * 0.75);
        col = mix(col, accent, smoothstep(0.2, 1.0, x) * 0.35);
        glow = accent * stripes * 0.08;
    } else if (kind == 9) {
        // Purple front, golden back, split on a slant, with a dark line behind the eye.
        float split = smoothstep(-0.06, 0.06, (x - 0.02 + 0.18 * y));
        col = mix(accent, base, split);
        float line = band(y - 0.35 * (x - 0.62), 0.3, 0.025, 0.01) * band(x, 0.75, 0.18, 0.03);
        col = mix(col, srgb_to_linear(vec3(0.1, 0.02, 0.18)), line);
    } else if (kind == 10) {
        // Cream diagonal stripes over the upper flanks.
        float stripes = smoothstep(0.5, 0.8, sin((x + 0.75 * y) * 9.0));
        col = mix(col, accent, stripes * smoothstep(-0.25, 0.2, y) * 0.8);
    } else {
        // Blue squiggles over the head and a blue stripe along the middle.
        float squiggle = band(fract(y * 3.5 + 0.35 * sin(x * 9.0)), 0.5, 0.1, 0.04);
        float head = smoothstep(0.05, 0.35, x);
        float stripe = band(y + 0.08 * sin(x * 5.0), 0.0, 0.06, 0.02) * smoothstep(0.2, -0.1, x);
        col = mix(col, accent, max(squiggle * head, stripe));
    }
    return col;
}

void MAIN()
{
    vec3 p = v_local;
    vec3 glow;
    int kind = int(pattern + 0.5);
    vec3 belly_col = srgb_to_linear(belly_color);
    vec3 col = fish_pattern(kind, p, srgb_to_linear(base_color), srgb_to_linear(accent_color),
            belly_col, glow);

    // Counter-shading: sharks split sharply into a white belly, reef fish fade into theirs.
    float belly;
    if (is_shark > 0.5) {
        belly = kind == 5 ? 0.0 : smoothstep(-0.02, -0.14, p.y - 0.03 * sin(p.x * 9.0));
    } else {
        belly = smoothstep(-0.05, -0.6, p.y) * 0.9;
    }
    col = mix(col, belly_col, belly);

    // A hit or the shield pulse brightens the fish; its own colours stay readable.
    float f = clamp(flash, 0.0, 1.0);
    col = mix(col, srgb_to_linear(vec3(1.0, 0.96, 0.86)), f * 0.3);

    vec3 n = normalize(VAR_WORLD_NORMAL);
    vec3 v = normalize(VIEW_VECTOR);
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0);
    vec3 rim_col = mix(srgb_to_linear(vec3(0.55, 0.85, 1.0)), col, 0.4);

    BASE_COLOR = vec4(col, 1.0);
    ROUGHNESS = is_shark > 0.5 ? 0.32 : 0.48;
    METALNESS = 0.0;
    EMISSIVE_COLOR = col * 0.16 + glow + rim_col * rim * (is_shark > 0.5 ? 0.25 : 0.4)
            + col * f * 0.45;
}

void POST_PROCESS()
{
    COLOR_SUM = vec4(ocean_look(COLOR_SUM.rgb, VAR_WORLD_POSITION), COLOR_SUM.a);
}
