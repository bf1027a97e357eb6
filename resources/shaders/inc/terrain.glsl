// The planet's shared shader code: its height field (one function of the unit
// direction from the centre and the terrain seed), the displacement that every
// pass applies with it, the sun light with its shadow-map lookup, and the
// depth code of the off-screen height passes.
#ifndef TERRAIN_GLSL
#define TERRAIN_GLSL

// A stage that looks up the shadow map defines SHADOW_MAP_LOOKUP before it
// includes this file, which gives it sunVisibility. Where the context offers
// it, one fetch then gathers the four texels around a point. The directive
// has to come before any code, so it stands here and not with the lookup.
#ifdef SHADOW_MAP_LOOKUP
#extension GL_ARB_texture_gather : enable
#endif

#include "/noise3D.glsl"

const float pi = 3.14159265359;

// ---- the height field -------------------------------------------------------

// Sea level is the sphere a mesh was built with (the planet's radius, 2, in
// velquor/planet.hpp; the moons' mesh too): land rises above it, the sea
// floor lies below it.
const float seaLevelRadius = 2.0;

// Model units per unit of height: heights run from about -1 (deep sea) to
// about 2 (the highest peaks).
const float terrainRelief = 0.04;

// Seeds reach +-1000000, far beyond the range in which a float keeps the
// detail of the noise. Each component is hashed as an integer and turned into
// an offset below seedDomain noise cells, so every seed gives a different
// terrain at full precision.
const float seedDomain = 64.0;
const float hashToUnit = 1.0 / 16777216.0;  // the top 24 bits of a hash, to [0, 1)

vec3 seedOffset(vec3 seed)
{
    uvec3 keys = uvec3(ivec3(seed)) * latticeSpread.xyz;
    uvec3 h = uvec3(latticeHash(keys.x), latticeHash(keys.y), latticeHash(keys.z));
    return vec3(h >> 8u) * (hashToUnit * seedDomain);
}

// Values with their gradient: gradient in xyz, value in w. The helpers below
// apply the chain rule, so the height keeps an exact gradient for normals.
vec4 productOf(vec4 a, vec4 b)
{
    return vec4(a.w * b.xyz + b.w * a.xyz, a.w * b.w);
}

// Hermite smoothstep of a value between edges a and b.
vec4 smoothStepOf(float a, float b, vec4 x)
{
    float t = clamp((x.w - a) / (b - a), 0.0, 1.0);
    return vec4(x.xyz * (6.0 * t * (1.0 - t) / (b - a)), t * t * (3.0 - 2.0 * t));
}

// A crest along the line where the noise crosses zero, falling to nothing
// where |n| reaches 1 / sharpness: (1 - sharpness |n|)^2.
vec4 ridgeOf(vec4 n, float sharpness)
{
    float crest = max(1.0 - sharpness * abs(n.w), 0.0);
    return vec4(n.xyz * (-2.0 * sharpness * crest * sign(n.w)), crest * crest);
}

// Each octave doubles the frequency and halves the amplitude.
const float octaveLacunarity = 2.0;
const float octaveGain = 0.5;

// Fractal simplex noise of a unit direction: its first `octaves` octaves,
// the first of `frequency`; the gradient is taken with respect to the
// direction.
//
// The loops of the height field test at their end. A shader stage here runs
// a batch of invocations together: both sides of a branch always run, and a
// loop runs until no invocation of the batch wants another round, so a test
// at the top would cost a last round that none of them needs. Where a whole
// batch asks for no octave, the loop body runs once with no one taking part.
vec4 fractalNoise(vec3 dir, vec3 offset, float frequency, int octaves)
{
    float f = frequency;
    float amplitude = 1.0;
    vec4 sum = vec4(0.0);
    if (octaves > 0) {
        int octave = 0;
        do {
            vec4 n = simplexNoise3(dir * f + offset);
            sum += amplitude * vec4(n.xyz * f, n.w);
            f *= octaveLacunarity;
            amplitude *= octaveGain;
        } while (++octave < octaves);
    }
    return sum;
}

// Continents: broad fractal noise, lowered so that a little more than half
// of the planet is sea.
const float continentFrequency = 1.0;
const int continentOctaves = 5;
const float seaShare = 0.06;

// Mountain chains follow the lines where a second noise crosses zero, with
// smaller chains branching off them; they rise only on land, a little inland.
// The chains are ridge 0, the branches ridge 1; the shifts decorrelate them
// from the continents.
const int ridgeCount = 2;
const float ridgeFrequency[ridgeCount] = float[](2.3, 5.1);
const vec3 ridgeShift[ridgeCount] = vec3[](vec3(17.0, 31.0, 5.0), vec3(3.0, 11.0, 29.0));
const float chainSharpness = 4.0;
const float chainHeight = 0.8;
const float branchHeight = 0.5;
const float mountainFoot = 0.02;                 // height where chains begin
const float mountainRise = 0.2;                  // height where they stand in full

// Sea floors fall away more steeply than the land rises.
const float seaFloorSlope = 1.6;

