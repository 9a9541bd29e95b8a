VARYING vec4 vColour;
VARYING float vHeight;

void MAIN()
{
    vec3 c = vColour.rgb * mix(0.5, 1.2, vHeight);
    BASE_COLOR = vec4(c, 1.0);
    ROUGHNESS = 0.7;
    METALNESS = 0.0;
    // Light passing through the leaf near its tip.
    EMISSIVE_COLOR = c * 0.18 * vHeight;
}
