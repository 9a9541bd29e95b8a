// Kelp blades: a tapered leaf that sways more toward its tip; each blade has its own phase.
VARYING vec4 vColour;
VARYING float vHeight;

void MAIN()
{
    float h = VERTEX.y + 0.5;
    vec3 base = INSTANCE_MODEL_MATRIX[3].xyz;
    float phase = base.x * 0.37 + base.z * 0.23;
    // Narrow stalk, broad middle, pointed tip, with a gently rippled edge. The ripple is
    // sampled only at the blade's rows, so it stays as slow as they can carry.
    float width = 0.12 + 0.5 * sin(3.14159 * clamp(0.1 + 0.9 * h, 0.0, 1.0));
    width *= 1.0 + 0.18 * sin(h * 6.28318 * ripple_cycles + phase);
    VERTEX.x *= width;
    float bend = h * h;
    VERTEX.x += sin(time * 1.1 + phase + h * 2.4) * 0.28 * bend;
    VERTEX.z += cos(time * 0.8 + phase * 1.3 + h * 1.7) * 0.35 * bend;
    // Qt multiplies the instance colour into the base colour; the glow needs it here.
    vColour = INSTANCE_COLOR;
    vHeight = h;
}
