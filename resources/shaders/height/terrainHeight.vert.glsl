// Terrain height pass, vertex stage: places each corner on the displaced
// surface, seen from the viewer's camera. The water pass reads the depth only
// as its sea floor, which the continents shape alone, so the mountains are
// left out.
//
// The lit terrain moves the shore seaward by the fine map's height, so the
// sea it cuts there would begin already deep, a cut-out from close by. There
// the floor the water measures is raised to the coast height of the fine
// height shallowsFine: the sea is clear at the shaded shore wherever the fine
// height is at most that, and deepens as the floor falls away, as shallows
// do. From afar, where the shore moves by a few pixels only, the floor stays
// where it is: a band of clear water a few pixels wide would ring every coast
// in the sea floor's grey. (The coast height needs the height's slope, which
// this pass sums with the height at every distance, since both sides of a
// branch run here: a small cost on the main thread, where corners are shaded.)
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 modelView;
uniform mat4 modelViewProjection;
uniform vec3 terrainSeed;

in vec3 position;
in vec3 normal;

const float shallowsFine = 0.1;
const float shallowsNear = 1.0;  // the camera's height above sea level, in model units, where the floor is raised in full ...
const float shallowsFar = 2.0;   // ... and where not at all

void main()
{
    int octaves = seenFromCamera(modelView, normal) ? continentOctaves : 0;
    vec4 shape = terrainShape(normal, terrainSeed, octaves, 0);
    float cameraHeight = cameraDistance(modelView) - seaLevelRadius;
    float raised = 1.0 - smoothstep(shallowsNear, shallowsFar, cameraHeight);
    vec3 surface = terrainPoint(position, normal, shape.w + raised * coastRise(shape, normal, shallowsFine));
    gl_Position = modelViewProjection * vec4(surface, 1.0);
}
