// Lit terrain pass, fragment stage: adds fine detail to the height field,
// picks the ground by height, slope, latitude and moisture, and lights it by
// the sun through the shadow map. Writes the opaque colour of the planet's
// ground and sea floor, and a depth moved to the near or the far side of the
// sea's surface by whether the ground is shaded dry or wet.
#version 330 core
#extension GL_ARB_shading_language_include : require
#define SHADOW_MAP_LOOKUP
#include "/terrain.glsl"

uniform mat4 model;
uniform mat4 view;
uniform mat4 projection;
uniform vec4 lightPositionWorld;
uniform mat4 shadowMatrix;

// On this renderer every lookup costs every fragment, whichever ground it
// shows, so the grounds come packed: one image holds four patterns, which
// the colours below turn into six grounds. The other ground images are not
// sampled.
uniform sampler2D terrainMix;   // four channels of tileable noise, broad
uniform sampler2D terrainMix2;  // fine height, its two slopes, and a grain
uniform sampler2D terrain0;     // patterns of sand, desert rock, mountain rock and grass
uniform sampler2D shadowMap;

in TerrainFragment {
    vec4 shape;
    vec3 world;
    float moisture;
} f;

out vec4 color;

// ---- texturing --------------------------------------------------------------

// The images are projected along the two model axes the surface faces most
// squarely, and blended by how much more squarely it faces each of them than
// the third (so a projection fades out before it changes axis).
const float projectionSharpness = 2.0;

// The images have no mipmaps, so each is made smooth enough for the distance
// it is seen from, or faded by its footprint on the screen. The ground
// patterns repeat slowly enough to show about one texel per pixel from the
// start-up distance (512 texels over 6.25 model units, the tile imagegen sizes
// their features for), the broad noise likewise. The fine map repeats faster:
// its height breaks up the coastlines and casts small reliefs, smooth enough
// to show from the start-up distance (its finest waves span about two pixels
// there), and its grain shows from middle distances on.
const float groundRepeat = 0.16;      // repeats per model unit
const float mixRepeat = 0.7;          // the broad noise map: patches smaller than a continent
const float detailRepeat = 1.0;       // the fine map
const float grainFadeStart = 7.0;     // texels per pixel of the fine map where its grain begins to show
const float grainFadeEnd = 4.0;       // ... and where it shows in full
const float grainContrast = 0.8;      // brightness change by the grain ...
const float grainLimit = 0.18;        // ... which is clipped here (about its spread), so no pixel stands out as a speck
const float heightShading = 0.5;      // brightness change by the fine height where the grain does not show
const float fineSlopeRange = 36.0;    // the fine map's slopes: height per tile width at 0 and 1 (fineSlopeRange in imagegen)

// The fine height, in units of terrainRelief per unit of the map's height.
// From afar the grounds are chosen from the mesh's height and slope alone:
// the fine height in the height bands, or in the slopes where bare rock
// breaks through, would scatter specks of rock and snow over the ground. From
// close by, where its waves span several pixels, the height bands see it at
// nearBandRelief, so the edges of rock and snow follow it instead of the
// mesh's triangles. The light sees it at nearRelief where its waves span many
// pixels, and at farRelief from the start-up distance on, where its finest
// waves come down to two pixels and would flicker as the planet turns.
const float nearBandRelief = 0.8;
const float bandFadeStart = 4.5;      // texels per pixel of the fine map where the bands begin to see it ...
const float bandFadeEnd = 2.5;        // ... and where they see it in full
const float nearRelief = 0.5;
const float farRelief = 0.3;
const float reliefFadeStart = 6.4;    // texels per pixel of the fine map where the light's relief starts to grow ...
const float reliefFadeEnd = 3.5;      // ... and where it stands at nearRelief

struct Projection {
    vec2 first;   // coordinates along the axis faced most squarely, one unit per model unit
    vec2 second;  // along the next one
    vec2 share;   // of the two, summing to 1
    ivec2 axes;   // the two axes
};

// The coordinates of a point projected along model axis `axis`.
vec2 alongAxis(vec3 point, int axis)
{
    return axis == 0 ? point.yz : axis == 1 ? point.zx : point.xy;
}

