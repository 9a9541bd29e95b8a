// The underwater grade: filmic tone mapping of the linear colour, then a lift in brightness,
// contrast and saturation. The post pass applies it to the whole picture; without the pass each
// material applies it to its own colour.
float look_luma(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 look_filmic(vec3 x)
{
    x = max(vec3(0.0), x - 0.004);
    return (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
}

vec3 look_grade(vec3 c)
{
    c = look_filmic(c * 1.04);
    c *= 1.02;
    c = (c - 0.5) * 1.18 + 0.5;
    c = mix(vec3(look_luma(c)), c, 1.24);
    return clamp(c, 0.0, 1.0);
}
