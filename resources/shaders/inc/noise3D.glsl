// Simplex noise in three dimensions with its analytic gradient: the planet's
// height field and every shading detail on the spheres are built from it.
#ifndef NOISE3D_GLSL
#define NOISE3D_GLSL

#include "/noise2D.glsl"

vec3 latticeGradient3(ivec3 corner)
{
    uvec3 u = uvec3(corner) * latticeSpread.xyz;
    uint h = latticeHash(u.x + u.y + u.z);
    return vec3((uvec3(h) >> uvec3(0u, 10u, 20u)) & gradientFieldMask) * gradientFieldScale - 1.0;
}

// Skew and unskew factors of the tetrahedral lattice: 1/3 and 1/6.
const float simplexSkew3 = 1.0 / 3.0;
const float simplexUnskew3 = 1.0 / 6.0;

// Brings the sum of the kernels to about [-1, 1].
const float simplexScale3 = 80.0;

// Simplex noise of a point in space: the gradient in xyz, the value (about
// [-1, 1]) in w. Each corner adds t^4 (g . d) with t = r^2 - |d|^2, so the
// gradient is the sum of t^4 g - 8 t^3 (g . d) d.
vec4 simplexNoise3(vec3 p)
{
    vec3 cell = floor(p + dot(p, vec3(simplexSkew3)));
    vec3 d0 = p - cell + dot(cell, vec3(simplexUnskew3));

    // The simplex holding p: step from corner 0 along the largest offset
    // component first, then along the second largest.
    vec3 larger = step(d0.yzx, d0);
    vec3 smaller = 1.0 - larger;
    vec3 step1 = min(larger, smaller.zxy);
    vec3 step2 = max(larger, smaller.zxy);

    vec3 d1 = d0 - step1 + simplexUnskew3;
    vec3 d2 = d0 - step2 + 2.0 * simplexUnskew3;
    vec3 d3 = d0 - 1.0 + 3.0 * simplexUnskew3;

    ivec3 c = ivec3(cell);
    vec3 g0 = latticeGradient3(c);
    vec3 g1 = latticeGradient3(c + ivec3(step1));
    vec3 g2 = latticeGradient3(c + ivec3(step2));
    vec3 g3 = latticeGradient3(c + 1);

    vec4 along = vec4(dot(g0, d0), dot(g1, d1), dot(g2, d2), dot(g3, d3));
    vec4 t = max(simplexKernelRadius2 - vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), 0.0);
    vec4 t2 = t * t;
    vec4 t4 = t2 * t2;
    vec4 fall = -8.0 * t2 * t * along;

    vec3 gradient = t4.x * g0 + t4.y * g1 + t4.z * g2 + t4.w * g3
                  + fall.x * d0 + fall.y * d1 + fall.z * d2 + fall.w * d3;
    return simplexScale3 * vec4(gradient, dot(t4, along));
}

#endif
