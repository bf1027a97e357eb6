// Terrain height pass, fragment stage: the off-screen target's depth receives
// the ground's depth, which the water pass reads as the sea floor; its colour
// gets the distance across the planet as grey.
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
