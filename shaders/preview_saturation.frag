// Post pass of the fish preview: a screen-space edge smoothing (the preview draws without
// multisampling), then saturation about the pixel's luminance. Alpha is smoothed and kept, so
// the transparent background stays transparent and the fish's silhouette is soft against it.

// Alpha counts toward the edge measure: the dark outline hardly differs from the clear colour
// in brightness, only in coverage.
float edge_luma(vec4 c)
{
    return dot(c.rgb, vec3(0.299, 0.587, 0.114)) + 0.5 * c.a;
}

vec4 smooth_edges(vec2 uv)
{
    vec2 px = 1.0 / max(INPUT_SIZE, vec2(1.0));
    vec4 m = texture(INPUT, uv);
    float l_nw = edge_luma(texture(INPUT, uv + vec2(-1.0, -1.0) * px));
    float l_ne = edge_luma(texture(INPUT, uv + vec2(1.0, -1.0) * px));
    float l_sw = edge_luma(texture(INPUT, uv + vec2(-1.0, 1.0) * px));
    float l_se = edge_luma(texture(INPUT, uv + vec2(1.0, 1.0) * px));
    float l_m = edge_luma(m);
    float l_min = min(l_m, min(min(l_nw, l_ne), min(l_sw, l_se)));
    float l_max = max(l_m, max(max(l_nw, l_ne), max(l_sw, l_se)));
    if (l_max - l_min < max(0.0312, l_max * 0.125))
        return m;

    // Blur along the edge, not across it.
    vec2 dir = vec2(-((l_nw + l_ne) - (l_sw + l_se)), (l_nw + l_sw) - (l_ne + l_se));
    float reduce = max((l_nw + l_ne + l_sw + l_se) * 0.03125, 1.0 / 128.0);
    float rcp_min = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcp_min, vec2(-8.0), vec2(8.0)) * px;

    vec4 a = 0.5 * (texture(INPUT, uv + dir * (1.0 / 3.0 - 0.5))
                    + texture(INPUT, uv + dir * (2.0 / 3.0 - 0.5)));
    vec4 b = a * 0.5 + 0.25 * (texture(INPUT, uv - dir * 0.5) + texture(INPUT, uv + dir * 0.5));
    float l_b = edge_luma(b);
    // The wider tap crossed another edge: keep the narrow one.
    return (l_b < l_min || l_b > l_max) ? a : b;
}

void MAIN()
{
    vec4 c = smooth_edges(INPUT_UV);
    float l = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    FRAGCOLOR = vec4(max(mix(vec3(l), c.rgb, saturation), vec3(0.0)), c.a);
}
