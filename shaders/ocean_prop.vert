// Scenery, creatures and hoops: colour and material come from the instance table.
VARYING vec4 vColour;
VARYING vec4 vTint;
VARYING vec4 vData;
VARYING vec3 vLocal;
VARYING vec3 vWorld;

void MAIN()
{
    // Qt multiplies the instance colour into the base colour after MAIN; the vertex colour
    // stays ours.
    vColour = COLOR;
    vTint = INSTANCE_COLOR;
    vData = INSTANCE_DATA;
    vLocal = VERTEX;
    vWorld = (INSTANCE_MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
}
