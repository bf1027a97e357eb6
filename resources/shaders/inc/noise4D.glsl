// Simplex noise in four dimensions with its analytic gradient: three of space
// and one of time, for surfaces that change without drifting, like the sea.
#ifndef NOISE4D_GLSL
#define NOISE4D_GLSL

#include "/noise2D.glsl"

// Gradient components from four fields of 8 bits.
const uint gradientField4Mask = 255u;
const float gradientField4Scale = 2.0 / 255.0;

vec4 latticeGradient4(ivec4 corner)
{
    uvec4 u = uvec4(corner) * latticeSpread;
    uint h = latticeHash(u.x + u.y + u.z + u.w);
    return vec4((uvec4(h) >> uvec4(0u, 8u, 16u, 24u)) & gradientField4Mask) * gradientField4Scale - 1.0;
}

// Skew and unskew factors of the four-dimensional simplex lattice:
// (sqrt(5) - 1) / 4 and (5 - sqrt(5)) / 20.
const float simplexSkew4 = 0.30901699437;
const float simplexUnskew4 = 0.13819660113;

// Brings the sum of the kernels to about [-1, 1].
const float simplexScale4 = 75.0;

// Simplex noise of a point in space-time. Returns the gradient with respect
// to the three space coordinates in xyz and the value (about [-1, 1]) in w.
vec4 simplexNoise4(vec4 p)
{
    vec4 cell = floor(p + dot(p, vec4(simplexSkew4)));
    vec4 d0 = p - cell + dot(cell, vec4(simplexUnskew4));

    // Rank the offset components: the simplex holding p steps along them from
    // the largest to the smallest.
    vec3 xWins = step(d0.yzw, d0.xxx);
    vec3 yzWins = step(d0.zww, d0.yyz);
    vec4 rank = vec4(xWins.x + xWins.y + xWins.z, 1.0 - xWins);
    rank.y += yzWins.x + yzWins.y;
    rank.zw += 1.0 - yzWins.xy;
    rank.z += yzWins.z;
    rank.w += 1.0 - yzWins.z;
    vec4 step1 = clamp(rank - 2.0, 0.0, 1.0);
    vec4 step2 = clamp(rank - 1.0, 0.0, 1.0);
    vec4 step3 = clamp(rank, 0.0, 1.0);

    vec4 d1 = d0 - step1 + simplexUnskew4;
    vec4 d2 = d0 - step2 + 2.0 * simplexUnskew4;
    vec4 d3 = d0 - step3 + 3.0 * simplexUnskew4;
    vec4 d4 = d0 - 1.0 + 4.0 * simplexUnskew4;

    ivec4 c = ivec4(cell);
    vec4 g0 = latticeGradient4(c);
    vec4 g1 = latticeGradient4(c + ivec4(step1));
    vec4 g2 = latticeGradient4(c + ivec4(step2));
    vec4 g3 = latticeGradient4(c + ivec4(step3));
    vec4 g4 = latticeGradient4(c + 1);

    vec4 along = vec4(dot(g0, d0), dot(g1, d1), dot(g2, d2), dot(g3, d3));
    float along4 = dot(g4, d4);
    vec4 t = max(simplexKernelRadius2 - vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), 0.0);
    float t4 = max(simplexKernelRadius2 - dot(d4, d4), 0.0);
    vec4 tt = t * t;
    float tt4 = t4 * t4;
    vec4 k = tt * tt;
    float k4 = tt4 * tt4;
    vec4 fall = -8.0 * tt * t * along;
    float fall4 = -8.0 * tt4 * t4 * along4;

    vec4 gradient = k.x * g0 + k.y * g1 + k.z * g2 + k.w * g3 + k4 * g4
                  + fall.x * d0 + fall.y * d1 + fall.z * d2 + fall.w * d3 + fall4 * d4;
    return simplexScale4 * vec4(gradient.xyz, dot(k, along) + k4 * along4);
}

#endif
