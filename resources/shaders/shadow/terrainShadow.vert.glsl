// Shadow pass for the terrain and the moons, vertex stage: places each corner
// on the displaced surface, exactly as the lit passes do, seen from the light
// camera.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 modelView;
uniform mat4 modelViewProjection;
uniform vec3 terrainSeed;

in vec3 position;
in vec3 normal;

void main()
{
    float height = terrainShape(normal, terrainSeed, seenFromLight(modelView, normal) ? shadowOctaves : 0).w;
    gl_Position = modelViewProjection * vec4(terrainPoint(position, normal, height), 1.0);
}
