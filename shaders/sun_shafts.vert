// Light shafts: tall quads that drift and shimmer around the player.
VARYING vec2 vUv;
VARYING float vPhase;
VARYING float vEye;
VARYING float vHeight;

void MAIN()
{
    vPhase = float(INSTANCE_INDEX) * 2.3;
    // The unit quad spans -0.5..0.5: across in x, up in y.
    vUv = VERTEX.xy + vec2(0.5);
    VERTEX.x += sin(time * 0.25 + vPhase) * 0.08 * VERTEX.y;
    // The instance matrix already places the shaft in the world (its parent is the follow anchor).
    vec4 w = INSTANCE_MODEL_MATRIX * vec4(VERTEX, 1.0);
    vEye = length(CAMERA_POSITION - w.xyz);
    vHeight = w.y;
}
