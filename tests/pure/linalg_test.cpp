// The matrix inverse against inverses worked out by hand.
#include "tarnveld/linalg.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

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

// normalise takes the length of the float vector it is given, not of the doubles
// the floats were rounded from. GCC 12's SLP vectoriser, packing the three
// conversions and the stores of the result, read the doubles instead for about
// half of these inputs. The reference rounds through volatiles, which no
// optimisation may skip.
TEST(Normalise, TakesTheLengthOfTheRoundedComponents) {
    std::mt19937 generator(1);
    std::uniform_real_distribution<double> draw(-1.0, 1.0);
    std::vector<double> inputs;
    std::vector<float> units;
    for (int i = 0; i < 100000; ++i) {
        const double x = draw(generator), y = draw(generator), z = draw(generator);
        inputs.insert(inputs.end(), {x, y, z});
        const vec3 unit = normalise(vec3{float(x), float(y), float(z)});
        units.insert(units.end(), {unit.x, unit.y, unit.z});
    }
    std::size_t differing = 0;
    for (std::size_t i = 0; i < inputs.size(); i += 3) {
        const volatile float x = float(inputs[i]), y = float(inputs[i + 1]), z = float(inputs[i + 2]);
        const double l = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
        if (units[i] != float(x / l) || units[i + 1] != float(y / l) || units[i + 2] != float(z / l)) ++differing;
    }
    EXPECT_EQ(differing, 0u) << "of " << inputs.size() / 3 << " unit vectors differ from the reference";
}

namespace {

// Each float product is rounded before it is summed: a product contracted with
// the sum into one FMA gives another result for most of these pairs. Without
// a -march option an x86-64 build has no FMA instruction to contract into, so
// the products are computed twice: as the build compiles the rest of the
// code, and in a function compiled for processors with FMA, where only the
// build's -ffp-contract=off keeps each product rounded. Nothing is contracted
// without optimisation (Debug), so there both pass whatever the option.

constexpr std::size_t pairCount = 10000;

// The dot and cross products of the pairs (a, b) laid out as a, b, a, b...
void products(const vec3* pairs, float* dots, vec3* crosses) {
    for (std::size_t i = 0; i < pairCount; ++i) {
        dots[i] = dot(pairs[2 * i], pairs[2 * i + 1]);
        crosses[i] = cross(pairs[2 * i], pairs[2 * i + 1]);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// products, with dot and cross inlined, in code for processors with FMA.
[[gnu::target("fma"), gnu::flatten]] void productsForFma(const vec3* pairs, float* dots, vec3* crosses) {
    products(pairs, dots, crosses);
}
#endif

// The number of pairs whose products, as `compute` gives them, differ from the
// rounded ones. The reference is computed apart, so that it shares no product
// with the code.
std::size_t pairsWithUnroundedProducts(void (*compute)(const vec3* pairs, float* dots, vec3* crosses)) {
    std::mt19937 generator(2);
    std::uniform_real_distribution<float> draw(-1.0f, 1.0f);
    std::vector<vec3> pairs(2 * pairCount), crosses(pairCount);
    std::vector<float> dots(pairCount);
    for (vec3& v : pairs) v = {draw(generator), draw(generator), draw(generator)};
    compute(pairs.data(), dots.data(), crosses.data());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pairCount; ++i) {
        const vec3 a = pairs[2 * i], b = pairs[2 * i + 1];
        const volatile float xx = a.x * b.x, yy = a.y * b.y, zz = a.z * b.z;
        const volatile float yz = a.y * b.z, zy = a.z * b.y, zx = a.z * b.x, xz = a.x * b.z, xy = a.x * b.y,
                             yx = a.y * b.x;
        if (dots[i] != xx + yy + zz || crosses[i] != vec3{yz - zy, zx - xz, xy - yx}) ++differing;
    }
    return differing;
}

}  // namespace

TEST(DotAndCross, RoundEachProduct) {
    EXPECT_EQ(pairsWithUnroundedProducts(products), 0u) << "of " << pairCount << " pairs differ from the reference";
}

TEST(DotAndCross, RoundEachProductInCodeForProcessorsWithFma) {
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("fma")) GTEST_SKIP() << "this processor has no FMA instructions to run the code for it";
    EXPECT_EQ(pairsWithUnroundedProducts(productsForFma), 0u)
        << "of " << pairCount << " pairs differ from the reference";
#else
    GTEST_SKIP() << "code for processors with FMA is compiled on x86 only";
#endif
}
