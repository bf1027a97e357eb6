// Shadow pass for the water, vertex stage: the sea is the undisplaced sphere,
// seen from the light camera.
#version 330 core

uniform mat4 modelViewProjection;

in vec3 position;

void main()
{
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
