// Orbital navigation driven through a shell without a display.
#include "tarnveld/navigation.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "scene_matchers.hpp"

using namespace tarnveld;
using scenetest::matches;

namespace {

// A shell with no window: its queues are called by hand.
struct QueueShell : Shell {
    QueueShell() : Shell(1.0f / 60, Window{}) {}
};

// Exposes the navigation's factors and distance.
struct ProbedNavigation : OrbitalNavigation {
    using OrbitalNavigation::OrbitalNavigation;
    // The planet's navigation on the camera.
    static std::shared_ptr<ProbedNavigation> create(Shell& shell, std::shared_ptr<Camera> camera) {
        const std::shared_ptr<ProbedNavigation> navigation(
            new ProbedNavigation(shell, std::move(camera), {0, 0, 0}, 10, 0.9f, 40));
        subscribe(shell, navigation);
        return navigation;
    }
    float rotateFactor() const { return rotateFactor_; }
    float zoomFactor() const { return zoomFactor_; }
    float distance() const { return distance_; }
};

// The planet's navigation: centre (0, 0, 0), distance 10, rotate speed 0.9, zoom
// speed 40, on a camera with the identity orientation.
struct PlanetNavigation : testing::Test {
    QueueShell shell;
    std::shared_ptr<PerspectiveCam> camera = std::make_shared<PerspectiveCam>(vec2i{1024, 768}, 50);
    std::shared_ptr<ProbedNavigation> navigation = ProbedNavigation::create(shell, camera);

    void moveTo(double x, double y) { shell.mouseMoveEventQueue()({x, y}); }
    void button(int button, int action) { shell.mouseButtonEventQueue()({button, action, 0}); }
    void scroll(double x, double y) { shell.scrollEventQueue()({x, y}); }

    // The camera stands distance away from centre and looks at it.
    void expectFacing(vec3 centre, float distance) {
        EXPECT_TRUE(matches(camera->view() * vec4{centre.x, centre.y, centre.z, 1}, {0, 0, -distance, 1}));
    }
};

}  // namespace

TEST_F(PlanetNavigation, PlacesTheCameraOnConstruction) {
    EXPECT_EQ(navigation->rotateFactor(), 0.015000001f);
    EXPECT_EQ(navigation->zoomFactor(), 0.6666667f);
    EXPECT_EQ(shell.mouseMoveEventQueue().size(), 1u);
    EXPECT_EQ(shell.mouseButtonEventQueue().size(), 1u);
    EXPECT_EQ(shell.scrollEventQueue().size(), 1u);
    EXPECT_EQ(camera->position(), (vec3{0, 0, 10}));
    EXPECT_TRUE(matches(camera->view(), translation({0, 0, -10})));
}

// The first move event only records the cursor, even with a button held: the
// camera is neither turned nor placed.
TEST_F(PlanetNavigation, FirstMoveOnlyRecords) {
    button(0, 1);
    camera->position({7, 7, 7});
    moveTo(500, 300);
    EXPECT_EQ(camera->position(), (vec3{7, 7, 7}));
    EXPECT_EQ(camera->orientation(), (quat{1, 0, 0, 0}));
}

