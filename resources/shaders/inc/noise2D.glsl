// Lattice hashing shared by the simplex noises, and simplex noise in two
// dimensions. All noises here are of our own making: a lattice corner's
// gradient comes from an integer hash of its coordinates, so there is no
// permutation table and no texture lookup.
#ifndef NOISE2D_GLSL
#define NOISE2D_GLSL

// Odd multipliers that spread the coordinates of a lattice corner over all
// 32 bits before they are mixed (one per axis, so that swapped coordinates
// hash differently).
const uvec4 latticeSpread = uvec4(0x8da6b343u, 0xd8163841u, 0xcb1ab31fu, 0x9e3779b1u);

// A xorshift-multiply finaliser: every input bit affects every output bit.
uint latticeHash(uint key)
{
    key ^= key >> 16;
    key *= 0x7feb352du;
    key ^= key >> 15;
    key *= 0x846ca68bu;
    key ^= key >> 16;
    return key;
}

// Maps hash bits to a gradient component in [-1, 1]: fields of 10 bits.
const uint gradientFieldMask = 1023u;
const float gradientFieldScale = 2.0 / 1023.0;

vec2 latticeGradient2(ivec2 corner)
{
    uvec2 u = uvec2(corner) * latticeSpread.xy;
    uint h = latticeHash(u.x + u.y);
    return vec2((uvec2(h) >> uvec2(0u, 10u)) & gradientFieldMask) * gradientFieldScale - 1.0;
}

// Squared radius of a corner's kernel; at 0.5 a kernel has fallen to zero
// before it reaches a simplex that does not contain its corner, so the noise
// is continuous with continuous derivatives.
const float simplexKernelRadius2 = 0.5;

// Skew and unskew factors of the triangular lattice: (sqrt(3) - 1) / 2 and
// (3 - sqrt(3)) / 6.
const float simplexSkew2 = 0.36602540378;
const float simplexUnskew2 = 0.21132486540;

// Brings the sum of the kernels to about [-1, 1].
const float simplexScale2 = 85.0;

// Simplex noise of a point in the plane, about [-1, 1].
float simplexNoise2(vec2 p)
{
    vec2 cell = floor(p + (p.x + p.y) * simplexSkew2);
    vec2 d0 = p - cell + (cell.x + cell.y) * simplexUnskew2;
    vec2 step1 = d0.x > d0.y ? vec2(1.0, 0.0) : vec2(0.0, 1.0);
    vec2 d1 = d0 - step1 + simplexUnskew2;
    vec2 d2 = d0 - 1.0 + 2.0 * simplexUnskew2;

    ivec2 c = ivec2(cell);
    vec3 along = vec3(dot(latticeGradient2(c), d0),
                      dot(latticeGradient2(c + ivec2(step1)), d1),
                      dot(latticeGradient2(c + 1), d2));
    vec3 t = max(simplexKernelRadius2 - vec3(dot(d0, d0), dot(d1, d1), dot(d2, d2)), 0.0);
    t *= t;
    return simplexScale2 * dot(t * t, along);
}

#endif
