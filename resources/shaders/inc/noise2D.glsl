// Lattice hashing shared by the simplex noises of noise3D.glsl and
// noise4D.glsl. All noises here are of our own making: a lattice corner's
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

// Squared radius of a corner's kernel; at 0.5 a kernel has fallen to zero
// before it reaches a simplex that does not contain its corner, so the noise
// is continuous with continuous derivatives.
const float simplexKernelRadius2 = 0.5;

#endif
