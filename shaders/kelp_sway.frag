VARYING vec4 vColour;
VARYING float vHeight;

// The ocean's ambient light, (0.22, 0.48, 0.68) at energy 0.52, brighter from above.
vec3 ocean_ambient(vec3 n)
{
    return vec3(0.22, 0.48, 0.68) * 0.52 * (0.55 + 0.45 * clamp(n.y, -1.0, 1.0));
}

void MAIN()
{
    float shade = mix(0.5, 1.2, vHeight);
    vec3 c = vColour.rgb * shade;
    BASE_COLOR = vec4(vec3(shade), 1.0);
    ROUGHNESS = 0.7;
    METALNESS = 0.0;
    // Light passing through the leaf near its tip.
    EMISSIVE_COLOR = c * (0.18 * vHeight + ocean_ambient(vec3(0.0, 0.6, 0.0)));
}
