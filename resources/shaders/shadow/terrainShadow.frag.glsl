// Shadow pass for the terrain and the moons, fragment stage: only the depth
// buffer of the shadow target is read later, so the colour target gets a
// constant.
#version 330 core

out vec4 color;

void main()
{
    color = vec4(1.0);
}
