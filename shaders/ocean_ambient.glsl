// The ocean's ambient light, (0.22, 0.48, 0.68) at energy 0.52, brighter from above.
vec3 ocean_ambient(vec3 n)
{
    return vec3(0.22, 0.48, 0.68) * 0.52 * (0.55 + 0.45 * clamp(n.y, -1.0, 1.0));
}
