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
    vec3 dir;
    vec4 shape;
    vec3 world;
    float moisture;
    flat vec3 face;
} f;

out vec4 color;

// ---- texturing --------------------------------------------------------------

// The ground textures are projected along the three model axes and blended by
// how squarely the surface faces each axis; projections whose share falls
// below the overlap are skipped.
const float projectionOverlap = 0.45;

// The textures have no mipmaps, so they are sampled at two repeat rates: the
// coarse one shows at any distance with no more than about one texel per
// pixel, the fine one fades in as the camera comes close enough for it.
const float coarseRepeat = 0.25;  // repeats per model unit
const float fineRepeat = 2.0;
const float fineFadeStart = 1.5;  // texels per pixel where the fine rate begins to show
const float fineFadeEnd = 0.75;   // texels per pixel where it shows in full

// The broad noise map repeats faster than the ground textures, so that its
// patches are smaller than a continent.
const float mixRepeat = 0.6;

struct Projection {
    vec3 point;    // model-space surface point
    vec3 share;    // of the x, y and z projections, summing to 1
    float fine;    // weight of the fine repeat rate
};

vec4 projected(sampler2D image, Projection p, float repeat)
{
    vec4 sum = vec4(0.0);
    if (p.share.x > 0.0) sum += p.share.x * textureLod(image, p.point.yz * repeat, 0.0);
    if (p.share.y > 0.0) sum += p.share.y * textureLod(image, p.point.zx * repeat, 0.0);
    if (p.share.z > 0.0) sum += p.share.z * textureLod(image, p.point.xy * repeat, 0.0);
    return sum;
}

vec3 ground(sampler2D image, Projection p)
{
    vec3 c = projected(image, p, coarseRepeat).rgb;
    if (p.fine > 0.0)
        c = mix(c, projected(image, p, fineRepeat).rgb, p.fine);
    return c;
}

// ---- where each ground lies ---------------------------------------------------

// Heights are in units of terrainRelief above sea level; slopes are the
// tangent of the ground's tilt.
const float beachTop = 0.03;          // sand reaches this far up the shore
const float shallowFloor = -0.3;      // below this the sea floor is bare and dark
const float deepFloorShade = 0.35;    // brightness of the deep sea floor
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
const float breakupHeight = 0.25;     // how far the noise maps shift the bands
const float breakupLatitude = 0.08;

// ---- light --------------------------------------------------------------------

const vec3 sunColor = vec3(1.0, 0.97, 0.92);
const vec3 skyAmbient = vec3(0.05, 0.07, 0.1);    // on the day side
const vec3 nightAmbient = vec3(0.004, 0.005, 0.008);

void main()
{
    vec3 dir = normalize(f.dir);
    vec4 height = f.shape + terrainDetail(dir, terrainSeed, f.shape);
    vec3 normal = surfaceNormal(dir, height, seaLevelRadius);
    float h = height.w;
    float steepness = length(cross(normal, dir)) / max(dot(normal, dir), 1e-3);

    Projection p;
    p.point = dir * seaLevelRadius;
    vec3 share = max(abs(normal) - projectionOverlap, 0.0);
    p.share = share / (share.x + share.y + share.z);
    float footprint = length(fwidth(p.point));
    float texels = float(textureSize(terrain0, 0).x);
    p.fine = 1.0 - smoothstep(fineFadeEnd, fineFadeStart, footprint * fineRepeat * texels);

    vec4 broad = projected(terrainMix, p, mixRepeat) - 0.5;
    float breakup = broad.r + 0.5 * broad.g;
    if (p.fine > 0.0)
        breakup += p.fine * (projected(terrainMix2, p, fineRepeat).r - 0.5);

    float latitude = abs(dir.y) + breakupLatitude * broad.b;
    float belt = 1.0 - smoothstep(0.0, desertBeltWidth, abs(latitude - desertLatitude));
    float dryness = 0.6 * belt - 0.8 * f.moisture + 0.3 * broad.a - 0.35;
    float dry = smoothstep(-desertEdge, desertEdge, dryness);

    float snowLine = mix(snowLineEquator, snowLinePole, smoothstep(polarStart, polarFull, latitude));
    float hb = h + breakupHeight * breakup;
    float snow = smoothstep(snowLine, snowLine + snowBand, hb) * (1.0 - smoothstep(steepStart, 2.0 * steepFull, steepness));
    float under = smoothstep(0.0, shallowFloor, h);
    float beach = 1.0 - smoothstep(0.5 * beachTop, beachTop, h + 0.1 * breakupHeight * breakup);
    float summit = smoothstep(summitStart, summitFull, hb);
    float rock = max(smoothstep(highlandStart, highlandFull, hb), smoothstep(steepStart, steepFull, steepness + 0.2 * breakup));

    // Layers from the top down: each covers what lies under it by its share.
    float cover = 1.0;
    float wSnow = snow;                                cover -= wSnow;
    float wUnder = under * cover;                      cover -= wUnder;
    float wBeach = beach * cover;                      cover -= wBeach;
    float wSummit = summit * cover;                    cover -= wSummit;
    float wRock = rock * cover;                        cover -= wRock;
    float wLow = cover;

    vec3 albedo = vec3(0.0);
    if (wSnow > 0.0) albedo += wSnow * ground(terrain4, p);
    if (wUnder > 0.0) albedo += wUnder * deepFloorShade * ground(terrain0, p);
    if (wBeach > 0.0) albedo += wBeach * ground(coast1, p);
    if (wSummit > 0.0) albedo += wSummit * ground(terrain2, p);
    if (wRock * (1.0 - dry) > 0.0) albedo += wRock * (1.0 - dry) * ground(terrain2, p);
    if (wRock * dry > 0.0) albedo += wRock * dry * ground(terrain1, p);
    if (wLow * (1.0 - dry) > 0.0)
        albedo += wLow * (1.0 - dry) * ground(terrain3, p) * mix(vec3(1.0), borealTint, smoothstep(borealStart, borealFull, latitude));
    if (wLow * dry > 0.0) albedo += wLow * dry * ground(terrain0, p);

    mat3 toWorld = mat3(model);
    vec3 worldNormal = normalize(toWorld * normal);
    vec3 up = normalize(toWorld * dir);
    vec3 toLight = normalize(lightPositionWorld.xyz - f.world);
    float sun = max(dot(worldNormal, toLight), 0.0);
    if (sun > 0.0)
        sun *= sunVisibility(shadowMap, shadowMatrix, f.world, f.face, toLight);
    float day = clamp(dot(up, toLight) + 0.2, 0.0, 1.0);
    vec3 light = sunColor * sun + skyAmbient * day + nightAmbient;
    color = vec4(toDisplay(toLinear(albedo) * light), 1.0);
}
