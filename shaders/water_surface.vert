// The underside of the water surface: slow swells animated here, never in the mesh.
VARYING vec3 vWorld;
VARYING vec3 vToEye;

void MAIN()
{
    vec3 w = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    float swell = 0.45 * sin(w.x * 0.045 + time * 0.7) + 0.3 * sin(w.z * 0.06 - time * 0.55);
    VERTEX.y += swell;
    vWorld = (MODEL_MATRIX * vec4(VERTEX, 1.0)).xyz;
    vToEye = CAMERA_POSITION - vWorld;
}
