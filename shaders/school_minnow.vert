// Minnows: vertex colour holds the part's shade, UV0.x its tag (0 body, 1 eye white, 2 pupil).
VARYING vec4 vColour;
VARYING float vShade;
VARYING float vTag;
VARYING float vBelly;

void MAIN()
{
    float phase = float(INSTANCE_INDEX) * 1.7;
    // The tail beats; the head barely moves.
    float tail = smoothstep(0.2, -0.9, VERTEX.x);
    VERTEX.z += sin(time * 13.0 + phase + VERTEX.x * 3.5) * 0.12 * tail;
    // The school colour travels as custom data: the instance colour would tint the eyes too.
    vColour = INSTANCE_DATA;
    vShade = COLOR.r;
    vTag = UV0.x;
    vBelly = smoothstep(0.05, -0.28, VERTEX.y);
}
