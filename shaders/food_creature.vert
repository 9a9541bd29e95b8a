// Food creatures: colours come from the vertices. With animate at 1.0 each creature bobs and
// wiggles on its own phase, taken from where it stands so neighbours never move in step.
// Creatures farther than max_distance from the camera are not drawn; the last few units shrink
// them so they do not pop.
VARYING vec3 v_colour;

void MAIN()
{
    v_colour = COLOR.rgb;
    vec3 origin = (INSTANCE_MODEL_MATRIX * vec4(0.0, 0.0, 0.0, 1.0)).xyz;
    vec3 v = VERTEX;

    float phase = dot(origin, vec3(1.37, 0.0, 2.11));
    float t = time * 2.3 + phase;
    float tail = clamp(0.35 - v.x, 0.0, 1.4);
    v.z += sin(t * 1.7 + v.x * 4.5) * 0.07 * tail * animate;
    v.y += (sin(t) * 0.07 + 0.035) * animate;
    v *= 1.0 + 0.045 * sin(t * 0.9) * animate;

    float d = distance(CAMERA_POSITION, origin);
    v *= mix(1.0, 0.55, smoothstep(max_distance - 7.0, max_distance, d));
    if (d > max_distance)
        v = vec3(0.0);
    VERTEX = v;
}
