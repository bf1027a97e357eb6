// Linear algebra for graphics: float vectors, row-major matrices acting on column
// vectors (M × v, composites formed projection × view × model) and quaternions
// stored w, x, y, z. Everything is 32-bit float unless a function says otherwise;
// lengths are taken in double, rotation half-angles in long double.
#pragma once

#include <cmath>

namespace tarnveld {

// ---- vectors ---------------------------------------------------------------

struct vec2 {
    float x = 0, y = 0;
    friend bool operator==(const vec2&, const vec2&) = default;
};

struct vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const vec3&, const vec3&) = default;
};

struct vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const vec4&, const vec4&) = default;
};

// Sizes in pixels.
struct vec2i {
    int x = 0, y = 0;
    friend bool operator==(const vec2i&, const vec2i&) = default;
};

struct vec3i {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const vec3i&, const vec3i&) = default;
};

constexpr vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr vec2 operator*(vec2 a, float s) { return {a.x * s, a.y * s}; }

constexpr vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr vec3 operator-(vec3 a) { return {-a.x, -a.y, -a.z}; }
constexpr vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

constexpr vec4 operator+(vec4 a, vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr vec4 operator-(vec4 a, vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr vec4 operator*(vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }

// a.x·b.x + a.y·b.y + a.z·b.z, summed in that order.
constexpr float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The right-handed cross product.
constexpr vec3 cross(vec3 a, vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Euclidean length, computed in double.
inline double length(vec3 v) {
    return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

// Each component divided by the length (in double, then rounded); a vector of
// length 0 is returned unchanged.
inline vec3 normalise(vec3 v) {
    const double l = length(v);
    if (l == 0) return v;
    return {float(v.x / l), float(v.y / l), float(v.z / l)};
}

// ---- matrices --------------------------------------------------------------

// Row-major: m[row][column]. Handed to OpenGL as stored, with the transpose flag set.
struct mat3 {
    float m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }
    const float* data() const { return &m[0][0]; }
    friend bool operator==(const mat3&, const mat3&) = default;
};

struct mat4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static constexpr mat4 identity() { return {}; }
    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }
    const float* data() const { return &m[0][0]; }
    friend bool operator==(const mat4&, const mat4&) = default;
};

// (A × B)[i][j] = Σk A[i][k]·B[k][j]: A × B applies B first.
constexpr mat4 operator*(const mat4& a, const mat4& b) {
    mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

constexpr vec4 operator*(const mat4& a, vec4 v) {
    const float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) out[i] += a.m[i][k] * in[k];
    return {out[0], out[1], out[2], out[3]};
}

constexpr mat4 transpose(const mat4& a) {
    mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r.m[i][j] = a.m[j][i];
    return r;
}

// The upper-left 3 × 3 block.
constexpr mat3 upperLeft(const mat4& a) {
    mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = a.m[i][j];
    return r;
}

// The ordinary inverse, adjugate over determinant. The determinant is not
// tested: a singular matrix gives non-finite elements.
constexpr mat4 inverse(const mat4& a) {
    const auto& m = a.m;
    // 2 × 2 minors of the lower two rows and of the upper two rows.
    const float s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const float s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const float s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const float s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const float s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const float s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const float c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const float c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const float c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const float c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const float c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const float c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    const float k = 1.0f / det;
    mat4 r;
    r.m[0][0] = (m[1][1] * c5 - m[1][2] * c4 + m[1][3] * c3) * k;
    r.m[0][1] = (-m[0][1] * c5 + m[0][2] * c4 - m[0][3] * c3) * k;
    r.m[0][2] = (m[3][1] * s5 - m[3][2] * s4 + m[3][3] * s3) * k;
    r.m[0][3] = (-m[2][1] * s5 + m[2][2] * s4 - m[2][3] * s3) * k;
    r.m[1][0] = (-m[1][0] * c5 + m[1][2] * c2 - m[1][3] * c1) * k;
    r.m[1][1] = (m[0][0] * c5 - m[0][2] * c2 + m[0][3] * c1) * k;
    r.m[1][2] = (-m[3][0] * s5 + m[3][2] * s2 - m[3][3] * s1) * k;
    r.m[1][3] = (m[2][0] * s5 - m[2][2] * s2 + m[2][3] * s1) * k;
    r.m[2][0] = (m[1][0] * c4 - m[1][1] * c2 + m[1][3] * c0) * k;
    r.m[2][1] = (-m[0][0] * c4 + m[0][1] * c2 - m[0][3] * c0) * k;
    r.m[2][2] = (m[3][0] * s4 - m[3][1] * s2 + m[3][3] * s0) * k;
    r.m[2][3] = (-m[2][0] * s4 + m[2][1] * s2 - m[2][3] * s0) * k;
    r.m[3][0] = (-m[1][0] * c3 + m[1][1] * c1 - m[1][2] * c0) * k;
    r.m[3][1] = (m[0][0] * c3 - m[0][1] * c1 + m[0][2] * c0) * k;
    r.m[3][2] = (-m[3][0] * s3 + m[3][1] * s1 - m[3][2] * s0) * k;
    r.m[3][3] = (m[2][0] * s3 - m[2][1] * s1 + m[2][2] * s0) * k;
    return r;
}

// T(p): the identity with p in the last column.
constexpr mat4 translation(vec3 p) {
    mat4 r;
    r.m[0][3] = p.x;
    r.m[1][3] = p.y;
    r.m[2][3] = p.z;
    return r;
}

// S(s): diag(s.x, s.y, s.z, 1).
constexpr mat4 scaling(vec3 s) {
    mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// The look-at matrix of eye e, target c and up u (gluLookAt's).
inline mat4 lookAt(vec3 eye, vec3 target, vec3 up) {
    const vec3 d = normalise(target - eye);
    const vec3 u0 = normalise(up);
    const vec3 s = normalise(cross(d, u0));
    const vec3 u = cross(s, d);
    mat4 r;
    r.m[0][0] = s.x, r.m[0][1] = s.y, r.m[0][2] = s.z, r.m[0][3] = -dot(s, eye);
    r.m[1][0] = u.x, r.m[1][1] = u.y, r.m[1][2] = u.z, r.m[1][3] = -dot(u, eye);
    r.m[2][0] = -d.x, r.m[2][1] = -d.y, r.m[2][2] = -d.z, r.m[2][3] = dot(d, eye);
    return r;
}

// glFrustum's matrix; row 2's numerator is formed as (f × 2) × n.
constexpr mat4 frustum(float left, float right, float bottom, float top, float n, float f) {
    mat4 r;
    r.m[0][0] = 2 * n / (right - left);
    r.m[0][2] = (right + left) / (right - left);
    r.m[1][1] = 2 * n / (top - bottom);
    r.m[1][2] = (top + bottom) / (top - bottom);
    r.m[2][2] = -(f + n) / (f - n);
    r.m[2][3] = -((f * 2) * n) / (f - n);
    r.m[3][2] = -1;
    r.m[3][3] = 0;
    return r;
}

// glOrtho's matrix.
constexpr mat4 ortho(float left, float right, float bottom, float top, float n, float f) {
    mat4 r;
    r.m[0][0] = 2 / (right - left);
    r.m[0][3] = -(right + left) / (right - left);
    r.m[1][1] = 2 / (top - bottom);
    r.m[1][3] = -(top + bottom) / (top - bottom);
    r.m[2][2] = -2 / (f - n);
    r.m[2][3] = -(f + n) / (f - n);
    return r;
}

// ---- quaternions -----------------------------------------------------------

struct quat {
    float w = 1, x = 0, y = 0, z = 0;
    friend bool operator==(const quat&, const quat&) = default;
};

// The Hamilton product: r × q applies q first, then r.
constexpr quat operator*(quat p, quat q) {
    return {p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
            p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
            p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x,
            p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w};
}

// q v q* expanded, without normalising q: for a unit q the rotation of v,
// otherwise that rotation scaled by w² + x² + y² + z².
constexpr vec3 operator*(quat q, vec3 v) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    return {(w * w + x * x - y * y - z * z) * v.x + 2 * (x * y - w * z) * v.y + 2 * (x * z + w * y) * v.z,
            2 * (x * y + w * z) * v.x + (w * w - x * x + y * y - z * z) * v.y + 2 * (y * z - w * x) * v.z,
            2 * (x * z - w * y) * v.x + 2 * (y * z + w * x) * v.y + (w * w - x * x - y * y + z * z) * v.z};
}

// The rotation by angle radians about axis (not normalised): the identity for an
// angle of exactly 0, else the half angle's cosine and sine taken in long double
// and rounded to float before they scale the axis.
inline quat axisRotation(long double angle, vec3 axis) {
    if (angle == 0) return {};
    const long double h = angle / 2;
    const float s = float(std::sin(h));
    return {float(std::cos(h)), axis.x * s, axis.y * s, axis.z * s};
}

// Divides by the norm (computed in double, rounded to float); a quaternion of norm
// 0 or NaN is returned unchanged.
inline quat normalise(quat q) {
    const float m = float(std::sqrt(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z));
    if (m == 0 || std::isnan(m)) return q;
    return {q.w / m, q.x / m, q.y / m, q.z / m};
}

// R(q), the rotation matrix of q taken without normalising it.
constexpr mat4 rotation(quat q) {
    const float w = q.w, x = q.x, y = q.y, z = q.z;
    mat4 r;
    r.m[0][0] = 1 - 2 * (y * y + z * z), r.m[0][1] = 2 * (x * y - w * z), r.m[0][2] = 2 * (x * z + w * y);
    r.m[1][0] = 2 * (x * y + w * z), r.m[1][1] = 1 - 2 * (x * x + z * z), r.m[1][2] = 2 * (y * z - w * x);
    r.m[2][0] = 2 * (x * z - w * y), r.m[2][1] = 2 * (y * z + w * x), r.m[2][2] = 1 - 2 * (x * x + y * y);
    return r;
}

}  // namespace tarnveld
