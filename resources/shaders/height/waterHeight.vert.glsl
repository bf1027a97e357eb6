// Water height pass, vertex stage: the undisplaced sea sphere seen from the
// viewer's camera; the pass draws its far side (the winding is reversed).
#version 330 core

uniform mat4 modelViewProjection;

in vec3 position;

void main()
{
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
