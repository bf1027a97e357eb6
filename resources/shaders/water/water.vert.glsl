// Lit water pass, vertex stage: the sea is the undisplaced sphere at sea level.
// The fragment stage rebuilds each point from its place on the screen, so a
// corner hands on only whether the ground there rises above the sea: where
// the continents do (the mountains rise only on land, so they are left out).
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 modelView;
uniform mat4 modelViewProjection;
uniform vec3 terrainSeed;

in vec3 position;
in vec3 normal;

out float dry;  // 1 where the ground stands above sea level, else 0

void main()
{
    int octaves = seenFromCamera(modelView, normal) ? continentOctaves : 0;
    dry = terrainShape(normal, terrainSeed, octaves, 0).w > 0.0 ? 1.0 : 0.0;
    gl_Position = modelViewProjection * vec4(position, 1.0);
}