// The surface stays between these radii of a sphere of sea-level radius
// (heights from -2.5 to 3.5, beyond what the noise reaches in practice).
const float innerRadius = 1.9;
const float outerRadius = 2.14;

// The height the displacing passes place the surface at, from the continents'
// first `octaves` octaves and the first `ridges` of the mountains' ridges (0:
// none, 1: the chains, 2: the chains with their branches). Where no one sees
// the height, `octaves` is 0 and none of its noise is summed: a batch of such
// corners passes the loops at once. The surface then stays just below sea
// level, between the two radii above. The mountains rise only on land, so the
// sea floor is the same without them.
vec4 terrainShape(vec3 dir, vec3 seed, int octaves, int ridges)
{
    vec3 offset = seedOffset(seed);
    vec4 land = fractalNoise(dir, offset, continentFrequency, octaves);
    land.w -= seaShare;
    vec4 shape = land.w < 0.0 ? seaFloorSlope * land : land;
    if (ridges == 0)
        return shape;
    vec4 crests[ridgeCount] = vec4[](vec4(0.0), vec4(0.0));
    if (octaves > 0) {
        int k = 0;
        do {
            vec4 ridge = ridgeOf(simplexNoise3(dir * ridgeFrequency[k] + offset + ridgeShift[k]), chainSharpness);
            crests[k] = vec4(ridge.xyz * ridgeFrequency[k], ridge.w);
        } while (++k < ridges);
    }
    vec4 chains = chainHeight * crests[0] + branchHeight * productOf(crests[0], crests[1]);
    return shape + productOf(smoothStepOf(mountainFoot, mountainRise, land), chains);
}

// The shadow map's texels are about 0.026 model units wide (20 units over
// 768 rows). Past its first two octaves the continents' noise moves the
// surface by at most 0.44 terrainRelief in all (0.018 model units, about 0.7
// of a texel), and the branches of the chains by at most branchHeight
// terrainRelief (about 0.8 of a texel): less than a texel each, so the shadow
// pass sums only those two octaves and the chains.
const int shadowOctaves = 2;
const int shadowRidges = 1;

// ---- the coast --------------------------------------------------------------

// The coastline follows the fine map's height along the ground's slope: the
// coast height, where the lit terrain puts the shore, is the height raised by
// the fine height (which stays above -fineLowest) times the slope and
// shoreReach. The shore moves seaward by between 0 and about 0.7 shoreReach,
// in units of direction, whatever the slope: it follows the fine map instead
// of the mesh's triangles, flat shores do not break up into specks, and no
// hollow inland is shaded as sea floor.
const float shoreReach = 0.03;
const float fineLowest = 0.4;     // the fine height's lower bound (fineLowest in imagegen)

// How far the coast height lies above the height `shape` (its gradient in
// xyz, with respect to the unit direction `dir`) for the fine height `fine`.
float coastRise(vec4 shape, vec3 dir, float fine)
{
    float slope = length(shape.xyz - dot(shape.xyz, dir) * dir);  // height per unit of direction
    return slope * shoreReach * (fine + fineLowest);
}

// ---- which corners need their height ----------------------------------------

// Corners are spared only where every triangle they belong to is spared too:
// this is more than a triangle's width, in radians, on the spheres drawn.
const float cornerMargin = 0.1;

// The camera's distance from the centre of the sphere of `modelView`, in the
// sphere's model units; the sphere may be scaled uniformly.
float cameraDistance(mat4 modelView)
{
    return length(modelView[3].xyz) / length(modelView[0].xyz);
}

// Whether the perspective camera of `modelView` may see the surface above
// the sphere's corner in model direction `dir`: not where the corner lies so
// far beyond the horizon of the innermost surface that even the highest peak
// there stays behind it. The sphere may be scaled uniformly.
bool seenFromCamera(mat4 modelView, vec3 dir)
{
    float distanceToCenter = cameraDistance(modelView);
    if (distanceToCenter <= outerRadius)
        return true;
    float beyond = acos(innerRadius / distanceToCenter) + acos(innerRadius / outerRadius) + cornerMargin;
    vec3 center = modelView[3].xyz;
    float facing = dot(mat3(modelView) * dir, -center) / (length(modelView[0].xyz) * length(center));
    return beyond >= pi || facing > cos(beyond);
}

// The displaced surface point of a mesh vertex: moved along the mesh's unit
// normal by the height.
vec3 terrainPoint(vec3 position, vec3 dir, float height)
{
    return position + dir * (terrainRelief * height);
}

// Surface normal of the displaced sphere of `radius` from the height's
// gradient: the direction tilted against the gradient's tangential part.
vec3 surfaceNormal(vec3 dir, vec4 height, float radius)
{
    vec3 tangential = height.xyz - dot(height.xyz, dir) * dir;
    return normalize(dir - tangential * (terrainRelief / radius));
}

// ---- what a fragment stage derives from the world position -------------------

// The lit passes hand on as little as they can per corner: on this renderer
// every value a triangle carries is set up, one triangle after another, on a
// single thread, while fragments are shaded on all cores. So the fragment
// stages rebuild what follows from the world position.

