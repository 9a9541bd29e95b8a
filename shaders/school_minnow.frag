VARYING vec4 vColour;
VARYING float vShade;
VARYING float vTag;
VARYING float vBelly;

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
        glow = vec3(0.25);
        ROUGHNESS = 0.2;
    } else {
        c = vec3(0.02, 0.02, 0.04);
        ROUGHNESS = 0.1;
    }
    BASE_COLOR = vec4(c, 1.0);
    METALNESS = 0.0;
    EMISSIVE_COLOR = glow + c * ocean_ambient(normalize(NORMAL));
}
