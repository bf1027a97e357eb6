// Lit terrain pass, fragment stage: adds the fine octaves of the height field,
// picks the ground from the eight textures by height, slope, latitude and
// moisture, and lights it by the sun through the shadow map. Writes the
// opaque colour of the planet's ground and sea floor.
#version 330 core
#extension GL_ARB_shading_language_include : require
#include "/terrain.glsl"

uniform mat4 model;
uniform vec3 terrainSeed;
uniform vec4 lightPositionWorld;
uniform mat4 shadowMatrix;

uniform sampler2D terrainMix;   // four channels of tileable noise, broad
uniform sampler2D terrainMix2;  // four channels of tileable noise, fine
uniform sampler2D terrain0;     // sand
uniform sampler2D terrain1;     // desert rock
uniform sampler2D terrain2;     // mountain rock
uniform sampler2D terrain3;     // grass
uniform sampler2D terrain4;     // snow
uniform sampler2D coast1;       // beach
uniform sampler2D shadowMap;

in TerrainFragment {
    vec4 shape;
    vec3 world;
    float moisture;
} f;

out vec4 color;

// ---- texturing --------------------------------------------------------------

// The ground textures are projected along the two model axes the surface
// faces most squarely, and blended by how much more squarely it faces each of
// them than the third (so a projection fades out before it changes axis).
// Every texture is sampled exactly twice: on this renderer all branches of a
// shader run, so only a fixed, small number of lookups keeps it fast.
const float projectionSharpness = 2.0;

// The textures have no mipmaps: they repeat slowly enough to show no more
// than about one texel per pixel from the usual distance. A fine noise map
// brightens and darkens them as the camera comes close.
const float groundRepeat = 0.4;       // repeats per model unit
const float mixRepeat = 0.7;          // the broad noise map: patches smaller than a continent
const float detailRepeat = 3.0;       // the fine noise map
const float detailContrast = 0.8;
const float detailFadeStart = 3.0;    // texels per pixel where the fine map begins to show
const float detailFadeEnd = 1.0;      // ... and where it shows in full

struct Projection {
    vec2 first;   // coordinates along the axis faced most squarely, one unit per model unit
    vec2 second;  // along the next one
    vec2 share;   // of the two, summing to 1
};

// The coordinates of a point projected along model axis `axis`.
vec2 alongAxis(vec3 point, int axis)
{
    return axis == 0 ? point.yz : axis == 1 ? point.zx : point.xy;
}

Projection project(vec3 point, vec3 normal)
{
    vec3 facing = abs(normal);
    int first = facing.x > facing.y ? (facing.x > facing.z ? 0 : 2) : (facing.y > facing.z ? 1 : 2);
    int last = facing.x < facing.y ? (facing.x < facing.z ? 0 : 2) : (facing.y < facing.z ? 1 : 2);
    int second = 3 - first - last;
    vec2 lead = vec2(facing[first], facing[second]) - facing[last];
    lead.x = max(lead.x, 1e-5);  // where all three axes are faced alike, the first one takes all
    lead = pow(lead, vec2(projectionSharpness));
    Projection p;
    p.first = alongAxis(point, first);
    p.second = alongAxis(point, second);
    p.share = lead / (lead.x + lead.y);
    return p;
}

vec4 projected(sampler2D image, Projection p, float repeat)
{
    return p.share.x * textureLod(image, p.first * repeat, 0.0)
         + p.share.y * textureLod(image, p.second * repeat, 0.0);
}

// ---- where each ground lies ---------------------------------------------------

// Heights are in units of terrainRelief above sea level; slopes are the
// tangent of the ground's tilt.
const float beachTop = 0.03;          // sand reaches this far up the shore ...
const float beachChange = 0.8;        // ... more or less, by this share, along the coast
const float beachFrequency = 6.0;     // noise cells per model unit along the coast
const float shallowFloor = -0.3;      // the sea floor darkens from the shore down to here
const float wetShade = 0.7;           // brightness of the sand just under the water
const float deepFloorShade = 0.35;    // brightness of the deep sea floor
const float waterLine = 0.005;        // half the width of the change from shore to sea floor
const float rockWarmth = 0.4;         // share of brown rock in the grey outside the deserts
const float highlandStart = 0.55;     // bare rock begins
const float highlandFull = 0.8;
const float summitStart = 0.85;       // grey mountain tops
const float summitFull = 1.1;
const float steepStart = 0.45;        // rock breaks through slopes this steep
const float steepFull = 0.8;
const float snowBand = 0.1;           // height over which snow thickens
const float snowLineEquator = 1.0;    // snow line at the equator ...
const float snowLinePole = -0.1;      // ... and near the poles, where it meets the sea
const float polarStart = 0.62;        // sine of the latitude where the snow line drops
const float polarFull = 0.92;
const float borealStart = 0.45;       // where the grass turns dark and cold
const float borealFull = 0.75;
const vec3 borealTint = vec3(0.55, 0.65, 0.6);
const float desertLatitude = 0.3;     // sine of the latitude of the desert belts
const float desertBeltWidth = 0.25;
const float desertEdge = 0.08;        // width of the change from grass to sand
const float beltDryness = 0.6;        // dryness of the desert belts ...
const float moistureWetting = 0.8;    // ... less that of the moisture ...
const float patchDryness = 0.3;       // ... with dry and wet patches ...
const float desertThreshold = 0.35;   // ... makes a desert above this
const float breakupHeight = 0.25;     // how far the noise maps shift the height bands
const float breakupShore = 0.025;     // ... the shore
const float breakupSlope = 0.2;       // ... the slope where rock shows
const float breakupLatitude = 0.08;   // ... and the latitude bands
const float snowSteepness = 1.6;      // snow does not hold on slopes this steep