// The geometric normal of the front-facing triangle under a fragment, from the
// screen derivatives of its world position (both lie in the triangle's plane).
vec3 faceNormal(vec3 worldAlongX, vec3 worldAlongY)
{
    return normalize(cross(worldAlongX, worldAlongY));
}

// The unit direction from a sphere's centre to a world point, in the sphere's
// model space; `model` rotates and scales uniformly.
vec3 modelDirection(mat4 model, vec3 world)
{
    return normalize(transpose(mat3(model)) * (world - model[3].xyz));
}

// ---- triangles no one sees --------------------------------------------------

// The lit passes cull back faces (front faces wind counter-clockwise on the
// screen). Their geometry stages drop back faces themselves, and triangles
// wholly outside the view, because on this renderer every triangle a
// geometry stage hands on costs more single-threaded work than the test.

// Whether a triangle, given by its corners in clip space, lies wholly beyond
// one side of the view or wholly nearer than the near plane.
bool outsideView(vec4 a, vec4 b, vec4 c)
{
    vec3 x = vec3(a.x, b.x, c.x), y = vec3(a.y, b.y, c.y), z = vec3(a.z, b.z, c.z), w = vec3(a.w, b.w, c.w);
    return all(lessThan(x, -w)) || all(greaterThan(x, w)) || all(lessThan(y, -w)) || all(greaterThan(y, w))
        || all(lessThan(z, -w));
}

// Twice the least area, in normalised device coordinates, of a triangle
// counted as facing away: slivers seen edge-on are left to the rasteriser.
const float edgeOnArea = 1e-6;

// Whether a triangle in front of the camera shows its back: it winds
// clockwise on the screen.
bool facesAway(vec4 a, vec4 b, vec4 c)
{
    if (min(a.w, min(b.w, c.w)) <= 0.0)
        return false;
    vec2 p = a.xy / a.w;
    vec2 toQ = b.xy / b.w - p, toR = c.xy / c.w - p;
    return toQ.x * toR.y - toQ.y * toR.x < -edgeOnArea;
}

bool unseenTriangle(vec4 a, vec4 b, vec4 c)
{
    return outsideView(a, b, c) || facesAway(a, b, c);
}

// ---- sun light and shadows --------------------------------------------------

// Texture colours are stored with the display's gamma; light adds up in
// linear values. A gamma of 2 is close enough and costs no powers.
vec3 toLinear(vec3 c) { return c * c; }
vec3 toDisplay(vec3 c) { return sqrt(c); }

#ifdef SHADOW_MAP_LOOKUP

// The shadow map holds the depth of the surfaces that face away from the
// light (the shadow pass culls front faces). A point is lit when it lies in
// front of that depth. It is looked up a little off the surface, along the
// triangle's normal (the farther, the more the triangle turns from the light)
// and toward the light, which keeps a surface from shadowing itself.
//
// The four texels around the point are fetched, each compared with
// the point's depth, and the four answers blended by the point's place among
// them: compared first and filtered after, so a shadow's edge is a smooth ramp
// one texel wide instead of a staircase.
const float shadowNormalOffset = 0.03;  // model units, about one texel of the map, at most twice that
const float shadowLightOffset = 0.02;   // model units toward the light

// The depths of the four texels whose centres surround the point between
// texel `corner` and the next one up and to the right, in the gathered order:
// (left, top), (right, top), (right, bottom), (left, bottom), top being the
// higher row. Without the gather, four fetches wrap around the map's edges as
// the gather's repeat wrapping does.
vec4 shadowDepthsAround(sampler2D shadowMap, vec2 corner, vec2 size)
{
#ifdef GL_ARB_texture_gather
    return textureGather(shadowMap, (corner + 1.0) / size);
#else
    ivec2 low = ivec2(mod(corner, size)), high = ivec2(mod(corner + 1.0, size));
    return vec4(texelFetch(shadowMap, ivec2(low.x, high.y), 0).r, texelFetch(shadowMap, high, 0).r,
                texelFetch(shadowMap, ivec2(high.x, low.y), 0).r, texelFetch(shadowMap, low, 0).r);
#endif
}

float sunVisibility(sampler2D shadowMap, mat4 shadowMatrix, vec3 world, vec3 face, vec3 toLight)
{
    float turn = 2.0 - max(dot(face, toLight), 0.0);
    vec4 clip = shadowMatrix * vec4(world + face * (shadowNormalOffset * turn) + toLight * shadowLightOffset, 1.0);
    vec3 coord = clip.xyz / clip.w * 0.5 + 0.5;
    if (any(lessThan(coord, vec3(0.0))) || any(greaterThan(coord, vec3(1.0))))
        return 1.0;
    vec2 size = vec2(textureSize(shadowMap, 0));
    vec2 texel = coord.xy * size - 0.5;  // in texel centres
    vec2 corner = floor(texel);
    vec2 within = texel - corner;
    vec4 lit = step(vec4(coord.z), shadowDepthsAround(shadowMap, corner, size));
    vec2 rows = mix(lit.wx, lit.zy, within.x);  // bottom row, top row
    return mix(rows.x, rows.y, within.y);
}

#endif

#endif
