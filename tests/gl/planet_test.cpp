// The viewer built on the test window as main builds it: the planet's scene,
// the renderers' set-up, the queues and the order the render handlers draw in,
// the order of the random draws and the uploaded star field, the per-tick
// animation, the key handler, the values each frame stores and the OpenGL
// state the render passes leave behind.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iomanip>
#include <numbers>
#include <set>
#include <string>

#include "context.hpp"
#include "printed.hpp"
#include "spy.hpp"
#include "tarnveld/glfw.hpp"
#include "tarnveld/img.hpp"
#include "velquor/viewer.hpp"

namespace {

using namespace tarnveld;
using namespace velquor;

// The viewer as main builds it, on a shell of its own.
struct Scene {
    explicit Scene(std::uint32_t seed) {
        randomGenerator().seed(seed);
        const Viewer viewer = buildViewer(shell);
        camera = viewer.camera;
        planet = viewer.planet;
        stars = viewer.stars;
    }

    // The ten renderers: the planet's nine in creation order, then the stars'.
    std::vector<std::pair<std::string, Renderer*>> renderers() const {
        const Planet& p = *planet;
        return {{"terrainRenderer", p.terrainRenderer.get()},
                {"waterRenderer", p.waterRenderer.get()},
                {"atmosphereRenderer", p.atmosphereRenderer.get()},
                {"shadowRenderer", p.shadowRenderer.get()},
                {"terrainShadowRenderer", p.terrainShadowRenderer.get()},
                {"screenRenderer", p.screenRenderer.get()},
                {"terrainHeightRenderer", p.terrainHeightRenderer.get()},
                {"waterHeightRenderer", p.waterHeightRenderer.get()},
                {"moonRenderer", p.moonRenderer.get()},
                {"star renderer", stars->renderer.get()}};
    }

