// Floor of the frame benchmark, fragment stage: one constant colour, half
// transparent so that the blended passes blend as they do in the viewer.
#version 330 core

out vec4 color;

void main()
{
    color = vec4(0.5);
}
