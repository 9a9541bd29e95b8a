// The food creature outside the field (eaten flyers, single foods): the same look and idle
// animation as the field's snippet, placed by the model's own matrix since it is not instanced.
VARYING vec3 v_colour;

void MAIN()
{
    v_colour = COLOR.rgb;
    vec3 origin = (MODEL_MATRIX * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 v = VERTEX;

    float phase = dot(origin, vec3(1.37, 0.0, 2.11));
    float t = time * 2.3 + phase;
    float tail = clamp(0.35 - v.x, 0.0, 1.4);
    v.z += sin(t * 1.7 + v.x * 4.5) * 0.07 * tail * animate;
    v.y += (sin(t) * 0.07 + 0.035) * animate;
    v *= 1.0 + 0.045 * sin(t * 0.9) * animate;

    float d = distance(CAMERA_POSITION, origin);
    if (d > max_distance)
        v = vec3(0.0);
    VERTEX = v;
}
