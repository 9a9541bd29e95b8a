// Fish body: a travelling wave bends the body sideways, growing toward the tail.
// fish_outline.vert bends its hull with the same function, so keep the two in step.
VARYING vec3 v_local;

float fish_wave_weight(float x)
{
    // Sharks are stiff in front and bend only behind the gills; reef fish bend from mid-body.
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
    v_local = VERTEX;
    VERTEX = fish_bend(VERTEX);
}
