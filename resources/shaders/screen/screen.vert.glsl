// Screen pass (built, never drawn), vertex stage: the quad from (-1, -1) to
// (1, 1) covers the window as it is.
#version 330 core

in vec3 position;
in vec2 texCoords;

out vec2 screenPoint;

void main()
{
    screenPoint = texCoords;
    gl_Position = vec4(position.xy, 0.0, 1.0);
}
