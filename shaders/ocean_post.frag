// Underwater look in one pass: depth fog, a soft glow around bright things, filmic tone mapping
// and a colour lift.
float luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 filmic(vec3 x)
{
    x = max(vec3(0.0), x - 0.004);
    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}

void MAIN()
{
    vec4 src = texture(INPUT, INPUT_UV);
    vec3 c = src.rgb;

    if (glow_enabled > 0.5) {
        vec2 px = 1.0 / vec2(INPUT_SIZE);
        vec3 glow = vec3(0.0);
        float total = 0.0;
        for (int ring = 1; ring <= 3; ++ring) {
            float r = float(ring) * 5.0;
            float w = 1.0 / float(ring);
            for (int i = 0; i < 8; ++i) {
                float a = float(i) * 0.785398 + float(ring) * 0.4;
                vec3 s = texture(INPUT, INPUT_UV + vec2(cos(a), sin(a)) * r * px).rgb;
                glow += max(s - vec3(glow_threshold), vec3(0.0)) * w;
                total += w;
            }
        }
        c += glow / total * glow_intensity * 4.0 + max(c - vec3(glow_threshold), vec3(0.0)) * glow_bloom;
    }

    float d = texture(DEPTH_TEXTURE, INPUT_UV).r;
    if (d < 0.99999) {
        float n = CAMERA_PROPERTIES.x;
        float f = CAMERA_PROPERTIES.y;
        float z = d * 2.0 - 1.0;
        float dist = 2.0 * n * f / (f + n - z * (f - n));
        float fog = pow(clamp((dist - fog_begin) / (fog_end - fog_begin), 0.0, 1.0), fog_curve);
        c = mix(c, fog_color.rgb, fog);
    }

    c = filmic(c * exposure);
    c *= brightness;
    c = (c - 0.5) * contrast + 0.5;
    c = mix(vec3(luma(c)), c, saturation);
    FRAGCOLOR = vec4(clamp(c, 0.0, 1.0), 1.0);
}
