// Seabed: the colours are baked into the vertices; UV0 is (0.03 x, 0.03 z).
VARYING vec3 vColour;
VARYING vec2 vUv;
VARYING vec3 vWorld;

void MAIN()
{
    vColour = COLOR.rgb;
    vUv = UV0;
    vWorld = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
}
