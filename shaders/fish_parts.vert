// Every part of a fish but its body, in one mesh: UV0.x names the handle a vertex hangs on
// (0 the model root, then tail, dorsal, left and right fin, left and right eye, mouth, jaw),
// UV0.y its roughness (negative: unshaded), COLOR its albedo, TANGENT its emission. Each
// handle's transform comes as a matrix whose upper rows hold rotation and position and whose
// bottom row holds the scale, so the normal can be carried without an inverse.
VARYING vec3 v_albedo;
VARYING vec3 v_emission;
VARYING float v_roughness;

mat4 handle_transform(int h)
{
    if (h == 1) return tail_xf;
    if (h == 2) return dorsal_xf;
    if (h == 3) return fin_left_xf;
    if (h == 4) return fin_right_xf;
    if (h == 5) return eye_left_xf;
    if (h == 6) return eye_right_xf;
    if (h == 7) return mouth_xf;
    return jaw_xf;
}

void MAIN()
{
    int h = int(UV0.x + 0.5);
    if (h > 0) {
        mat4 m = handle_transform(h);
        vec3 s = vec3(m[0][3], m[1][3], m[2][3]);
        mat3 r = mat3(m[0].xyz, m[1].xyz, m[2].xyz);
        VERTEX = m[3].xyz + r * (s * VERTEX);
        vec3 safe = sign(s) * max(abs(s), vec3(0.0001));
        NORMAL = normalize(r * (NORMAL / safe));
    }
    v_albedo = COLOR.rgb;
    v_emission = TANGENT;
    v_roughness = UV0.y;
}
