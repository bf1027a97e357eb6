// Lit moon pass, vertex stage: places each corner of a moon's sphere on the
// surface displaced by the terrain's height field (the same shape the shadow
// pass gives the moons).
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 model;
uniform mat4 modelView;
uniform mat4 modelViewProjection;
uniform vec3 terrainSeed;

in vec3 position;
in vec3 normal;

out MoonVertex {
    vec4 shape;  // height of the displaced surface, with its gradient
    vec3 world;  // displaced corner in world space
} v;

void main()
{
    vec4 shape = terrainShape(normal, terrainSeed, seenFromCamera(modelView, normal) ? continentOctaves : 0);
    vec3 surface = terrainPoint(position, normal, shape.w);
    v.shape = shape;
    v.world = (model * vec4(surface, 1.0)).xyz;
    gl_Position = modelViewProjection * vec4(surface, 1.0);
}
