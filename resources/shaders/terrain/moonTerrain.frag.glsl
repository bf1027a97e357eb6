// Lit moon pass, fragment stage: wraps the moon's brightness and slopes from
// the moon maps around its sphere, and lights the surface by the sun through
// the shadow map. The two moons have surfaces of their own, held side by side
// in the maps' channels. Writes the moons' opaque colour.
#version 330 core
#extension GL_ARB_shading_language_include : require
#define SHADOW_MAP_LOOKUP
#include "/terrain.glsl"

uniform mat4 model;
uniform vec4 lightPositionWorld;
uniform mat4 shadowMatrix;

uniform sampler2D terrain0;       // brightness: the first moon in red, the second in green
uniform sampler2D terrainNormal;  // slopes east and north: the first moon in red and green, the second in blue and alpha
uniform sampler2D shadowMap;

in MoonFragment {
    vec3 world;
} f;

out vec4 color;

// The moons stand 30 and 50 units of their own scale from the planet (the
// planet's initMoon places them; a node's scale scales its distance too), so
// their distance over their scale tells them apart.
const float orbitBetween = 40.0;

const vec3 firstTint = vec3(1.0, 0.97, 0.92);   // warm grey
const vec3 secondTint = vec3(0.9, 0.94, 1.0);   // cool grey
// The slopes' height per radian at 0 and 1; moonSlopeRange in
// tools/imagegen.cpp, which writes the map, holds the same value.
const float moonSlopeRange = 4.0;
const float relief = 0.35;      // height of the craters against the sphere's radius

// The maps have no mipmaps: where a pixel covers several texels, the slopes
// would sparkle, so they flatten out from here ...
const float bumpFadeStart = 1.0;  // texels per pixel
const float bumpFadeEnd = 4.0;    // ... to here

const vec3 sunColor = vec3(1.0, 0.97, 0.92);
const vec3 spaceAmbient = vec3(0.01, 0.01, 0.012);

// How many texels of a map of `size` texels one pixel spans around the map
// coordinates `uv`, along both of the map's axes. Toward the poles a pixel
// spans ever more texels of longitude. Where longitude wraps, u jumps by a
// whole turn from one pixel to the next: that jump is no footprint.
float texelsPerPixel(vec2 uv, vec2 size)
{
    vec2 alongX = dFdx(uv), alongY = dFdy(uv);
    alongX.x -= round(alongX.x);
    alongY.x -= round(alongY.x);
    return length((abs(alongX) + abs(alongY)) * size);
}

// The direction of growing longitude; any horizontal one at the poles.
vec3 eastward(vec3 dir)
{
    vec3 east = vec3(-dir.z, 0.0, dir.x);
    float along = length(east);
    return along > 0.0 ? east / along : vec3(1.0, 0.0, 0.0);
}

void main()
{
    vec3 dir = modelDirection(model, f.world);
    bool second = length(model[3].xyz) > orbitBetween * length(model[0].xyz);

    // The spheres' own longitude and latitude mapping: u turns about the y axis
    // from the half-plane x > 0, z = 0; v runs from the south pole to the north.
    vec2 uv = vec2(0.5 + atan(-dir.z, -dir.x) / (2.0 * pi), 0.5 + asin(clamp(dir.y, -1.0, 1.0)) / pi);
    vec2 brightness = textureLod(terrain0, uv, 0.0).rg;
    vec4 slopes = textureLod(terrainNormal, uv, 0.0);
    vec3 albedo = second ? brightness.g * secondTint : brightness.r * firstTint;

    vec3 east = eastward(dir);
    vec3 north = cross(east, dir);
    float footprint = texelsPerPixel(uv, vec2(textureSize(terrainNormal, 0)));
    float bumps = 1.0 - smoothstep(bumpFadeStart, bumpFadeEnd, footprint);
    vec2 slope = ((second ? slopes.ba : slopes.rg) * 2.0 - 1.0) * (moonSlopeRange * relief * bumps);
    vec3 normal = normalize(dir - slope.x * east - slope.y * north);

    vec3 worldNormal = normalize(mat3(model) * normal);
    vec3 toLight = normalize(lightPositionWorld.xyz - f.world);
    vec3 face = faceNormal(dFdx(f.world), dFdy(f.world));
    float sun = max(dot(worldNormal, toLight), 0.0);
    if (sun > 0.0)
        sun *= sunVisibility(shadowMap, shadowMatrix, f.world, face, toLight);
    color = vec4(toDisplay(toLinear(albedo) * (sunColor * sun + spaceAmbient)), 1.0);
}
