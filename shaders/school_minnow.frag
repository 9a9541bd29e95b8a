VARYING vec4 vColour;
VARYING float vShade;
VARYING float vTag;
VARYING float vBelly;

// Colours are given as the screen shows them (sRGB); lighting works in linear space.
vec3 srgb_to_linear(vec3 c)
{
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}

// The ocean's ambient light, (0.22, 0.48, 0.68) at energy 0.52, brighter from above.
vec3 ocean_ambient(vec3 n)
{
    return vec3(0.22, 0.48, 0.68) * 0.52 * (0.55 + 0.45 * clamp(n.y, -1.0, 1.0));
}

void MAIN()
{
    vec3 c;
    vec3 glow = vec3(0.0);
    if (vTag < 0.5) {
        c = vColour.rgb * vShade;
        c = mix(c, vec3(1.0), 0.45 * vBelly);
        glow = c * 0.22;
        ROUGHNESS = 0.35;
    } else if (vTag < 1.5) {
        c = vec3(1.0);
        glow = srgb_to_linear(vec3(0.25));
        ROUGHNESS = 0.2;
    } else {
        c = srgb_to_linear(vec3(0.02, 0.02, 0.04));
        ROUGHNESS = 0.1;
    }
    // Qt multiplies the vertex colour (the shade) into the base colour itself.
    BASE_COLOR = vec4(c / max(vShade, 0.01), 1.0);
    METALNESS = 0.0;
    EMISSIVE_COLOR = glow + c * ocean_ambient(normalize(NORMAL));
}
