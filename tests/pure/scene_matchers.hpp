// Comparisons to six significant digits for the scene tests: a value matches
// when it lies within half a unit of the expected value's sixth significant
// digit, plus a few float steps for the rounding of the figures themselves. An
// expected 0 allows 1e-6 of the largest expected magnitude (at least 1) of the
// vector or matrix it belongs to.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>

#include "tarnveld/linalg.hpp"

namespace tarnveld {

inline std::ostream& operator<<(std::ostream& out, vec3 v) { return out << '(' << v.x << ", " << v.y << ", " << v.z << ')'; }
inline std::ostream& operator<<(std::ostream& out, vec4 v) {
    return out << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}
inline std::ostream& operator<<(std::ostream& out, quat q) {
    return out << "(w " << q.w << ", x " << q.x << ", y " << q.y << ", z " << q.z << ')';
}
inline std::ostream& operator<<(std::ostream& out, const mat4& m) {
    for (int i = 0; i < 4; ++i) out << (i ? ", " : "") << vec4{m[i][0], m[i][1], m[i][2], m[i][3]};
    return out;
}

}  // namespace tarnveld

namespace scenetest {

inline bool sixDigits(double actual, double expected, double scale = 1) {
    if (expected == 0) return std::fabs(actual) <= 1e-6 * scale;
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(expected))) - 5);
    const double floatSteps = 4 * std::fabs(expected) * 0x1p-24;
    return std::fabs(actual - expected) <= unit / 2 + floatSteps;
}

template <std::size_t n>
testing::AssertionResult allSixDigits(const float (&actual)[n], const float (&expected)[n], const std::string& a,
                                      const std::string& e) {
    double scale = 1;
    for (float e : expected) scale = std::max(scale, double(std::fabs(e)));
    for (std::size_t i = 0; i < n; ++i)
        if (!sixDigits(actual[i], expected[i], scale))
            return testing::AssertionFailure() << a << "\n   expected " << e;
    return testing::AssertionSuccess();
}

template <class T>
std::string text(const T& value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

inline testing::AssertionResult matches(tarnveld::vec3 actual, tarnveld::vec3 expected) {
    const float a[] = {actual.x, actual.y, actual.z}, e[] = {expected.x, expected.y, expected.z};
    return allSixDigits(a, e, text(actual), text(expected));
}

inline testing::AssertionResult matches(tarnveld::vec4 actual, tarnveld::vec4 expected) {
    const float a[] = {actual.x, actual.y, actual.z, actual.w}, e[] = {expected.x, expected.y, expected.z, expected.w};
    return allSixDigits(a, e, text(actual), text(expected));
}

inline testing::AssertionResult matches(tarnveld::quat actual, tarnveld::quat expected) {
    const float a[] = {actual.w, actual.x, actual.y, actual.z}, e[] = {expected.w, expected.x, expected.y, expected.z};
    return allSixDigits(a, e, text(actual), text(expected));
}

inline testing::AssertionResult matches(const tarnveld::mat4& actual, const tarnveld::mat4& expected) {
    float a[16], e[16];
    for (int i = 0; i < 16; ++i) a[i] = actual[i / 4][i % 4], e[i] = expected[i / 4][i % 4];
    return allSixDigits(a, e, text(actual), text(expected));
}

// A matrix from its four rows.
inline tarnveld::mat4 rows(tarnveld::vec4 r0, tarnveld::vec4 r1, tarnveld::vec4 r2, tarnveld::vec4 r3) {
    tarnveld::mat4 m;
    const tarnveld::vec4 r[] = {r0, r1, r2, r3};
    for (int i = 0; i < 4; ++i) {
        m[i][0] = r[i].x, m[i][1] = r[i].y, m[i][2] = r[i].z, m[i][3] = r[i].w;
    }
    return m;
}

}  // namespace scenetest