// Drags from (100, 100) after a move there, with the button pressed between
// (GLFW's left 0, right 1, middle 2: any button turns).
TEST_F(PlanetNavigation, DragTable) {
    struct Case {
        const char* name;
        int button;
        double x, y;
        quat orientation;
        vec3 position;
    };
    const Case cases[] = {
        {"10 right: -0.15 rad about up", 0, 110, 100, {0.997189f, 0, -0.0749297f, 0}, {-1.49438f, 0, 9.88771f}},
        {"10 down: -0.15 rad about right", 0, 100, 110, {0.997189f, -0.0749297f, 0, 0}, {0, 1.49438f, 9.88771f}},
        {"10 right and 10 down: the pitch turns about the yawed frame", 0, 110, 110,
         {0.994386f, -0.0747191f, -0.0747191f, -0.00561446f}, {-1.47760f, 1.49438f, 9.77668f}},
        {"no displacement: placed again", 0, 100, 100, {1, 0, 0, 0}, {0, 0, 10}},
        {"10 right with the right button", 1, 110, 100, {0.997189f, 0, -0.0749297f, 0}, {-1.49438f, 0, 9.88771f}},
        {"10 down with the middle button", 2, 100, 110, {0.997189f, -0.0749297f, 0, 0}, {0, 1.49438f, 9.88771f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueueShell shell;
        const auto camera = std::make_shared<PerspectiveCam>(vec2i{1024, 768}, 50);
        OrbitalNavigation::create(shell, camera, {0, 0, 0}, 10, 0.9f, 40);
        shell.mouseMoveEventQueue()({100, 100});
        shell.mouseButtonEventQueue()({c.button, 1, 0});
        camera->position({0, 0, 0});
        shell.mouseMoveEventQueue()({c.x, c.y});
        EXPECT_TRUE(matches(camera->orientation(), c.orientation));
        EXPECT_TRUE(matches(camera->position(), c.position));
        EXPECT_TRUE(matches(camera->view() * vec4{0, 0, 0, 1}, {0, 0, -10, 1}));
    }
}

// Moves without a button keep the last position current: the drag then turns by
// the displacement since the last move only.
TEST_F(PlanetNavigation, MovesWithoutButtonOnlyRecord) {
    moveTo(100, 100);
    moveTo(250, 40);
    EXPECT_EQ(camera->orientation(), (quat{1, 0, 0, 0}));
    EXPECT_EQ(camera->position(), (vec3{0, 0, 10}));
    button(0, 1);
    moveTo(260, 40);
    EXPECT_TRUE(matches(camera->orientation(), {0.997189f, 0, -0.0749297f, 0}));
}

TEST_F(PlanetNavigation, ScrollTable) {
    struct Case {
        double xoffset, yoffset;
        float distance;
    };
    const Case cases[] = {
        {0, 1, 10.666667f},
        {5, 0, 10},             // the horizontal offset is not used
        {0, -15, 0},            // on the centre
        {0, -16.5, -1.0000006f},  // beyond it, facing away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offsets " << c.xoffset << ", " << c.yoffset);
        QueueShell shell;
        const auto camera = std::make_shared<PerspectiveCam>(vec2i{1024, 768}, 50);
        const auto navigation = ProbedNavigation::create(shell, camera);
        shell.scrollEventQueue()({c.xoffset, c.yoffset});
        EXPECT_TRUE(scenetest::sixDigits(navigation->distance(), c.distance));
        EXPECT_TRUE(matches(camera->position(), {0, 0, c.distance}));
        EXPECT_TRUE(matches(camera->forward(), {0, 0, -1}));
    }
}

TEST_F(PlanetNavigation, CenterMovesTheCamera) {
    button(0, 1);
    moveTo(0, 0);
    moveTo(30, -20);
    const quat orientation = camera->orientation();
    const vec3 before = camera->position();
    navigation->center({1, 2, 3});
    EXPECT_EQ(navigation->center(), (vec3{1, 2, 3}));
    EXPECT_EQ(camera->orientation(), orientation);
    EXPECT_TRUE(matches(camera->position(), before + vec3{1, 2, 3}));
    expectFacing({1, 2, 3}, 10);
}

// The queues hold the only shares of a navigation whose maker let it go: they
// keep it working until they are cleared.
TEST(OrbitalNavigation, TheShellsQueuesKeepANavigationItsOwnerLetGo) {
    QueueShell shell;
    const auto camera = std::make_shared<PerspectiveCam>(vec2i{1024, 768}, 50);
    const std::weak_ptr<OrbitalNavigation> navigation =
        OrbitalNavigation::create(shell, camera, {0, 0, 0}, 10, 0.9f, 40);
    EXPECT_FALSE(navigation.expired());
    shell.mouseMoveEventQueue()({100, 100});
    shell.mouseButtonEventQueue()({0, 1, 0});
    shell.mouseMoveEventQueue()({110, 100});
    EXPECT_TRUE(matches(camera->orientation(), {0.997189f, 0, -0.0749297f, 0}));
    shell.scrollEventQueue()({0, 1});
    EXPECT_TRUE(matches(camera->view() * vec4{0, 0, 0, 1}, {0, 0, -10.666667f, 1}));

    shell.clearQueues();
    EXPECT_TRUE(navigation.expired());
}

// Dragging follows the last button event alone.
TEST_F(PlanetNavigation, AnyReleaseEndsTheDrag) {
    moveTo(0, 0);
    button(0, 1);
    button(1, 1);
    button(1, 0);
    moveTo(50, 50);
    EXPECT_EQ(camera->orientation(), (quat{1, 0, 0, 0}));
    EXPECT_EQ(camera->position(), (vec3{0, 0, 10}));
}

// A long drag along one row, then a long one down a column, each a few thousand
// moves of 10 units (0.15 rad each): every turn keeps the orientation of unit
// length, so the camera stays 10 units from the centre and facing it.
TEST_F(PlanetNavigation, LongDragsKeepTheCameraOnItsSphere) {
    moveTo(0, 0);
    button(0, 1);
    double x = 0, y = 0;
    for (const auto& [dx, dy] : {std::pair{10.0, 0.0}, {0.0, 10.0}}) {
        for (int move = 0; move < 3000; ++move) moveTo(x += dx, y += dy);
        SCOPED_TRACE(testing::Message() << "after the drag to " << x << ", " << y);
        const quat q = camera->orientation();
        EXPECT_NEAR(double(q.w) * q.w + double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z, 1.0, 1e-5);
        EXPECT_NEAR(length(camera->position()), 10.0, 1e-4);
        expectFacing({0, 0, 0}, 10);
    }
}

// Twelve steps of 10 turn by 1.8 rad, past the pole: the camera ends upside down
// and the navigation keeps working.
TEST_F(PlanetNavigation, VerticalDragOverThePole) {
    moveTo(0, 0);
    button(0, 1);
    for (int y = 10; y <= 120; y += 10) moveTo(0, y);
    EXPECT_LT(camera->up().y, 0);
    expectFacing({0, 0, 0}, 10);
    moveTo(40, 120);
    expectFacing({0, 0, 0}, 10);
}
