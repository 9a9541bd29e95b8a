// How an ocean material finishes its colour: fog toward the water's colour with the distance
// from the camera (`look_fog` 0 turns it off, for previews outside the ocean), then the grade
// when no post pass follows (`look_graded` 1).
#include "ocean_grade.glsl"

const vec3 LOOK_FOG_COLOR = vec3(0.038, 0.24, 0.44);

float look_fog_amount(vec3 world)
{
    float d = length(world - CAMERA_POSITION);
    return look_fog * pow(clamp((d - 32.0) / (165.0 - 32.0), 0.0, 1.0), 1.1);
}

vec3 ocean_look(vec3 c, vec3 world)
{
    c = mix(c, LOOK_FOG_COLOR, look_fog_amount(world));
    return look_graded > 0.5 ? look_grade(c) : c;
}

// For colours blended over what is behind (alpha below 1). Graded, the material blends
// premultiplied (One, OneMinusSrcAlpha) and this is the colour to add, so that over the water the
// blend shows what the grade would make of the blend itself; a plain alpha blend of a graded
// colour could not add as much red as a bright pink needs over blue water.
vec3 ocean_look_blended(vec3 c, float alpha, vec3 world)
{
    c = mix(c, LOOK_FOG_COLOR, look_fog_amount(world));
    if (look_graded < 0.5)
        return c;
    vec3 behind = look_grade(LOOK_FOG_COLOR);
    vec3 seen = look_grade(mix(LOOK_FOG_COLOR, c, alpha));
    return clamp(seen - (1.0 - alpha) * behind, 0.0, 1.0);
}

// Light added on top of what is behind (additive blending). It is seen through the water behind
// it too, so it fades with the fog LOOK_BEHIND units further on. Graded, it grows by the grade's
// slope, channel by channel: steep in red, where the water is dark, and between the slopes over
// the open water and over the dark walls in green and blue.
const float LOOK_BEHIND = 60.0;
const vec3 LOOK_ADDED_SLOPE = vec3(3.0, 1.3, 0.7);

vec3 ocean_look_added(vec3 c, vec3 world)
{
    vec3 away = normalize(world - CAMERA_POSITION) * LOOK_BEHIND;
    c *= 1.0 - look_fog_amount(world + away);
    return look_graded > 0.5 ? c * LOOK_ADDED_SLOPE : c;
}
