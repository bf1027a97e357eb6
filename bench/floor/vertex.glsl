// Floor of the frame benchmark, vertex stage: the position transform alone.
#version 330 core

uniform mat4 modelViewProjection;

in vec3 position;

void main()
{
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
