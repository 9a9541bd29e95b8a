// Colour adjustment of the fish preview: saturation about the pixel's luminance. Alpha is kept,
// so the transparent background stays transparent.
void MAIN()
{
    vec4 c = texture(INPUT, INPUT_UV);
    float l = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    FRAGCOLOR = vec4(max(mix(vec3(l), c.rgb, saturation), vec3(0.0)), c.a);
}