    gltest::SceneShell shell;
    std::shared_ptr<PerspectiveCam> camera;
    std::shared_ptr<Planet> planet;
    std::shared_ptr<Stars> stars;
};

// Expects exactly the holders among the scene's renderers to store value
// under name.
template <UniformValue T>
void expectStoredOn(const Scene& scene, const std::string& name, const T& value,
                    const std::set<const Renderer*>& holders) {
    for (const auto& [rendererName, renderer] : scene.renderers()) {
        const auto& stored = renderer->template storedUniforms<T>();
        const auto entry = stored.find(name);
        if (!holders.contains(renderer)) {
            EXPECT_EQ(entry, stored.end()) << rendererName << " stores \"" << name << "\"";
        } else if (entry == stored.end()) {
            ADD_FAILURE() << rendererName << " does not store \"" << name << "\"";
        } else {
            EXPECT_EQ(entry->second, value) << rendererName << ", \"" << name << "\"";
        }
    }
}

void expectNear(vec3 actual, vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PlanetTest : public testing::Test {
protected:
    static constexpr std::uint32_t seed = 20261215;
    static void SetUpTestSuite() {
        scene = new Scene(seed);
        afterBuild = randomGenerator();
    }
    static void TearDownTestSuite() {}  // the scene's OpenGL objects live until the context ends
    static Scene* scene;
    // The generator as the scene left it.
    static std::mt19937 afterBuild;
    Planet& planet() { return *scene->planet; }
};
Scene* PlanetTest::scene = nullptr;
std::mt19937 PlanetTest::afterBuild;

// The whole vertex buffer of a mesh, read back from OpenGL.
std::vector<float> uploadedVertices(const Mesh& mesh) {
    mesh.vbo().bind(GL_ARRAY_BUFFER);
    GLint bytes = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
    std::vector<float> vertices(std::size_t(bytes) / sizeof(float));
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data());
    return vertices;
}

// The next star's five floats from the generator, replayed step by step: four
// coordinate draws (y the product of two), rounded to float and normalised with
// the length in double, tilted 0.271π about x and scaled by a distance draw;
// then the size and the two luminosity factors.
std::array<float, 5> drawStar() {
    const double x = uniform(-1.0, 1.0);
    const double firstFactor = uniform(-1.0, 1.0);
    const double y = firstFactor * uniform(-1.0, 1.0);
    const double z = uniform(-1.0, 1.0);
    const float v[3] = {float(x), float(y), float(z)};
    const double l = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    const vec3 unit = l == 0 ? vec3{v[0], v[1], v[2]} : vec3{float(v[0] / l), float(v[1] / l), float(v[2] / l)};
    const vec3 position = (axisRotation(0.271L * std::numbers::pi_v<long double>, {1, 0, 0}) * unit) *
                          uniform(200.0f, 600.0f);
    const float size = float(uniform(0.0, 1.0));
    const double brightness = uniform(0.4, 1.0);
    return {position.x, position.y, position.z, size, float(brightness * uniform(0.0, 1.0))};
}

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

TEST_F(PlanetTest, RenderersAreConfiguredForTheirPasses) {
    Planet& p = planet();
    const std::shared_ptr<Camera> viewer = scene->camera, light = p.shadowCam;
    const struct {
        std::shared_ptr<Camera> camera;
        std::shared_ptr<RenderTarget> target;
        BlendMode blendMode;
    } expected[] = {
        {viewer, nullptr, BlendMode::none},            // terrain
        {viewer, nullptr, BlendMode::premultiplied},   // water
        {viewer, nullptr, BlendMode::alpha},           // atmosphere
        {light, p.shadowTarget, BlendMode::none},      // shadow
        {light, p.shadowTarget, BlendMode::none},      // terrain shadow
        {viewer, nullptr, BlendMode::none},            // screen
        {viewer, p.offscreenTarget, BlendMode::none},  // terrain height
        {viewer, p.offscreenTarget, BlendMode::none},  // water height
        {viewer, nullptr, BlendMode::none},            // moon
        {viewer, nullptr, BlendMode::alpha}};          // stars
    const auto renderers = scene->renderers();
    ASSERT_EQ(renderers.size(), std::size(expected));
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const auto& [name, renderer] = renderers[i];
        EXPECT_EQ(renderer->camera(), expected[i].camera) << name;
        EXPECT_EQ(renderer->target, expected[i].target) << name;
        EXPECT_EQ(renderer->blendMode, expected[i].blendMode) << name;
    }
    EXPECT_EQ(p.offscreenTarget->size(), scene->shell.window().framebufferSize());
    EXPECT_EQ(p.shadowTarget->size(), scene->shell.window().framebufferSize());
    expectStoredOn(*scene, "lightPositionWorld", vec4{100.8f, 0.05f, 100.0f, 1.0f},
                   {p.terrainRenderer.get(), p.waterRenderer.get(), p.atmosphereRenderer.get(), p.moonRenderer.get()});
}

