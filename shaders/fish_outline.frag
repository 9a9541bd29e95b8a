void MAIN()
{
    FRAGCOLOR = vec4(outline_color, 1.0);
}
