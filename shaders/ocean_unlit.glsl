// For materials that only emit: no light function runs, so the lights cost nothing here.
void DIRECTIONAL_LIGHT()
{
}

void POINT_LIGHT()
{
}

void SPECULAR_LIGHT()
{
}
