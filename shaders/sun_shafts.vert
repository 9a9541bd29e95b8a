// Light shafts: tall quads (UV0 across and up) that drift and shimmer around the player.
VARYING vec2 vUv;
VARYING float vPhase;
VARYING float vEye;

void MAIN()
{
    vPhase = float(INSTANCE_INDEX) * 2.3;
    vUv = UV0;
    VERTEX.x += sin(time * 0.25 + vPhase) * 0.08 * VERTEX.y;
    vec4 w = INSTANCE_MODEL_MATRIX * vec4(VERTEX, 1.0);
    vEye = length(CAMERA_POSITION - (MODEL_MATRIX * w).xyz);
}
