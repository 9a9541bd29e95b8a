// Scenery, creatures and hoops: colour and material come from the instance table.
VARYING vec4 vColour;
VARYING vec4 vData;
VARYING vec3 vLocal;

void MAIN()
{
    vColour = COLOR * INSTANCE_COLOR;
    vData = INSTANCE_DATA;
    vLocal = VERTEX;
}
