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
// do.
//
// How much of the raise a corner takes depends on two things. The camera's
// height above the sea, the same for every corner: from afar, where the shore
// moves by a few pixels only, the floor stays where it is, since a band of
// clear water a few pixels wide would ring every coast in the sea floor's
// grey. And the angle the camera sees the corner's sea at: near the horizon,
// where the sea is seen edge-on, a raised floor would stand above the
// ground's silhouette, where the lit terrain draws nothing, and the water in
// front of that empty sky would be measured as shallow and clear. So the
// floor seen at a grazing angle stays where the lit terrain draws it.
//
// The coast height needs the height's slope, which this pass sums with the
// height at every distance, since both sides of a branch run here: a small
// cost on the main thread, where corners are shaded.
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
// The raise fades in with the sine of the angle between the sea and the line
// of sight. A ray that passes just over the ground meets a floor raised by h
// model units at an angle whose sine is about sqrt(2 h / r) on the sphere of
// radius r: a few hundredths for the raises at coasts. edgeOnStart lies above
// that, with room for the raise's interpolation across a triangle.
const float edgeOnStart = 0.1;
const float edgeOnFull = 0.2;

void main()
{
    int octaves = seenFromCamera(modelView, normal) ? continentOctaves : 0;
    vec4 shape = terrainShape(normal, terrainSeed, octaves, 0);
    float cameraHeight = cameraDistance(modelView) - seaLevelRadius;
    float nearby = 1.0 - smoothstep(shallowsNear, shallowsFar, cameraHeight);
    vec3 toCamera = -normalize((modelView * vec4(position, 1.0)).xyz);
    float elevation = dot(normalize(mat3(modelView) * normal), toCamera);
    float raised = nearby * smoothstep(edgeOnStart, edgeOnFull, elevation);
    vec3 surface = terrainPoint(position, normal, shape.w + raised * coastRise(shape, normal, shallowsFine));
    gl_Position = modelViewProjection * vec4(surface, 1.0);
}