// A slope in the coordinates along model axis `axis`, as a model vector.
vec3 fromAxis(vec2 slope, int axis)
{
    return axis == 0 ? vec3(0.0, slope) : axis == 1 ? vec3(slope.y, 0.0, slope.x) : vec3(slope, 0.0);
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
    p.axes = ivec2(first, second);
    return p;
}

vec4 projected(sampler2D image, Projection p, float repeat)
{
    return p.share.x * textureLod(image, p.first * repeat, 0.0)
         + p.share.y * textureLod(image, p.second * repeat, 0.0);
}

// The fine map through both projections: its height, about -0.5 to 0.5, in w
// with the height's gradient with respect to the unit direction in xyz; the
// grain, about -0.5 to 0.5, in `grain`.
vec4 fineDetail(Projection p, out float grain)
{
    vec4 a = textureLod(terrainMix2, p.first * detailRepeat, 0.0);
    vec4 b = textureLod(terrainMix2, p.second * detailRepeat, 0.0);
    vec3 slope = p.share.x * fromAxis(a.gb * 2.0 - 1.0, p.axes.x) + p.share.y * fromAxis(b.gb * 2.0 - 1.0, p.axes.y);
    grain = p.share.x * a.a + p.share.y * b.a - 0.5;
    float perDirection = fineSlopeRange * detailRepeat * seaLevelRadius;  // tile widths per unit of direction
    return vec4(slope * perDirection, p.share.x * a.r + p.share.y * b.r - 0.5);
}

// ---- where each ground lies ---------------------------------------------------

// Heights are in units of terrainRelief above sea level; slopes are the
// tangent of the ground's tilt.
const float beachTop = 0.08;          // sand reaches this far up the shore ...
const float beachChange = 0.8;        // ... more or less, by this share, along the coast
const float beachThinnest = 2.0;      // pixels across the beach where it begins to show ...
const float beachFull = 4.0;          // ... and where it shows in full
const float shallowFloor = -0.3;      // the sea floor darkens from the shore down to here
const float wetShade = 0.62;          // brightness of the sand just under the water
const float deepFloorShade = 0.35;    // brightness of the deep sea floor
// The water's hue on the floor, from the shore out, so that the clear
// shallows read as water over sand: red goes first and green a little, which
// takes some 30 % of the sand's linear luminance.
const vec3 seaFloorTint = vec3(0.5, 0.92, 1.05);
const float waterLine = 0.005;        // half the width of the change from shore to sea floor
const float rockWarmth = 0.4;         // share of brown rock in the grey outside the deserts
const float highlandStart = 0.55;     // bare rock begins
const float highlandFull = 0.8;
const float summitStart = 0.85;       // grey mountain tops
const float summitFull = 1.1;
const float steepStart = 0.45;        // rock breaks through slopes this steep
const float steepFull = 0.8;
const float snowBand = 0.06;          // height over which snow thickens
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

// ---- the grounds' colours ------------------------------------------------------

// Each ground runs from its darkest colour (pattern 0) to its lightest (1).
const vec3 sandDark = vec3(0.74, 0.58, 0.38), sandLight = vec3(0.93, 0.79, 0.55);
const vec3 coastDark = vec3(0.62, 0.57, 0.46), coastLight = vec3(0.88, 0.82, 0.66);  // sand's pattern
const vec3 desertRockDark = vec3(0.36, 0.21, 0.13), desertRockLight = vec3(0.76, 0.50, 0.33);
const vec3 mountainDark = vec3(0.24, 0.235, 0.23), mountainLight = vec3(0.63, 0.62, 0.60);
const vec3 snowDark = vec3(0.78, 0.83, 0.92), snowLight = vec3(0.97, 0.98, 1.0);    // mountain's pattern
const vec3 woods = vec3(0.08, 0.19, 0.07), meadow = vec3(0.21, 0.37, 0.11);
const vec3 dryMeadow = vec3(0.42, 0.46, 0.18);
const float meadowDryness = 0.6;      // share of dry meadow where the broad noise is highest

// ---- light --------------------------------------------------------------------

const vec3 sunColor = vec3(1.0, 0.97, 0.92);
const vec3 skyAmbient = vec3(0.05, 0.07, 0.1);    // on the day side
const vec3 nightAmbient = vec3(0.004, 0.005, 0.008);
const float skyTwilight = 0.2;  // sky light reaches this far (in sun cosine) past the terminator
const float flattest = 1e-3;    // cosine of the tilt below which slopes count as sheer

