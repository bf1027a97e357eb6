// The planet and the star field built on the test window: the scene, the
// queues, the order of the random draws, the per-tick animation, the key
// handler and the OpenGL state the render passes leave behind.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "context.hpp"
#include "velquor/planet.hpp"
#include "velquor/stars.hpp"

namespace {

using namespace tarnveld;
using namespace velquor;

// The viewer's objects as main makes them.
struct Scene {
    explicit Scene(std::uint32_t seed) {
        randomGenerator().seed(seed);
        camera = std::make_shared<PerspectiveCam>(shell.window().framebufferSize(), 50.0f);
        camera->nearPlane(0.1f);
        camera->farPlane(10000.0f);
        planet = std::make_shared<Planet>(shell, camera);
        stars = std::make_shared<Stars>(shell, camera);
    }

    gltest::SceneShell shell;
    std::shared_ptr<PerspectiveCam> camera;
    std::shared_ptr<Planet> planet;
    std::shared_ptr<Stars> stars;
};

class PlanetTest : public testing::Test {
protected:
    static constexpr std::uint32_t seed = 20261215;
    static void SetUpTestSuite() { scene = new Scene(seed); }
    static void TearDownTestSuite() {}  // the scene's OpenGL objects live until the context ends
    static Scene* scene;
    Planet& planet() { return *scene->planet; }
};
Scene* PlanetTest::scene = nullptr;

vec3 terrainSeed(const Renderer& renderer) { return renderer.storedUniforms<vec3>().at("terrainSeed"); }

TEST_F(PlanetTest, SceneTreeHoldsTheSpheresAndTwoMoons) {
    const auto& children = planet().root->children;
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], planet().terrainNode);
    EXPECT_EQ(children[1], planet().waterNode);
    EXPECT_EQ(children[2], planet().atmosphereNode);
    EXPECT_EQ(children[3], planet().moonsNode);
    EXPECT_EQ(planet().root->mesh, nullptr);
    EXPECT_EQ(planet().moonsNode->mesh, nullptr);
    EXPECT_NE(planet().terrainNode->mesh, planet().waterNode->mesh);
    EXPECT_NE(planet().terrainNode->mesh, planet().atmosphereNode->mesh);

    const auto& moons = planet().moonsNode->children;
    ASSERT_EQ(moons.size(), 2u);
    ASSERT_EQ(planet().orbitSteps.size(), 2u);
    EXPECT_EQ(moons[0]->mesh, moons[1]->mesh);
    const float distances[] = {30, 50};
    for (int i = 0; i < 2; ++i) {
        const vec3 position = moons[i]->position();
        EXPECT_NEAR(length(position), distances[i], 1e-4) << "moon " << i;
        EXPECT_EQ(position.y, 0.0f);
        const vec3 scale = moons[i]->scale();
        EXPECT_EQ(scale.x, scale.y);
        EXPECT_EQ(scale.x, scale.z);
        EXPECT_GE(scale.x, 0.2f);
        EXPECT_LT(scale.x, 0.5f);
        const quat step = planet().orbitSteps[i];
        const double angle = 2 * std::asin(-double(step.y));
        EXPECT_GE(angle, 0.0004 - 1e-9);
        EXPECT_LT(angle, 0.01);
        EXPECT_EQ(step.x, 0.0f);
        EXPECT_EQ(step.z, 0.0f);
    }
}

TEST_F(PlanetTest, QueuesHoldTheHandlersInRegistrationOrder) {
    // Nine renderer checks and four planet handlers, then the star renderer's check.
    EXPECT_EQ(scene->shell.updateQueue().size(), 14u);
    EXPECT_EQ(scene->shell.resizeEventQueue().size(), 10u);
    EXPECT_EQ(scene->shell.keyEventQueue().size(), 1u);
    EXPECT_EQ(scene->shell.mouseMoveEventQueue().size(), 1u);
    EXPECT_EQ(scene->shell.mouseButtonEventQueue().size(), 1u);
    EXPECT_EQ(scene->shell.scrollEventQueue().size(), 1u);
    EXPECT_EQ(scene->shell.renderQueue().size(), 0u);
    EXPECT_EQ(scene->shell.focusEventQueue().size(), 0u);
}

