// Toy-bright shading: the vertex colour lit normally, with a little of it glowing so the
// creatures stay cheerful in deep blue water.
VARYING vec3 v_colour;

void MAIN()
{
    // Qt multiplies the vertex colour into the base colour itself; the glow needs it here.
    BASE_COLOR = vec4(1.0);
    ROUGHNESS = 0.55;
    METALNESS = 0.0;
    EMISSIVE_COLOR = v_colour * 0.2;
}
