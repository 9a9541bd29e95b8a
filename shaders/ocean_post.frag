// The glow pass of the richest level: a soft glow around bright things, then the grade. The
// materials have fogged their colours already, so the pass needs no depth texture (and Qt draws
// no depth pre-pass for it).
#include "ocean_grade.glsl"

void MAIN()
{
    vec3 c = texture(INPUT, INPUT_UV).rgb;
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
    FRAGCOLOR = vec4(look_grade(c), 1.0);
}