// The RGBA bytes of a 2D texture's level 0; binds it on the active unit.
std::vector<std::uint8_t> texels(GLuint texture) {
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> bytes(std::size_t(width) * std::size_t(height) * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// The first sixteen texture units, which cover every renderer's list.
constexpr GLint testedUnits = 16;

void unbindTextures() {
    for (GLint unit = 0; unit < testedUnits; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

// The 2D texture bound on each of the tested units.
std::vector<GLuint> boundTextures() {
    std::vector<GLuint> bound;
    for (GLint unit = 0; unit < testedUnits; ++unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        GLint texture = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        bound.push_back(GLuint(texture));
    }
    return bound;
}

// What a draw binds: the k-th sampler of a renderer's list to texture unit k,
// holding a render target's attachment or the image decoded from its file, and
// no unit beyond the list. Samplers the program uses read their unit.
TEST_F(PlanetTest, DrawsBindEachRenderersTexturesToTheirUnits) {
    Planet& p = planet();
    struct Sampler {
        const char* name;
        Texture attachment;  // none for an image
        const char* image = nullptr;
    };
    const Texture image{}, shadowDepth = p.shadowTarget->depthTex(), offscreenDepth = p.offscreenTarget->depthTex();
    const std::vector<Sampler> none;
    const std::vector<Sampler> samplers[] = {
        {{"terrainMix", image, "images/terrain_mix.png"},
         {"terrainMix2", image, "images/terrain_mix2.png"},
         {"terrain0", image, "images/desert.png"},
         {"terrain1", image, "images/desertRock.png"},
         {"terrain2", image, "images/mountainTop.png"},
         {"terrain3", image, "images/green.png"},
         {"terrain4", image, "images/snow.png"},
         {"coast1", image, "images/coast.png"},
         {"shadowMap", shadowDepth}},
        {{"bottomDepth", offscreenDepth}, {"shadowMap", shadowDepth}},
        none,
        none,
        none,
        {{"offscreenColor", p.offscreenTarget->colorTex()},
         {"offscreenDepth", offscreenDepth},
         {"shadowMap", p.shadowTarget->colorTex()}},
        none,
        none,
        {{"terrain0", image, "images/moonfull.png"},
         {"terrainNormal", image, "images/normal.png"},
         {"shadowMap", shadowDepth}},
        none};
    const auto renderers = scene->renderers();
    ASSERT_EQ(renderers.size(), std::size(samplers));
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        const auto& [name, renderer] = renderers[i];
        unbindTextures();
        renderer->render(p.screenQuad.mesh);
        const std::vector<GLuint> bound = boundTextures();
        for (std::size_t unit = samplers[i].size(); unit < bound.size(); ++unit)
            EXPECT_EQ(bound[unit], 0u) << name << ", unit " << unit;
        const GLuint program = GLuint(renderer->shader().program);
        for (std::size_t unit = 0; unit < samplers[i].size(); ++unit) {
            const Sampler& sampler = samplers[i][unit];
            const GLint location = glGetUniformLocation(program, sampler.name);
            if (location != -1) {
                GLint value = -1;
                glGetUniformiv(program, location, &value);
                EXPECT_EQ(value, GLint(unit)) << name << ", \"" << sampler.name << "\"";
            }
            if (!sampler.image) {
                EXPECT_EQ(bound[unit], sampler.attachment.id) << name << ", \"" << sampler.name << "\"";
                continue;
            }
            Texture decoded = loadTexture(*dataResource(sampler.image));
            EXPECT_TRUE(texels(bound[unit]) == texels(decoded.id)) << name << ", \"" << sampler.name << "\"";
            decoded.dispose();
        }
    }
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
    // The star field draws next, and its mesh holds exactly what it drew.
    const std::vector<float> uploaded = uploadedVertices(*scene->stars->mesh);
    ASSERT_EQ(uploaded.size(), 100000u);
    EXPECT_EQ(scene->stars->mesh->count(), 20000u);
    std::size_t differing = 0;
    for (std::size_t star = 0; star < 20000; ++star) {
        const std::array<float, 5> expected = drawStar();
        for (std::size_t k = 0; k < 5; ++k)
            if (uploaded[star * 5 + k] != expected[k] && differing++ == 0)
                ADD_FAILURE() << std::setprecision(9) << "star " << star << ", float " << k << ": "
                              << uploaded[star * 5 + k] << " for " << expected[k];
    }
    EXPECT_EQ(differing, 0u) << "floats of the star mesh that differ from the replay";
    EXPECT_TRUE(randomGenerator() == afterBuild) << "the scene drew more than the replay";
}

TEST_F(PlanetTest, StarsLieInTheirShell) {
    const std::vector<float> vertices = uploadedVertices(*scene->stars->mesh);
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
    const auto& moons = planet.moonsNode->children;
    const vec3 moonStarts[] = {moons[0]->position(), moons[1]->position()};

    scene.shell.updateQueue()();

    EXPECT_FLOAT_EQ(planet.time, 1.0f / 60.0f);
    EXPECT_EQ(planet.angle, 0.0025L);
    EXPECT_EQ(planet.root->orientation(), axisRotation(0.0025L, {0, 1, 0}));
    // Each moon takes its step and keeps its distance from the planet.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(moons[i]->position(), orbitStep(planet.orbitSteps[i], moonStarts[i], float(length(moonStarts[i]))));
    EXPECT_EQ(planet.backWorld, (vec3{0, 0, 0}));
    const vec3 front = planet.frontWorld;
    const vec3 expected = vec3{0, 0, 0} - (scene.camera->forward() * 2.0f) * 1.1f;
    EXPECT_EQ(front, expected);
    const vec2i size = scene.shell.window().framebufferSize();
    EXPECT_EQ(planet.windowSize, (vec2{float(size.x), float(size.y)}));
    // The navigation keeps the camera 10 units from the planet's centre.
    EXPECT_NEAR(length(scene.camera->position()), 10.0, 1e-5);
}

// A day of ticks at 60 a second, as pure arithmetic: each moon keeps its
// distance from the planet and still moves by its step's angle every tick.
TEST(MoonOrbits, KeepTheirRadiusForADay) {
    constexpr int ticksPerDay = 24 * 60 * 60 * 60;
    const struct {
        float distance;
        long double startAngle;
        double stepAngle;
    } orbits[] = {{30, 0.3L, 0.0004}, {30, 5.9L, 0.01}, {50, 2.0L, 0.0057}, {50, 4.4L, 0.0099999}};
    for (const auto& orbit : orbits) {
        const vec3 start = axisRotation(orbit.startAngle, {0, 1, 0}) * vec3{orbit.distance, 0, 0};
        const float radius = float(length(start));
        const quat step = axisRotation(orbit.stepAngle, {0, -1, 0});
        vec3 position = orbitStep(step, start, radius);
        const double turned = std::atan2(double(cross(start, position).y), double(dot(start, position)));
        EXPECT_NEAR(turned, -orbit.stepAngle, 1e-6) << "step " << orbit.stepAngle;
        double worst = 0;
        for (int tick = 1; tick < ticksPerDay; ++tick) {
            position = orbitStep(step, position, radius);
            worst = std::max(worst, std::abs(length(position) - length(start)));
        }
        EXPECT_LT(worst, 1e-4) << "step " << orbit.stepAngle;
        EXPECT_EQ(position.y, 0.0f);
    }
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

// The queues hold the only shares of a planet whose maker let it go: its update
// and key handlers keep it working until they are cleared.
TEST(PlanetOwnership, TheShellsQueuesKeepAPlanetItsOwnerLetGo) {
    gltest::SceneShell shell;
    const auto camera = std::make_shared<PerspectiveCam>(shell.window().framebufferSize(), 50.0f);
    std::shared_ptr<Planet> planet = Planet::create(shell, camera);
    const std::weak_ptr<Planet> held = planet;
    const std::shared_ptr<Renderer> terrainRenderer = planet->terrainRenderer;
    const vec3 firstSeed = terrainSeed(*terrainRenderer);
    planet.reset();
    EXPECT_FALSE(held.expired());

    shell.updateQueue()();
    shell.keyEventQueue()(KeyEvent{32, 65, 1, 0});
    EXPECT_NE(terrainSeed(*terrainRenderer), firstSeed);
    ASSERT_FALSE(held.expired());
    EXPECT_FLOAT_EQ(held.lock()->time, 1.0f / 60.0f);
    EXPECT_EQ(held.lock()->angle, 0.0025L);

    shell.clearQueues();
    EXPECT_TRUE(held.expired());
}

// Resizes reach both cameras through the renderers' handlers; the render
// targets keep their start-up size, and the passes still draw at any size.
// The queues as the viewer leaves them. The render handlers draw in the order
// main appends them, seen in the programs each frame makes current; the scroll
// queue reaches the navigation.
TEST(ViewerWiring, QueuesHoldWhatMainAppends) {
    Scene scene(7);
    const struct {
        const char* queue;
        std::size_t size;
        std::size_t expected;
    } sizes[] = {
        // nine renderer checks, four planet handlers, the star renderer's check
        {"update", scene.shell.updateQueue().size(), 14},
        {"render", scene.shell.renderQueue().size(), 4},
        // ten renderers' camera resizes, then the viewer camera's own
        {"resize", scene.shell.resizeEventQueue().size(), 11},
        {"key", scene.shell.keyEventQueue().size(), 1},
        {"mouse move", scene.shell.mouseMoveEventQueue().size(), 1},
        {"mouse button", scene.shell.mouseButtonEventQueue().size(), 1},
        {"scroll", scene.shell.scrollEventQueue().size(), 1},
        {"focus", scene.shell.focusEventQueue().size(), 0}};
    for (const auto& [queue, size, expected] : sizes) EXPECT_EQ(size, expected) << queue;

    const Planet& p = *scene.planet;
    const Renderer* const drawOrder[] = {
        // renderDepth: the shadow pass (terrain, then the moons), the two height passes
        p.terrainShadowRenderer.get(), p.terrainShadowRenderer.get(), p.shadowRenderer.get(),
        p.terrainHeightRenderer.get(), p.waterHeightRenderer.get(),
        // renderPlanetAndMoon, the stars, renderAtmosphere
        p.terrainRenderer.get(), p.waterRenderer.get(), p.moonRenderer.get(), scene.stars->renderer.get(),
        p.atmosphereRenderer.get()};
    std::vector<GLuint> expected;
    for (const Renderer* renderer : drawOrder) expected.push_back(GLuint(renderer->shader().program));
    scene.shell.updateQueue()();
    gltest::Spy<glUseProgram> programs;
    scene.shell.renderQueue()(0);
    std::vector<GLuint> used;
    for (const auto& [program] : programs.arguments()) used.push_back(program);
    EXPECT_EQ(used, expected);

    // Zoom speed 40 at the timestep 1/60: three units of scroll move the camera
    // two units out.
    scene.shell.scrollEventQueue()(ScrollEvent{0, 3});
    EXPECT_NEAR(length(scene.camera->position()), 12.0, 1e-4);
}

// Run by the test "gl_without_texture_gather", on a context that hides the
// extension: the shadow lookups fetch their texels one by one, and every one
// of the ten programs still builds instead of falling back to the red
// substitute.
TEST(ViewerShaders, BuildWithoutTextureGather) {
    gltest::shell();  // the context, whose extensions are known once it is made
    if (hasGLExtension("GL_ARB_texture_gather")) GTEST_SKIP() << "the context offers GL_ARB_texture_gather";
    EXPECT_EQ(gltest::printedBy([] { Scene scene(7); }), gltest::successReports(10));
}

// Each frame aims the light camera from the light position at the planet (the
// first from the camera's start position (0, 0, 5)), and stores the values of
// its own step on exactly the renderers that use them. The values are set by
// hand between the update and the render queue, so that each frame's differ.
TEST(PlanetFrames, AimTheLightAndStoreTheStepsValues) {
    Scene scene(5);
    Planet& p = *scene.planet;
    const std::set<const Renderer*> viewPoints = {p.terrainHeightRenderer.get(), p.waterHeightRenderer.get(),
                                                  p.waterRenderer.get()};
    const std::set<const Renderer*> shadowed = {p.terrainRenderer.get(), p.waterRenderer.get(), p.moonRenderer.get()};
    const std::set<const Renderer*> water = {p.waterRenderer.get()};
    const struct {
        vec3 lightForward, lightUp;
        float time;
        vec2 windowSize;
        vec3 backWorld, frontWorld, camPos;
    } frames[] = {{{0, 0, -1}, {0, -1, 0}, 1.5f, {640, 480}, {0.5f, 0, 0}, {0, 2.2f, 0}, {0, 3, 9}},
                  {{-0.70992f, -0.00035f, -0.70428f},
                   {0.00025f, -1.0f, 0.00025f},
                   7.25f,
                   {800, 600},
                   {0, -0.5f, 0},
                   {2.2f, 0, 0},
                   {8, 1, -5}}};
    for (const auto& frame : frames) {
        scene.shell.updateQueue()();
        p.time = frame.time;
        p.windowSize = frame.windowSize;
        p.backWorld = frame.backWorld;
        p.frontWorld = frame.frontWorld;
        scene.camera->position(frame.camPos);
        scene.shell.renderQueue()(0);

        EXPECT_EQ(p.shadowCam->position(), (vec3{100.8f, 0.05f, 100.0f}));
        expectNear(p.shadowCam->forward(), frame.lightForward, 1e-5f);
        expectNear(p.shadowCam->up(), frame.lightUp, 1e-5f);
        expectStoredOn(scene, "backWorld", frame.backWorld, viewPoints);
        expectStoredOn(scene, "frontWorld", frame.frontWorld, viewPoints);
        expectStoredOn(scene, "camPos", frame.camPos, viewPoints);
        expectStoredOn(scene, "shadowMatrix", p.shadowCam->projection() * p.shadowCam->view(), shadowed);
        expectStoredOn(scene, "time", frame.time, water);
        expectStoredOn(scene, "windowSize", frame.windowSize, water);
    }
}

TEST(PlanetResize, CamerasFollowAndTargetsKeepTheirSize) {
    Scene scene(4);
    Planet& planet = *scene.planet;
    const vec2i startSize = scene.shell.window().framebufferSize();
    for (const vec2i size : {vec2i{1, 1}, vec2i{2000, 500}, vec2i{300, 700}}) {
        scene.shell.resizeEventQueue()(ResizeEvent{size.x, size.y});
        const float aspect = float(size.x) / float(size.y);
        PerspectiveCam expected(size, 50.0f);
        expected.nearPlane(0.1f);
        expected.farPlane(10000.0f);
        EXPECT_EQ(scene.camera->projection(), expected.projection()) << size.x << " x " << size.y;
        EXPECT_FLOAT_EQ(planet.shadowCam->projection()[0][0], 1.0f / (10.0f * aspect)) << size.x << " x " << size.y;
        EXPECT_EQ(planet.offscreenTarget->size(), startSize);
        EXPECT_EQ(planet.shadowTarget->size(), startSize);
        scene.shell.updateQueue()();
        scene.shell.renderQueue()(0);
    }
}

TEST(PlanetPasses, DrawThePlanetAndRestoreTheirState) {
    Scene scene(3);
    scene.shell.updateQueue()();
    scene.shell.renderQueue()(0);
    // The second frame, draw by draw (the stars, drawn without indices, aside):
    // the program, the culled face and the front-face winding.
    const auto integer = [](GLenum query) {
        GLint value = 0;
        glGetIntegerv(query, &value);
        return value;
    };
    std::vector<std::array<GLint, 3>> states;
    {
        gltest::Spy<glDrawElements> draws;
        draws.beforeEach([&] {
            states.push_back({integer(GL_CURRENT_PROGRAM), integer(GL_CULL_FACE_MODE), integer(GL_FRONT_FACE)});
        });
        scene.shell.renderQueue()(0);
    }
    const Planet& p = *scene.planet;
    const struct {
        const Renderer* renderer;
        GLint cullFace, frontFace;
    } draws[] = {
        // The shadow pass culls front faces: the terrain, the two moons, the water.
        {p.terrainShadowRenderer.get(), GL_FRONT, GL_CCW},
        {p.terrainShadowRenderer.get(), GL_FRONT, GL_CCW},
        {p.terrainShadowRenderer.get(), GL_FRONT, GL_CCW},
        {p.shadowRenderer.get(), GL_FRONT, GL_CCW},
        // The water's height pass keeps its far side.
        {p.terrainHeightRenderer.get(), GL_BACK, GL_CCW},
        {p.waterHeightRenderer.get(), GL_BACK, GL_CW},
        {p.terrainRenderer.get(), GL_BACK, GL_CCW},
        {p.waterRenderer.get(), GL_BACK, GL_CCW},
        {p.moonRenderer.get(), GL_BACK, GL_CCW},
        {p.moonRenderer.get(), GL_BACK, GL_CCW},
        {p.atmosphereRenderer.get(), GL_BACK, GL_CCW}};
    std::vector<std::array<GLint, 3>> expected;
    for (const auto& [renderer, cullFace, frontFace] : draws)
        expected.push_back({renderer->shader().program, cullFace, frontFace});
    EXPECT_EQ(states, expected);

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
