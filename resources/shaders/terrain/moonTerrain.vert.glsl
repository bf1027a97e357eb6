// Lit moon pass, vertex stage: a moon is its smooth sphere (its craters are
// shading only, from the moon maps), so a corner hands on its world position.
#version 330 core

uniform mat4 model;
uniform mat4 modelViewProjection;

in vec3 position;

out MoonVertex {
    vec3 world;  // corner in world space
} v;

void main()
{
    v.world = (model * vec4(position, 1.0)).xyz;
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
