// Atmosphere pass, vertex stage: hands on the shell's points in the camera's
// space, where the camera sits at the origin.
#version 330 core

uniform mat4 modelView;
uniform mat4 modelViewProjection;

in vec3 position;

out vec3 eyePoint;  // point of the shell, camera space

void main()
{
    eyePoint = (modelView * vec4(position, 1.0)).xyz;
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
