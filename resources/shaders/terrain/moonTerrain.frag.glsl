// Lit moon pass, fragment stage: wraps the moon map and its normal map around
// the displaced sphere, darkens the low basins of the height field, and lights
// the surface by the sun through the shadow map. Writes the moons' opaque
// colour.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 model;
uniform vec4 lightPositionWorld;
uniform mat4 shadowMatrix;

uniform sampler2D terrain0;       // moon surface, longitude across, latitude down
uniform sampler2D terrainNormal;  // its normal map: east, north and up in r, g and b
uniform sampler2D shadowMap;

in MoonFragment {
    vec4 shape;
    vec3 world;
} f;

out vec4 color;

// Basins of the height field are dark plains; highlands keep the map's colour.
const float basinFloor = -0.5;
const float basinShore = 0.1;
const float basinShade = 0.55;

// The maps have no mipmaps: where a pixel covers several texels, the normal
// map's craters would sparkle, so they flatten out from here ...
const float bumpFadeStart = 1.0;  // texels per pixel
const float bumpFadeEnd = 4.0;    // ... to here

const vec3 sunColor = vec3(1.0, 0.97, 0.92);
const vec3 spaceAmbient = vec3(0.01, 0.01, 0.012);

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

    // The spheres' own longitude and latitude mapping: u turns about the y axis
    // from the half-plane x > 0, z = 0; v runs from the south pole to the north.
    vec2 uv = vec2(0.5 + atan(-dir.z, -dir.x) / (2.0 * pi), 0.5 + asin(clamp(dir.y, -1.0, 1.0)) / pi);
    vec3 albedo = textureLod(terrain0, uv, 0.0).rgb;
    albedo *= mix(basinShade, 1.0, smoothstep(basinFloor, basinShore, f.shape.w));

    vec3 up = surfaceNormal(dir, f.shape, seaLevelRadius);
    vec3 east = eastward(dir);
    vec3 north = cross(east, dir);
    float texelsPerRadian = float(textureSize(terrainNormal, 0).x) / (2.0 * pi);
    float bumps = 1.0 - smoothstep(bumpFadeStart, bumpFadeEnd, length(fwidth(dir)) * texelsPerRadian);
    vec3 mapped = mix(vec3(0.0, 0.0, 1.0), textureLod(terrainNormal, uv, 0.0).rgb * 2.0 - 1.0, bumps);
    vec3 normal = normalize(mat3(east, north, up) * mapped);

    mat3 toWorld = mat3(model);
    vec3 worldNormal = normalize(toWorld * normal);
    vec3 toLight = normalize(lightPositionWorld.xyz - f.world);
    vec3 face = faceNormal(dFdx(f.world), dFdy(f.world));
    float sun = max(dot(worldNormal, toLight), 0.0);
    if (sun > 0.0)
        sun *= sunVisibility(shadowMap, shadowMatrix, f.world, face, toLight);
    color = vec4(toDisplay(toLinear(albedo) * (sunColor * sun + spaceAmbient)), 1.0);
}
