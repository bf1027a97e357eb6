// Terrain height pass, fragment stage: the off-screen target's depth receives
// the ground's depth, which the water pass reads as the sea floor. Nothing
// reads its colour, which gets a constant.
#version 330 core

out vec4 color;

void main()
{
    color = vec4(1.0);
}
