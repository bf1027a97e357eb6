// Lit terrain pass, vertex stage: places each corner of the planet's sphere on
// the displaced surface and hands its height (with the gradient), world
// position and climate to the later stages.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 model;
uniform mat4 modelView;
uniform mat4 modelViewProjection;
uniform vec3 terrainSeed;

in vec3 position;
in vec3 normal;

out TerrainVertex {
    vec4 shape;      // height of the displaced surface, with its gradient
    vec3 world;      // displaced corner in world space
    float moisture;  // about -1 (dry) to 1 (wet)
} v;

// Moisture varies over about a continent; it is shifted away from the
// height's noise so that it does not follow the coastlines.
const float moistureFrequency = 1.7;
const vec3 moistureShift = vec3(41.0, 7.0, 23.0);

void main()
{
    vec4 shape = terrainShape(normal, terrainSeed, seenFromCamera(modelView, normal) ? continentOctaves : 0, ridgeCount);
    vec3 surface = terrainPoint(position, normal, shape.w);
    v.shape = shape;
    v.world = (model * vec4(surface, 1.0)).xyz;
    v.moisture = simplexNoise3(normal * moistureFrequency + seedOffset(terrainSeed) + moistureShift).w;
    gl_Position = modelViewProjection * vec4(surface, 1.0);
}
