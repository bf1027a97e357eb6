// Lit water pass, vertex stage: the sea is the undisplaced sphere at sea level.
// The fragment stage rebuilds each point from its place on the screen, so a
// corner hands on nothing but its position.
#version 330 core

uniform mat4 modelViewProjection;

in vec3 position;

void main()
{
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