TEST_F(PlanetTest, RenderersAreConfiguredForTheirPasses) {
    Planet& p = planet();
    EXPECT_EQ(p.waterRenderer->blendMode, BlendMode::premultiplied);
    EXPECT_EQ(p.atmosphereRenderer->blendMode, BlendMode::alpha);
    EXPECT_EQ(p.terrainRenderer->blendMode, BlendMode::none);
    EXPECT_EQ(p.shadowRenderer->target, p.shadowTarget);
    EXPECT_EQ(p.terrainShadowRenderer->target, p.shadowTarget);
    EXPECT_EQ(p.terrainHeightRenderer->target, p.offscreenTarget);
    EXPECT_EQ(p.waterHeightRenderer->target, p.offscreenTarget);
    EXPECT_EQ(p.terrainRenderer->target, nullptr);
    EXPECT_EQ(p.shadowRenderer->camera(), p.shadowCam);
    EXPECT_EQ(p.terrainRenderer->camera(), scene->camera);
    EXPECT_EQ(scene->stars->renderer->blendMode, BlendMode::alpha);
    EXPECT_EQ(p.offscreenTarget->size(), scene->shell.window().framebufferSize());
    EXPECT_EQ(p.shadowTarget->size(), scene->shell.window().framebufferSize());
}

TEST_F(PlanetTest, ShadowCameraTakesTheFramebufferAspect) {
    const vec2i size = scene->shell.window().framebufferSize();
    const float aspect = float(size.x) / float(size.y);
    const mat4 projection = planet().shadowCam->projection();
    EXPECT_FLOAT_EQ(projection[0][0], 1.0f / (10.0f * aspect));
    EXPECT_FLOAT_EQ(projection[1][1], 0.1f);
    EXPECT_FLOAT_EQ(planet().shadowCam->nearPlane(), 0.01f);
    EXPECT_FLOAT_EQ(planet().shadowCam->farPlane(), 1000.0f);
}

TEST_F(PlanetTest, RandomDrawsComeInTheirOrder) {
    randomGenerator().seed(seed);
    const auto& moons = planet().moonsNode->children;
    const float distances[] = {30, 50};
    for (int i = 0; i < 2; ++i) {
        const float scale = float(uniform(0.2, 0.5));
        const long double angle = uniform(0.0L, 2 * std::numbers::pi_v<long double>);
        const double step = uniform(0.0004, 0.01);
        EXPECT_EQ(moons[i]->scale().x, scale);
        EXPECT_EQ(moons[i]->position(), (axisRotation(angle, {0, 1, 0}) * vec3{distances[i], 0, 0}));
        EXPECT_EQ(planet().orbitSteps[i], (axisRotation(step, {0, -1, 0})));
    }
    const float x = float(uniform(-1000000, 1000000));
    const float y = float(uniform(-1000000, 1000000));
    const float z = float(uniform(-1000000, 1000000));
    for (const Renderer* renderer :
         {planet().terrainHeightRenderer.get(), planet().terrainRenderer.get(), planet().waterRenderer.get(),
          planet().waterHeightRenderer.get(), planet().atmosphereRenderer.get(), planet().screenRenderer.get(),
          planet().shadowRenderer.get(), planet().terrainShadowRenderer.get(), planet().moonRenderer.get()})
        EXPECT_EQ(terrainSeed(*renderer), (vec3{x, y, z}));
    // The star field draws next: its first star's first coordinate.
    EXPECT_EQ(scene->stars->renderer->storedUniforms<vec3>().count("terrainSeed"), 0u);
}

TEST_F(PlanetTest, StarsLieInTheirShell) {
    Stars& stars = *scene->stars;
    EXPECT_EQ(stars.mesh->count(), 20000u);
    const std::vector<float> vertices = starVertices(stars);
    ASSERT_EQ(vertices.size(), 100000u);
    for (std::size_t i = 0; i < vertices.size(); i += 5) {
        const double distance = length({vertices[i], vertices[i + 1], vertices[i + 2]});
        ASSERT_GE(distance, 200 * (1 - 1e-6));
        ASSERT_LT(distance, 600 * (1 + 1e-6));
        ASSERT_GE(vertices[i + 3], 0.0f);
        ASSERT_LE(vertices[i + 3], 1.0f);
        ASSERT_GE(vertices[i + 4], 0.0f);
        ASSERT_LE(vertices[i + 4], 1.0f);
    }
}

