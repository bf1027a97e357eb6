// Shadow pass for the terrain and the moons, vertex stage: places each corner
// of the planet on its displaced surface, as the lit passes do, with the
// octaves that move it by more than a texel of the shadow map; seen from the
// light camera. The moons are smooth spheres (their craters are shading only):
// they are the spheres drawn away from the centre.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 model;
uniform mat4 modelView;
uniform mat4 modelViewProjection;
uniform vec3 terrainSeed;

in vec3 position;
in vec3 normal;

void main()
{
    bool planet = model[3].xyz == vec3(0.0);
    float height = planet && seenFromLight(modelView, normal) ? terrainShape(normal, terrainSeed, shadowOctaves, shadowRidges).w : 0.0;
    gl_Position = modelViewProjection * vec4(terrainPoint(position, normal, height), 1.0);
}
