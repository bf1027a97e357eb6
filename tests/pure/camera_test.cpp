// Cameras: the eager view and projection, set, resize and viewProjection.
#include "tarnveld/camera.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_matchers.hpp"

using namespace tarnveld;
using scenetest::matches;
using scenetest::rows;

namespace {

// Reads all 16 entries, i / 4 choosing the outer index and i % 4 the inner, so i = 6 reads [1][2].
bool allFinite(const mat4& m) {
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(m[i / 4][i % 4])) return false;
    return true;
}

}  // namespace

// The camera sits at z = 5 with no turn, so view is the inverse of model: a shift by -5 where
// model shifts by +5.
TEST(PerspectiveCam, StartsAtZ5LookingDownMinusZ) {
    const PerspectiveCam camera({1024, 768}, 50);
    EXPECT_EQ(camera.position(), (vec3{0, 0, 5}));
    EXPECT_EQ(camera.orientation(), (quat{1, 0, 0, 0}));
    EXPECT_EQ(camera.nearPlane(), 1);
    EXPECT_EQ(camera.farPlane(), 100);
    EXPECT_TRUE(matches(camera.view(), translation({0, 0, -5})));
    EXPECT_EQ(camera.model(), translation({0, 0, 5}));
}

TEST(PerspectiveCam, ProjectionTable) {
    struct Case {
        vec2i size;
        float fieldOfView, nearPlane, farPlane;
        mat4 projection;
    };
    // Worked for the first case: tan 25° ≈ 0.46631 gives 1 / 0.46631 ≈ 2.14451 for y, divided by
    // the aspect 1024 / 768 for 1.60838 in x; near 1 and far 100 give -(101 / 99) ≈ -1.02020 and
    // -(200 / 99) ≈ -2.02020.
    const Case cases[] = {
        {{1024, 768}, 50, 1, 100,
         rows({1.60838f, 0, 0, 0}, {0, 2.14451f, 0, 0}, {0, 0, -1.02020f, -2.02020f}, {0, 0, -1, 0})},
        {{2048, 1536}, 50, 0.1f, 10000,
         rows({1.60838f, 0, 0, 0}, {0, 2.14451f, 0, 0}, {0, 0, -1.00002f, -0.200002f}, {0, 0, -1, 0})},
        // tan 45° = 1: top equals the near plane.
        {{1024, 768}, 90, 1, 100, rows({0.75f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, -1.02020f, -2.02020f}, {0, 0, -1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.x << " x " << c.size.y << ", " << c.fieldOfView << " degrees");
        PerspectiveCam camera(c.size, c.fieldOfView);
        // The view is captured before the plane writes to show they change only the projection.
        const mat4 view = camera.view();
        camera.nearPlane(c.nearPlane);
        camera.farPlane(c.farPlane);
        EXPECT_TRUE(matches(camera.projection(), c.projection));
        EXPECT_EQ(camera.view(), view);
    }
}

TEST(PerspectiveCam, ResizeAndFieldOfViewRecompute) {
    PerspectiveCam camera({100, 100}, 20);
    camera.resize({1024, 768});
    camera.fieldOfView(50);
    EXPECT_EQ(camera.fieldOfView(), 50);
    // Comparing with a camera built directly at the final size and angle shows nothing of the
    // first 100 × 100, 20 degree setup remains.
    EXPECT_TRUE(matches(camera.projection(), PerspectiveCam({1024, 768}, 50).projection()));
}

TEST(OrthographicCam, ResizeChangesOnlyTheWidth) {
    // The size 10 fixes the half-height, giving 1 / 10 = 0.1, and the half-width follows as size ×
    // aspect.
    OrthographicCam camera({80 * 1024, 3 * 768}, 10);
    EXPECT_EQ(camera.size(), 10);
    // Aspect 35.5556: the box reaches ±355.556 horizontally.
    EXPECT_TRUE(matches(camera.projection(),
                        rows({0.0028125f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, -0.0202020f, -1.02020f}, {0, 0, 0, 1})));

    camera.nearPlane(0.01f);
    camera.farPlane(1000);
    // After the resize the aspect is 1.33333, so the half-width is 13.3333 and x scales by 0.075;
    // the point at (13.3333, -10) lands on the corner (1, -1).
    camera.resize({1024, 768});
    EXPECT_TRUE(matches(camera.projection(),
                        rows({0.075f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, -0.00200002f, -1.00002f}, {0, 0, 0, 1})));
    EXPECT_TRUE(matches(camera.projection() * vec4{13.3333f, -10, 0, 1}, {1, -1, -1.00002f, 1}));

    camera.size(5);
    EXPECT_TRUE(matches(camera.projection() * vec4{6.66667f, 5, 0, 1}, {1, 1, -1.00002f, 1}));
    // Widening the window keeps size 5 and only stretches the half-width to 5 × 2048 / 768 =
    // 13.3333.
    camera.resize({2048, 768});
    EXPECT_EQ(camera.size(), 5);
    EXPECT_TRUE(matches(camera.projection() * vec4{13.3333f, 5, 0, 1}, {1, 1, -1.00002f, 1}));
}

// A zero height gives a non-finite projection and raises nothing; the next sound
// resize recovers.
TEST(Camera, ZeroHeightResize) {
    PerspectiveCam perspective({1024, 768}, 50);
    OrthographicCam orthographic({1024, 768}, 10);
    // Both kinds are driven through Camera pointers, so resize and projection are reached through
    // the shared interface.
    for (Camera* camera : {static_cast<Camera*>(&perspective), static_cast<Camera*>(&orthographic)}) {
        const mat4 sound = camera->projection();
        EXPECT_NO_THROW(camera->resize({1024, 0}));
        EXPECT_FALSE(allFinite(camera->projection()));
        camera->resize({1024, 768});
        // An exact match shows the bad state leaves nothing behind.
        EXPECT_EQ(camera->projection(), sound);
    }
}

TEST(Camera, SetAimsAlongMinusDir) {
    OrthographicCam camera({1024, 768}, 10);
    const mat4 projection = camera.projection();
    const vec3 p{3, -2, 7};
    const vec3 up{0, 1, 0};
    camera.set(p, {1, 2, 2}, up);
    EXPECT_EQ(camera.position(), p);
    // dir {1, 2, 2} has length 3, so forward is minus its unit vector; set leaves the projection
    // as it was.
    EXPECT_TRUE(matches(camera.forward(), {-1.0f / 3, -2.0f / 3, -2.0f / 3}));
    EXPECT_EQ(camera.view(), lookAt(p, p + camera.forward(), camera.up()));
    EXPECT_TRUE(matches(camera.model(), translation(p) * rotation(camera.orientation())));
    EXPECT_EQ(camera.projection(), projection);
}

TEST(Camera, WritesRecomputeTheView) {
    PerspectiveCam camera({1024, 768}, 50);
    const mat4 projection = camera.projection();
    camera.position({1, 2, 3});
    EXPECT_TRUE(matches(camera.view(), translation({-1, -2, -3})));
    camera.orientation({0, 0, 1, 0});  // a half-turn about y: looking down +z
    EXPECT_TRUE(matches(camera.view(), rows({-1, 0, 0, 1}, {0, 1, 0, -2}, {0, 0, -1, 3}, {0, 0, 0, 1})));
    // Per the orientation table, this dir and up give no turn, so the view returns to the plain
    // shift by -p.
    camera.setOrientation({0, 0, 1}, {0, 1, 0});
    EXPECT_TRUE(matches(camera.view(), translation({-1, -2, -3})));
    EXPECT_EQ(camera.projection(), projection);
}

TEST(Camera, ViewProjectionIsProjectionTimesView) {
    PerspectiveCam camera({1024, 768}, 50);
    camera.set({4, 5, 6}, {1, 1, 3}, {0, 1, 0});
    const vec4 points[] = {{0, 0, 0, 1}, {1, -2, 3, 1}, {-40, 12, 7, 1}};
    for (const vec4& p : points) {
        SCOPED_TRACE(testing::Message() << p);
        EXPECT_TRUE(matches(camera.viewProjection() * p, camera.projection() * (camera.view() * p)));
    }
}
