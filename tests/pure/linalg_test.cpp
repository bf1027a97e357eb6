// The matrix inverse against inverses worked out by hand.
#include "tarnveld/linalg.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_matchers.hpp"

using namespace tarnveld;
using scenetest::matches;
using scenetest::rows;

TEST(Inverse, MatchesInversesWorkedOutByHand) {
    const struct {
        const char* what;
        mat4 matrix, inverse;
    } cases[] = {
        {"integers with determinant 1",
         rows({1, 1, 0, 2}, {2, 3, 1, 4}, {0, 3, 4, 1}, {1, 1, 2, 5}),
         rows({48, -22, 7, -3}, {-21, 10, -3, 1}, {19, -9, 3, -1}, {-13, 6, -2, 1})},
        {"axes exchanged and scaled, with a projective row",
         rows({0, 2, 0, 0}, {0, 0, 4, 0}, {0.5f, 0, 0, 3}, {0, 0, 1, 1}),
         rows({0, 1.5f, 2, -6}, {0.5f, 0, 0, 0}, {0, 0.25f, 0, 0}, {0, -0.25f, 0, 1})},
        {"scale and translation", rows({2, 0, 0, 1}, {0, 4, 0, 2}, {0, 0, 8, 3}, {0, 0, 0, 1}),
         rows({0.5f, 0, 0, -0.5f}, {0, 0.25f, 0, -0.5f}, {0, 0, 0.125f, -0.375f}, {0, 0, 0, 1})},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(matches(inverse(c.matrix), c.inverse)) << c.what;
        EXPECT_TRUE(matches(inverse(c.inverse), c.matrix)) << c.what;
    }
}

TEST(Inverse, OfASingularMatrixIsNotFinite) {
    // A flattening scale: the determinant is 0 and is not tested.
    const mat4 inverted = inverse(rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}));
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(std::isfinite(inverted[i / 4][i % 4])) << "element " << i;
}
