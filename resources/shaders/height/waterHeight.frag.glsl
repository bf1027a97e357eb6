// Water height pass, fragment stage: where no sea floor is nearer, the
// off-screen target's depth receives the far side of the sea, which bounds the
// water the lit water pass sees through; its colour gets the distance across
// the planet as grey.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform vec3 camPos;
uniform vec3 frontWorld;
uniform vec3 backWorld;

in vec3 world;

out vec4 color;

void main()
{
    color = vec4(vec3(planetDepth(world, camPos, frontWorld, backWorld)), 1.0);
}
