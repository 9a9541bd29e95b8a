// Inverted hull of the fish body: the same bend as fish_body.vert, then every vertex is pushed
// out along its normal by `thickness` model units. body_scale undoes the body's non-uniform
// placement scale so the rim is equally wide all round. An unshaded material must write
// POSITION itself.
VARYING vec3 v_world;

float fish_wave_weight(float x)
{
    float start = is_shark > 0.5 ? 0.35 : 0.55;
    float w = clamp((start - x) / (start + 1.05), 0.0, 1.0);
    return w * w;
}

vec3 fish_bend(vec3 p)
{
    float w = fish_wave_weight(p.x);
    p.z += sin(phase - 2.6 * p.x) * amp * 2.4 * w;
    return p;
}

void MAIN()
{
    vec3 s = max(body_scale, vec3(0.001));
    vec3 n = normalize(NORMAL / s);
    VERTEX = fish_bend(VERTEX) + n * thickness / s;
    POSITION = MODELVIEWPROJECTION_MATRIX * vec4(VERTEX, 1.0);
    v_world = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    // The hull loses depth ties against fins and eyes that cross it, so their bases show no
    // jagged seam of outline; against the background it is unaffected.
    POSITION.z += 0.0015 * POSITION.w;
}