// The per-tick handlers on a scene of their own, so the other tests see the
// state right after construction.
TEST(PlanetTick, AdvancesTimeSpinOrbitsAndFrameValues) {
    Scene scene(1);
    Planet& planet = *scene.planet;
    EXPECT_TRUE(std::isnan(planet.backWorld.x));
    EXPECT_TRUE(std::isnan(planet.frontWorld.y));
    EXPECT_TRUE(std::isnan(planet.windowSize.x));
    const vec3 moon0 = planet.moonsNode->children[0]->position();

    scene.shell.updateQueue()();

    EXPECT_FLOAT_EQ(planet.time, 1.0f / 60.0f);
    EXPECT_EQ(planet.angle, 0.0025L);
    EXPECT_EQ(planet.root->orientation(), axisRotation(0.0025L, {0, 1, 0}));
    EXPECT_EQ(planet.moonsNode->children[0]->position(), planet.orbitSteps[0] * moon0);
    EXPECT_EQ(planet.backWorld, (vec3{0, 0, 0}));
    const vec3 front = planet.frontWorld;
    const vec3 expected = vec3{0, 0, 0} - (scene.camera->forward() * 2.0f) * 1.1f;
    EXPECT_EQ(front, expected);
    const vec2i size = scene.shell.window().framebufferSize();
    EXPECT_EQ(planet.windowSize, (vec2{float(size.x), float(size.y)}));
    // The navigation keeps the camera 10 units from the planet's centre.
    EXPECT_NEAR(length(scene.camera->position()), 10.0, 1e-5);
}

TEST(PlanetKeys, OnlyPressesDrawANewSeed) {
    Scene scene(2);
    const vec3 first = terrainSeed(*scene.planet->terrainRenderer);
    for (int action : {0, 2}) {
        scene.shell.keyEventQueue()(KeyEvent{65, 38, action, 0});
        EXPECT_EQ(terrainSeed(*scene.planet->terrainRenderer), first) << "action " << action;
    }
    scene.shell.keyEventQueue()(KeyEvent{32, 65, 1, 0});
    const vec3 second = terrainSeed(*scene.planet->terrainRenderer);
    EXPECT_NE(second, first);
    for (float component : {second.x, second.y, second.z}) {
        EXPECT_EQ(component, std::floor(component));
        EXPECT_GE(component, -1000000.0f);
        EXPECT_LT(component, 1000000.0f);
    }
    EXPECT_EQ(terrainSeed(*scene.planet->moonRenderer), second);
}

// Resizes reach both cameras through the renderers' handlers; the render
// targets keep their start-up size, and the passes still draw at any size.
TEST(PlanetResize, CamerasFollowAndTargetsKeepTheirSize) {
    Scene scene(4);
    Planet& planet = *scene.planet;
    const vec2i startSize = scene.shell.window().framebufferSize();
    for (const vec2i size : {vec2i{1, 1}, vec2i{2000, 500}, vec2i{300, 700}}) {
        scene.shell.resizeEventQueue()(ResizeEvent{size.x, size.y});
        const float aspect = float(size.x) / float(size.y);
        const mat4 projection = scene.camera->projection();
        EXPECT_FLOAT_EQ(projection[1][1] / projection[0][0], aspect) << size.x << " x " << size.y;
        EXPECT_FLOAT_EQ(planet.shadowCam->projection()[0][0], 1.0f / (10.0f * aspect)) << size.x << " x " << size.y;
        EXPECT_EQ(planet.offscreenTarget->size(), startSize);
        EXPECT_EQ(planet.shadowTarget->size(), startSize);
        scene.shell.updateQueue()();
        planet.renderDepth(0);
        planet.renderPlanetAndMoon(0);
        planet.renderAtmosphere(0);
    }
}

TEST(PlanetPasses, DrawThePlanetAndRestoreTheirState) {
    Scene scene(3);
    scene.shell.updateQueue()();
    for (int frame = 0; frame < 2; ++frame) {
        scene.planet->renderDepth(0);
        scene.planet->renderPlanetAndMoon(0);
        scene.stars->render(0);
        scene.planet->renderAtmosphere(0);
    }
    GLint cullFace = 0, frontFace = 0;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_EQ(frontFace, GL_CCW);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_PROGRAM_POINT_SIZE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // The planet fills the middle of the window; the corners show space.
    const gltest::Pixels pixels = gltest::readWindowPixels();
    const auto centre = pixels.at(pixels.size.x / 2, pixels.size.y / 2);
    EXPECT_GT(centre[0] + centre[1] + centre[2], 60);
    const auto corner = pixels.at(2, 2);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 60);
}

}  // namespace