// The sea's visible edge is where the ground is shaded wet. The sea, drawn
// next, is depth-tested against the window depth the ground writes, so the
// ground near sea level writes a depth just behind the sea's surface on its
// ray where it is shaded wet and just in front where it is dry. That surface
// is found at the ground's own distance from the centre less its height, so
// that the facets of the mesh, which the ground and the sea share, cancel out.
//
// The written depth is one value for a pixel's four samples, while the sea's
// depth differs from sample to sample. Within shoreWidth pixels of the shore
// the ground writes the sea's depth itself, offset toward its own side by up
// to shoreRamp of the sea's change of depth across the pixel, in step with
// its distance from the shore: the sea covers about as many samples as lie on
// its side, so multisampling smooths the coast as any other edge. Farther out
// the offset grows by marginGrowth per shore width to seaMargin, more than
// the spread of the sea's depth over the samples (at most 3/8 of that change
// in the four-sample pattern), and by a few steps of the window depth's
// precision more, for the sea seen head-on, whose depth barely changes. The
// distance from the shore is measured by the coast height's gradient, which
// the fine map, minified without mipmaps, inflates in places: there a pixel
// counts as nearer the shore than it is, and a sample of the second pixel from
// the shore can still fall on the sea's side.
const float shoreWidth = 0.6;         // pixels
const float shoreRamp = 0.5;          // of the sea's change of depth across the pixel
const float marginGrowth = 2.0;
const float seaMargin = 1.5;
const float seaMarginLeast = 4e-7;    // window depth: a few steps of a float near 1 and of a 24-bit depth buffer

// Where the ray from the eye through the ground at `world` meets the sea,
// the sphere `heightAboveSea` (in world units, negative under the sea) below
// the ground's own distance from the centre: `depth` is the window depth at
// which the ray enters that sphere, and `decides` whether the sea drawn there
// lies next to the ground.
// Where the ray misses the sphere no sea is drawn; ground past the ray's
// closest approach to the centre lies behind the sea's near side, which the
// ray meets first and which covers it, whatever depth the ground writes.
// The ray is followed in the camera's space, where the eye is the origin and
// a window depth takes the projection's depth row alone.
struct SeaOnRay {
    float depth;
    bool decides;
};

SeaOnRay seaOnRay(vec3 world, float heightAboveSea)
{
    vec3 ground = (view * vec4(world, 1.0)).xyz;
    vec3 centre = (view * model[3]).xyz;
    float reach = length(ground);
    vec3 ray = ground / reach;
    float radius = distance(ground, centre) - heightAboveSea;
    float closest = dot(centre, ray);                                  // along the ray to its closest approach
    vec3 nearest = ray * closest - centre;                             // from the centre to that point
    float squaredHalfChord = radius * radius - dot(nearest, nearest);  // this form keeps its precision
    float z = ray.z * (closest - sqrt(max(squaredHalfChord, 0.0)));    // the entry's depth in the camera's space
    SeaOnRay sea;
    sea.depth = (projection[2][2] * z + projection[3][2]) / -z * 0.5 + 0.5;  // by the perspective projection
    sea.decides = squaredHalfChord > 0.0 && reach <= closest;
    return sea;
}

// The ground's window depth: its own where the sea does not decide. Within
// the shore's width it is the sea's, offset as above, which moves the ground
// by less than the sea's change of depth across a pixel. Farther out it is
// never moved behind its own where shaded dry nor in front of it where shaded
// wet: no ground is brought nearer than it lies but to the sea's surface on
// its ray, and ground well above or below the sea keeps its own.
float groundDepth(vec3 world, float height, float coast)
{
    SeaOnRay sea = seaOnRay(world, length(model[0].xyz) * terrainRelief * height);
    float change = fwidth(sea.depth);
    float pixelsFromShore = coast / max(length(vec2(dFdx(coast), dFdy(coast))), 1e-6);  // positive on the dry side
    float widths = abs(pixelsFromShore) / shoreWidth;
    float within = min(widths, 1.0);
    float share = min(shoreRamp * within + marginGrowth * max(widths - 1.0, 0.0), seaMargin);
    float moved = sea.depth - sign(coast) * (share * change + within * seaMarginLeast);
    float own = gl_FragCoord.z;
    if (!sea.decides)
        return own;
    if (widths < 1.0)
        return moved;
    return coast > 0.0 ? min(own, moved) : max(own, moved);
}

