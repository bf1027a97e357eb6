// Shadow pass for the terrain and the moons, vertex stage: places each corner
// of the planet on its displaced surface, as the lit passes do, with the
// octaves that move it by more than a texel of the shadow map; seen from the
// light camera. The moons are smooth spheres (their craters are shading only):
// they are the spheres drawn away from the centre, since the planet's root,
// and with it the terrain, stays at the origin (velquor/planet.cpp) and every
// moon orbits away from it.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 model;
uniform mat4 modelViewProjection;
uniform vec3 terrainSeed;

in vec3 position;
in vec3 normal;

void main()
{
    // Planet or moon is the same for every corner of a draw: this renderer then
    // branches for real, and a moon's corners skip the height field. A test
    // that differs from corner to corner would run both sides and save nothing.
    float height = 0.0;
    if (model[3].xyz == vec3(0.0))
        height = terrainShape(normal, terrainSeed, shadowOctaves, shadowRidges).w;
    gl_Position = modelViewProjection * vec4(terrainPoint(position, normal, height), 1.0);
}
