// Terrain height pass, vertex stage: places each corner on the displaced
// surface, seen from the viewer's camera. The water pass reads the depth only
// as its sea floor, which the continents shape alone, so the mountains are
// left out.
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
    int octaves = seenFromCamera(modelView, normal) ? continentOctaves : 0;
    vec3 surface = terrainPoint(position, normal, terrainShape(normal, terrainSeed, octaves, 0).w);
    gl_Position = modelViewProjection * vec4(surface, 1.0);
}
