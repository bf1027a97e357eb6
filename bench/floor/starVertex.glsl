// Floor of the frame benchmark, star vertex stage: the position transform
// and the smallest point, one pixel (program point size is on in this pass,
// so the stage must write one).
#version 330 core

uniform mat4 modelViewProjection;

in vec3 position;

void main()
{
    gl_PointSize = 1.0;
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
