// Instance data: rgb = emission already scaled by its energy, a = roughness.
VARYING vec4 vColour;
VARYING vec4 vData;
VARYING vec3 vLocal;

void MAIN()
{
    vec3 c = vColour.rgb;
    if (pattern > 0.5) {
        // Winding grooves, as on brain corals and ridged spires.
        vec3 p = vLocal * 7.0;
        float g = sin(p.x + 1.7 * sin(p.z * 0.9)) * sin(p.z + 1.5 * sin(p.x * 0.8) + p.y);
        c *= mix(0.62, 1.08, smoothstep(0.0, 0.35, abs(g)));
    }
    BASE_COLOR = vec4(c, vColour.a);
    ROUGHNESS = clamp(vData.a, 0.05, 1.0);
    METALNESS = 0.0;
    // A soft rim keeps shapes readable against the blue water.
    float facing = abs(dot(normalize(NORMAL), normalize(VIEW_VECTOR)));
    float rim_light = rim * pow(1.0 - facing, 3.0);
    EMISSIVE_COLOR = vData.rgb + c * rim_light;
}