void main()
{
    vec3 dir = modelDirection(model, f.world);
    vec3 point = dir * seaLevelRadius;
    vec3 groundNormal = surfaceNormal(dir, f.shape, seaLevelRadius);
    Projection p = project(point, groundNormal);

    float grain;
    vec4 fine = fineDetail(p, grain);
    float coast = f.shape.w + coastRise(f.shape, dir, fine.w);
    float under = smoothstep(waterLine, -waterLine, coast);
    gl_FragDepth = groundDepth(f.world, f.shape.w, coast);
    float footprint = length(fwidth(point)) * detailRepeat * float(textureSize(terrainMix2, 0).x);  // fine texels per pixel
    float h = f.shape.w + nearBandRelief * (1.0 - smoothstep(bandFadeEnd, bandFadeStart, footprint)) * fine.w;
    float steepness = length(cross(groundNormal, dir)) / max(dot(groundNormal, dir), flattest);

    vec4 broad = projected(terrainMix, p, mixRepeat) - 0.5;
    // Two channels of the broad map make two octaves of breakup.
    float breakup = broad.r + 0.5 * broad.g;

    float latitude = abs(dir.y) + breakupLatitude * broad.b;
    float belt = 1.0 - smoothstep(0.0, desertBeltWidth, abs(latitude - desertLatitude));
    float dryness = beltDryness * belt - moistureWetting * f.moisture + patchDryness * broad.a - desertThreshold;
    float dry = smoothstep(-desertEdge, desertEdge, dryness);

    float snowLine = mix(snowLineEquator, snowLinePole, smoothstep(polarStart, polarFull, latitude));
    float hb = h + breakupHeight * breakup;
    float snow = smoothstep(snowLine, snowLine + snowBand, hb) * (1.0 - smoothstep(steepStart, snowSteepness, steepness));
    vec3 floorShade = mix(wetShade, deepFloorShade, smoothstep(0.0, shallowFloor, coast)) * seaFloorTint;
    // Beaches widen and narrow along the shore.
    float sandTop = beachTop * (1.0 + 2.0 * beachChange * broad.g);
    float beach = 1.0 - smoothstep(0.5 * sandTop, sandTop, coast + breakupShore * breakup);
    // A beach narrower than a few pixels would draw a bright outline round
    // the coasts, a speck in every pixel of it: it gives way to the ground
    // behind it by its width on the screen.
    beach *= smoothstep(beachThinnest, beachFull, sandTop / max(fwidth(coast), 1e-6));  // a flat shore's is wide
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

    vec4 pattern = projected(terrain0, p, groundRepeat);
    float warm = max(dry, rockWarmth);
    vec3 grassColor = mix(woods, mix(meadow, dryMeadow, meadowDryness * smoothstep(-0.2, 0.3, broad.g)), pattern.a)
                    * mix(vec3(1.0), borealTint, smoothstep(borealStart, borealFull, latitude));
    vec3 albedo = wSnow * mix(snowDark, snowLight, pattern.b)
                + (wUnder * floorShade + wBeach) * mix(coastDark, coastLight, pattern.r)
                + (wSummit + wRock * (1.0 - warm)) * mix(mountainDark, mountainLight, pattern.b)
                + wRock * warm * mix(desertRockDark, desertRockLight, pattern.g)
                + wLow * dry * mix(sandDark, sandLight, pattern.r)
                + wLow * (1.0 - dry) * grassColor;

    float closeness = 1.0 - smoothstep(grainFadeEnd, grainFadeStart, footprint);
    // Close by the grain shows; from afar the fine height shades the ground
    // instead, brighter on its rises, in patches of a few pixels.
    albedo *= 1.0 + closeness * grainContrast * clamp(grain, -grainLimit, grainLimit)
                  + (1.0 - closeness) * heightShading * fine.w;
    float relief = mix(nearRelief, farRelief, smoothstep(reliefFadeEnd, reliefFadeStart, footprint));
    vec3 normal = surfaceNormal(dir, f.shape + relief * (1.0 - under) * fine, seaLevelRadius);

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
