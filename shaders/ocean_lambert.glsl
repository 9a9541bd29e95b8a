// The cheaper light functions: diffuse only, no specular term. Qt multiplies the vertex and
// instance colour into the base colour only for its own light functions, so these take it from
// LAMBERT_TINT, which the shader defines.
void DIRECTIONAL_LIGHT()
{
    DIFFUSE += BASE_COLOR.rgb * LAMBERT_TINT * LIGHT_COLOR * SHADOW_CONTRIB
            * max(0.0, dot(normalize(NORMAL), TO_LIGHT_DIR));
}

void POINT_LIGHT()
{
    DIFFUSE += BASE_COLOR.rgb * LAMBERT_TINT * LIGHT_COLOR * LIGHT_ATTENUATION * SHADOW_CONTRIB
            * max(0.0, dot(normalize(NORMAL), TO_LIGHT_DIR));
}

void SPECULAR_LIGHT()
{
}