// ---- light --------------------------------------------------------------------

const vec3 sunColor = vec3(1.0, 0.97, 0.92);
const vec3 skyAmbient = vec3(0.05, 0.07, 0.1);    // on the day side
const vec3 nightAmbient = vec3(0.004, 0.005, 0.008);
const float skyTwilight = 0.2;  // sky light reaches this far (in sun cosine) past the terminator
const float flattest = 1e-3;    // cosine of the tilt below which slopes count as sheer

void main()
{
    vec3 dir = modelDirection(model, f.world);
    vec4 height = f.shape + terrainDetail(dir, terrainSeed, f.shape);
    vec3 normal = surfaceNormal(dir, height, seaLevelRadius);
    float h = height.w;
    float steepness = length(cross(normal, dir)) / max(dot(normal, dir), flattest);

    vec3 point = dir * seaLevelRadius;
    Projection p = project(point, normal);
    float texels = groundRepeat * float(textureSize(terrain0, 0).x);
    float closeness = 1.0 - smoothstep(detailFadeEnd, detailFadeStart, length(fwidth(point)) * texels);
    vec4 broad = projected(terrainMix, p, mixRepeat) - 0.5;
    vec4 fine = projected(terrainMix2, p, detailRepeat) - 0.5;
    // Two channels of the broad map make two octaves; the fine map adds a
    // third when the camera is close.
    float breakup = broad.r + 0.5 * broad.g + closeness * fine.g;

    float latitude = abs(dir.y) + breakupLatitude * broad.b;
    float belt = 1.0 - smoothstep(0.0, desertBeltWidth, abs(latitude - desertLatitude));
    float dryness = beltDryness * belt - moistureWetting * f.moisture + patchDryness * broad.a - desertThreshold;
    float dry = smoothstep(-desertEdge, desertEdge, dryness);

    float snowLine = mix(snowLineEquator, snowLinePole, smoothstep(polarStart, polarFull, latitude));
    float hb = h + breakupHeight * breakup;
    float snow = smoothstep(snowLine, snowLine + snowBand, hb) * (1.0 - smoothstep(steepStart, snowSteepness, steepness));
    float under = smoothstep(waterLine, -waterLine, h);
    float floorShade = mix(wetShade, deepFloorShade, smoothstep(0.0, shallowFloor, h));
    // Beaches widen and narrow along the shore.
    float shoreNoise = p.share.x * simplexNoise2(p.first * beachFrequency) + p.share.y * simplexNoise2(p.second * beachFrequency);
    float sandTop = beachTop * (1.0 + beachChange * shoreNoise);
    float beach = 1.0 - smoothstep(0.5 * sandTop, sandTop, h + breakupShore * breakup);
    float summit = smoothstep(summitStart, summitFull, hb);
    float rock = max(smoothstep(highlandStart, highlandFull, hb), smoothstep(steepStart, steepFull, steepness + breakupSlope * breakup));

    // Layers from the top down: each covers what lies under it by its share.
    float cover = 1.0;
    float wSnow = snow;                                cover -= wSnow;
    float wUnder = under * cover;                      cover -= wUnder;
    float wBeach = beach * cover;                      cover -= wBeach;
    float wSummit = summit * cover;                    cover -= wSummit;
    float wRock = rock * cover;                        cover -= wRock;
    float wLow = cover;

    // Each texture's share, so that each is sampled once.
    float warm = max(dry, rockWarmth);
    vec3 albedo = (wSnow * projected(terrain4, p, groundRepeat)
                 + (wUnder * floorShade + wBeach) * projected(coast1, p, groundRepeat)
                 + (wSummit + wRock * (1.0 - warm)) * projected(terrain2, p, groundRepeat)
                 + wRock * warm * projected(terrain1, p, groundRepeat)
                 + wLow * dry * projected(terrain0, p, groundRepeat)).rgb
                 + wLow * (1.0 - dry) * projected(terrain3, p, groundRepeat).rgb
                   * mix(vec3(1.0), borealTint, smoothstep(borealStart, borealFull, latitude));

    albedo *= 1.0 + closeness * detailContrast * fine.r;

    mat3 toWorld = mat3(model);
    vec3 worldNormal = normalize(toWorld * normal);
    vec3 up = normalize(toWorld * dir);
    vec3 toLight = normalize(lightPositionWorld.xyz - f.world);
    vec3 face = faceNormal(dFdx(f.world), dFdy(f.world));
    float sun = max(dot(worldNormal, toLight), 0.0);
    if (sun > 0.0)
        sun *= sunVisibility(shadowMap, shadowMatrix, f.world, face, toLight);
    float day = clamp(dot(up, toLight) + skyTwilight, 0.0, 1.0);
    vec3 light = sunColor * sun + skyAmbient * day + nightAmbient;
    color = vec4(toDisplay(toLinear(albedo) * light), 1.0);
}
