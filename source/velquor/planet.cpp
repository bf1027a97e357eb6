/*
 * Builds and animates the planet scene. The constructor makes the targets and the light camera,
 * then the spheres and renderers, and seeds the terrain last; create then subscribes the per-tick
 * handlers, which spin the planet, move the moons and store the frame's view points. renderDepth
 * fills the shadow and off-screen targets that renderPlanetAndMoon samples, and both read that
 * per-frame state. The file also supplies the thread's random draws, used for the moons and the
 * terrain seed.
 */
#include "velquor/planet.hpp"

#include <cmath>
#include <numbers>

#include "tarnveld/gl.hpp"
#include "tarnveld/primitives.hpp"

namespace velquor {

using namespace tarnveld;

// ---- random numbers ----------------------------------------------------------

namespace {

// The largest value of T below high: where a mapping rounds up onto the bound.
template <typename T>
T belowBound(T value, T low, T high) {
    // Example: uniform(1.0f, 2.0f) with every drawn bit set computes 1 + (1 - 2^-24), a tie that
    // rounds to 2.0f; this returns 2 - 2^-23 instead.
    return value < high ? value : std::nextafter(high, low);
}

// 32 random bits.
std::uint64_t bits32() { return randomGenerator()(); }

// 64 random bits, the first draw in the high half (the draws are sequenced, so
// one generator state gives one value on every compiler).
std::uint64_t bits64() {
    const std::uint64_t first = bits32();
    return (first << 32) | bits32();
}

}  // namespace

std::mt19937& randomGenerator() {
    // thread_local: each thread seeds and advances its own generator, so draws on one thread never
    // shift another thread's sequence.
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

double uniform(double low, double high) {
    // 53 random bits give every double of [0, 1) on the 2^-53 grid.
    const double unit = double(bits64() >> 11) * 0x1p-53;
    return belowBound(low + (high - low) * unit, low, high);
}

float uniform(float low, float high) {
    // The top 24 of the 32 bits, a float's whole significand: unit runs from 0 to 1 - 2^-24 in
    // steps of 2^-24.
    const float unit = float(bits32() >> 8) * 0x1p-24f;
    return belowBound(low + (high - low) * unit, low, high);
}

long double uniform(long double low, long double high) {
    // 64 random bits fill the extended format's whole significand.
    const long double unit = (long double)bits64() * 0x1p-64L;
    // Where long double is no wider than double, the conversion of bits64 rounds and unit can
    // reach exactly 1; belowBound then returns the value just under high.
    return belowBound(low + (high - low) * unit, low, high);
}

std::int32_t uniform(std::int32_t low, std::int32_t high) {
    // Rejection keeps the integers equally likely: drop the top partial range.
    const std::uint64_t span = std::uint64_t(std::int64_t(high) - low);
    // limit is the largest multiple of span not above 2^32. For (-1000000, 1000000), span is
    // 2000000, 2^32 % span is 967296 and limit is 4294000000, so any word from there up is drawn
    // again.
    const std::uint64_t limit = (std::uint64_t(1) << 32) - (std::uint64_t(1) << 32) % span;
    std::uint64_t word;
    do word = bits32();
    while (word >= limit);
    // The remainder is below span, giving low to high - 1, here -1000000 to 999999.
    return std::int32_t(std::int64_t(low) + std::int64_t(word % span));
}

// ---- include maps -------------------------------------------------------------

// No program includes "/noise4D.glsl" today; it stays in the map, so that
// every renderer given includes registers it with the other noise files.
Renderer::Includes noiseIncludes() {
    return {{"/noise2D.glsl", textResource("shaders/inc/noise2D.glsl")},
            {"/noise3D.glsl", textResource("shaders/inc/noise3D.glsl")},
            {"/noise4D.glsl", textResource("shaders/inc/noise4D.glsl")}};
}

Renderer::Includes terrainIncludes() {
    // A copy of the noise map, with the terrain file added under its own key.
    Renderer::Includes includes = noiseIncludes();
    includes.emplace("/terrain.glsl", textResource("shaders/inc/terrain.glsl"));
    return includes;
}

// ---- construction ---------------------------------------------------------------

namespace {

// The light: the shadow camera stands here and the lit passes shade from here.
constexpr vec3 lightPosition{100.8f, 0.05f, 100.0f};
constexpr vec4 lightPositionWorld{lightPosition.x, lightPosition.y, lightPosition.z, 1.0f};

// The atmosphere's shell stands this far above sea level: the atmosphere
// shader's shellRadius is radius + atmosphereHeight.
constexpr float atmosphereHeight = 0.2f;

// Every planet sphere carries the attributes the shaders read.
std::shared_ptr<Mesh> sphere(float radius, int levels) {
    return icosphere(radius, levels, {"position", 3}, {"normal", 3}, {"texCoords", 2});
}

}  // namespace

// This order is needed: the targets and shadowCam exist before the renderers that take their
// textures and camera, and the seed comes last because setRandomTerrainSeed calls setUniform
// through all nine renderer pointers.
Planet::Planet(Shell& shell, std::shared_ptr<Camera> camera) : shell(shell) {
    root = std::make_shared<SceneNode>();
    offscreenTarget = std::make_shared<RenderTarget>(shell.window().framebufferSize());
    shadowTarget = std::make_shared<RenderTarget>(shell.window().framebufferSize());
    const vec2i size = shell.window().framebufferSize();
    shadowCam = std::make_shared<OrthographicCam>(vec2i{80 * size.x, 3 * size.y}, 10.0f);
    shadowCam->nearPlane(0.01f);
    shadowCam->farPlane(1000.0f);
    // From here on the parameter is moved-from. The init calls read the member, and the navigation
    // names this->camera because the bare name would still mean the parameter.
    this->camera = std::move(camera);

    initGL();
    initTerrain();
    initWater();
    initAtmosphere();
    initShadowRendering();
    initScreenRendering();
    initTerrainHeightRenderer();
    intiWaterHeightRenderer();
    initMoon();
    setRandomTerrainSeed();

    navigation_ = OrbitalNavigation::create(shell, this->camera, vec3{0, 0, 0}, 10.0f, 0.9f, 40.0f);
}

std::shared_ptr<Planet> Planet::create(Shell& shell, std::shared_ptr<Camera> camera) {
    // The constructor is protected, so make_shared cannot reach it and new is used instead.
    const std::shared_ptr<Planet> planet(new Planet(shell, std::move(camera)));
    // Needs the finished shared_ptr, which each handler copies to share ownership.
    subscribe(planet);
    return planet;
}

void Planet::subscribe(const std::shared_ptr<Planet>& planet) {
    Shell& shell = planet->shell;
    shell.updateQueue() += [planet] { planet->advanceTime(); };
    shell.updateQueue() += [planet] { planet->rotate(); };
    // centerNavigation: the orbit follows the planet's centre.
    shell.updateQueue() += [planet] { planet->navigation_->center(planet->root->position()); };
    // updateFrameValues: the centre, the point 1.1 radii toward the viewer and
    // the framebuffer size, for the shaders.
    shell.updateQueue() += [planet] {
        planet->backWorld = planet->root->position();
        // With radius 2, this point is 2.2 units from the centre on the side opposite the camera's
        // forward direction, the same height as the atmosphere shell.
        planet->frontWorld = planet->root->position() - (planet->camera->forward() * planet->radius) * 1.1f;
        const vec2i framebuffer = Shell::mainShell().window().framebufferSize();
        planet->windowSize = {float(framebuffer.x), float(framebuffer.y)};
    };
    // reseedOnKeyPress: any key's press; repeats and releases do nothing.
    shell.keyEventQueue() += [planet](const KeyEvent& event) {
        if (event.press()) planet->setRandomTerrainSeed();
    };
}

void Planet::initGL() {
    // Global state set once. renderDepth changes only the culled face and the winding, and it sets
    // them back to GL_BACK and GL_CCW.
    glClearColor(0, 0, 0, 1);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_MULTISAMPLE);
}

std::shared_ptr<SceneNode> Planet::addSphere(float sphereRadius) {
    auto node = std::make_shared<SceneNode>();
    // 28 subdivision levels for each planet sphere; the moons use 14.
    node->mesh = sphere(sphereRadius, 28);
    root->addChild(node);
    return node;
}

void Planet::initTerrain() {
    initTerrainActor();
    initTerrainRenderer();
}

void Planet::initTerrainActor() { terrainNode = addSphere(radius); }

void Planet::initWater() {
    initWaterActor();
    initWaterRenderer();
}

void Planet::initWaterActor() { waterNode = addSphere(radius); }

void Planet::initAtmosphere() {
    initAtmosphereActor();
    initAtmosphereRenderer();
}

// 2 + 0.2 = 2.2, above the terrain and water spheres, which share radius 2.
void Planet::initAtmosphereActor() { atmosphereNode = addSphere(radius + atmosphereHeight); }

void Planet::initMoon() {
    initMoonRenderer();
    // One mesh at the planet's radius serves both moons; each node's scale shrinks it.
    const std::shared_ptr<Mesh> moonMesh = sphere(radius, 14);
    moonsNode = std::make_shared<SceneNode>();
    // distance takes 30 and 50, so two moons are made.
    for (float distance = 30; distance < 70; distance += 20) {
        auto moon = std::make_shared<SceneNode>();
        // Each moon is 0.2 up to 0.5 times the mesh, a radius from 0.4 up to 1.0.
        const float scale = float(uniform(0.2, 0.5));
        moon->mesh = moonMesh;
        moon->position({distance, 0, 0});
        // A random start angle in [0, 2π) turns the point (distance, 0, 0) about the y axis,
        // keeping its distance.
        const long double orbitAngle = uniform(0.0L, 2 * std::numbers::pi_v<long double>);
        moon->position(axisRotation(orbitAngle, {0, 1, 0}) * moon->position());
        moon->scale({scale, scale, scale});
        moonsNode->addChild(moon);
        // The per-tick orbit step: a rotation about -y by an angle drawn once for each moon.
        const double step = uniform(0.0004, 0.01);
        orbitSteps.push_back(axisRotation(step, {0, -1, 0}));
        // Measured after the turn, so it matches the stored position. Index i of orbitSteps and
        // orbitRadii belongs to the i-th child of moonsNode.
        orbitRadii.push_back(float(length(moon->position())));
    }
    root->addChild(moonsNode);
}

// ---- renderers ----------------------------------------------------------------

std::shared_ptr<Renderer> Planet::makeRenderer(const std::string& vertex, const std::string& fragment,
                                               const std::string& geometry, const Renderer::Includes& includes,
                                               std::shared_ptr<Camera> rendererCamera) {
    // An empty geometry name becomes a null source.
    return Renderer::create(shell, textResource(vertex), textResource(fragment),
                            geometry.empty() ? nullptr : textResource(geometry), includes, std::move(rendererCamera));
}

void Planet::initTerrainRenderer() {
    terrainRenderer = makeRenderer("shaders/terrain/planetTerrain.vert.glsl", "shaders/terrain/planetTerrain.frag.glsl",
                                   "shaders/terrain/planetTerrain.geom.glsl", terrainIncludes(), camera);
    // The file names are fixed, though some no longer say what they hold:
    // "desert.png" holds all four ground patterns the shader samples through
    // "terrain0", and the five after it are bound but never sampled.
    static const std::pair<const char*, const char*> images[] = {
        {"terrainMix", "images/terrain_mix.png"}, {"terrainMix2", "images/terrain_mix2.png"},
        {"terrain0", "images/desert.png"},        {"terrain1", "images/desertRock.png"},
        {"terrain2", "images/mountainTop.png"},   {"terrain3", "images/green.png"},
        {"terrain4", "images/snow.png"},          {"coast1", "images/coast.png"}};
    for (const auto& [sampler, file] : images) terrainRenderer->setTexture(sampler, dataResource(file));
    // The shadow target's depth texture, which renderDepth's first pass fills.
    terrainRenderer->setTexture("shadowMap", shadowTarget->depthTex());
    terrainRenderer->setUniform("lightPositionWorld", lightPositionWorld);
}

void Planet::initWaterRenderer() {
    waterRenderer = makeRenderer("shaders/water/water.vert.glsl", "shaders/water/water.frag.glsl",
                                 "shaders/water/water.geom.glsl", noiseIncludes(), camera);
    // bottomDepth is the off-screen depth written by the height passes in renderDepth, so within a
    // frame renderDepth must come before renderPlanetAndMoon.
    waterRenderer->setTexture("bottomDepth", offscreenTarget->depthTex());
    waterRenderer->setTexture("shadowMap", shadowTarget->depthTex());
    waterRenderer->setUniform("lightPositionWorld", lightPositionWorld);
    waterRenderer->blendMode = BlendMode::premultiplied;
}

void Planet::initAtmosphereRenderer() {
    atmosphereRenderer = makeRenderer("shaders/atmosphere/atmosphere.vert.glsl",
                                      "shaders/atmosphere/atmosphere.frag.glsl", "", {}, camera);
    atmosphereRenderer->blendMode = BlendMode::alpha;
    atmosphereRenderer->setUniform("lightPositionWorld", lightPositionWorld);
}

void Planet::initShadowRendering() {
    shadowRenderer = makeRenderer("shaders/shadow/shadow.vert.glsl", "shaders/shadow/shadow.frag.glsl", "", {},
                                  shadowCam);
    // Both shadow renderers draw into shadowTarget and see the scene through shadowCam.
    shadowRenderer->target = shadowTarget;
    terrainShadowRenderer = makeRenderer("shaders/shadow/terrainShadow.vert.glsl",
                                         "shaders/shadow/terrainShadow.frag.glsl", "", terrainIncludes(), shadowCam);
    terrainShadowRenderer->target = shadowTarget;
}

void Planet::initScreenRendering() {
    screenRenderer = makeRenderer("shaders/screen/screen.vert.glsl", "shaders/screen/screen.frag.glsl", "", {},
                                  camera);
    screenRenderer->setTexture("offscreenColor", offscreenTarget->colorTex());
    screenRenderer->setTexture("offscreenDepth", offscreenTarget->depthTex());
    screenRenderer->setTexture("shadowMap", shadowTarget->colorTex());
    // A square over the whole clip space, facing +z: position, normal, texCoords.
    std::vector<float> vertices = {-1, -1, 0, 0, 0, 1, 0, 0,  //
                                   1,  -1, 0, 0, 0, 1, 1, 0,  //
                                   1,  1,  0, 0, 0, 1, 1, 1,  //
                                   -1, 1,  0, 0, 0, 1, 0, 1};
    // Indices 0 2 3 and 0 1 2 make two counter-clockwise triangles seen from +z, so the quad
    // survives back-face culling with the CCW front face.
    auto quad = std::make_shared<Mesh>(std::move(vertices), std::vector<std::uint16_t>{0, 2, 3, 0, 1, 2}, GL_TRIANGLES,
                                       std::vector<MeshAttr>{{"position", 3}, {"normal", 3}, {"texCoords", 2}});
    screenQuad = Actor(quad);
}

void Planet::initTerrainHeightRenderer() {
    terrainHeightRenderer = makeRenderer("shaders/height/terrainHeight.vert.glsl",
                                         "shaders/height/terrainHeight.frag.glsl", "", {}, camera);
    // Draws into the off-screen target whose depth the water and screen renderers sample.
    terrainHeightRenderer->target = offscreenTarget;
}

void Planet::intiWaterHeightRenderer() {
    waterHeightRenderer = makeRenderer("shaders/height/waterHeight.vert.glsl", "shaders/height/waterHeight.frag.glsl",
                                       "", {}, camera);
    waterHeightRenderer->target = offscreenTarget;
}

void Planet::initMoonRenderer() {
    moonRenderer = makeRenderer("shaders/terrain/moonTerrain.vert.glsl", "shaders/terrain/moonTerrain.frag.glsl",
                                "shaders/terrain/moonTerrain.geom.glsl", terrainIncludes(), camera);
    moonRenderer->setTexture("terrain0", dataResource("images/moonfull.png"));
    // "normal.png" holds the two moons' slopes, not normals.
    moonRenderer->setTexture("terrainNormal", dataResource("images/normal.png"));
    moonRenderer->setTexture("shadowMap", shadowTarget->depthTex());
    moonRenderer->setUniform("lightPositionWorld", lightPositionWorld);
}

// ---- animation and input ---------------------------------------------------------

std::vector<Renderer*> Planet::seedReceivers() const {
    // Every pointer must already be set when this runs; the constructor seeds only after all the
    // init steps.
    return {terrainHeightRenderer.get(), terrainRenderer.get(),       waterRenderer.get(),
            waterHeightRenderer.get(),   atmosphereRenderer.get(),    screenRenderer.get(),
            shadowRenderer.get(),        terrainShadowRenderer.get(), moonRenderer.get()};
}

void Planet::setRandomTerrainSeed() {
    // Each value lies in [-1000000, 999999]. All are below 2^24 in magnitude, so the float
    // conversion keeps them whole.
    const std::int32_t x = uniform(-1000000, 1000000);
    const std::int32_t y = uniform(-1000000, 1000000);
    const std::int32_t z = uniform(-1000000, 1000000);
    const vec3 seed{float(x), float(y), float(z)};
    // The same seed goes to every renderer: height, shadow and lit passes alike.
    for (Renderer* renderer : seedReceivers()) renderer->setUniform("terrainSeed", seed);
}

void Planet::advanceTime() { time += shell.timestep(); }

void Planet::rotate() {
    angle += 0.0025L;
    // The orientation is rebuilt each tick from the total angle rather than composed with the
    // previous one, so rounding does not pile up; angle is long double so that the sum stays
    // precise.
    root->orientation(axisRotation(angle, {0, 1, 0}));
    const auto& moons = moonsNode->children;
    // The loop is bounded by all three sizes, so a moon without an orbit step or radius stays
    // where it is.
    for (std::size_t i = 0; i < moons.size() && i < orbitSteps.size() && i < orbitRadii.size(); ++i)
        moons[i]->position(orbitStep(orbitSteps[i], moons[i]->position(), orbitRadii[i]));
}

vec3 orbitStep(quat step, vec3 position, float radius) { return normalise(step * position) * radius; }

// ---- render passes ---------------------------------------------------------------

void Planet::updateShadowCam() {
    const vec3 target = terrainNode->worldPosition();
    // d runs from shadowCam's current position to the terrain; after the set below, that position
    // is lightPosition.
    const vec3 d = normalise(target - shadowCam->position());
    const vec3 r = normalise(cross(d, {0, 1, 0}));
    // r and u complete an orthonormal frame with d, and u serves as the camera's up.
    const vec3 u = normalise(cross(d, r));
    shadowCam->set(lightPosition, -d, u);
}

void Planet::storeViewPoints(Renderer& renderer) const {
    renderer.setUniform("backWorld", backWorld);
    renderer.setUniform("frontWorld", frontWorld);
    renderer.setUniform("camPos", camera->position());
}

void Planet::renderDepth(float) {
    updateShadowCam();
    // Front faces culled: the shadow map holds the surfaces facing away from the
    // light, which keeps lit surfaces from shadowing themselves.
    glCullFace(GL_FRONT);
    // The terrain and the moons cast shadows through the terrain shadow shader; the water uses the
    // plain one.
    terrainShadowRenderer->render(terrainNode);
    terrainShadowRenderer->render(moonsNode->children);
    shadowRenderer->render(waterNode);
    // Back-face culling again before the height passes.
    glCullFace(GL_BACK);

    // Each renderer gets the view points just before its draw, from the values the update handler
    // stored this tick.
    storeViewPoints(*terrainHeightRenderer);
    terrainHeightRenderer->render(terrainNode);
    storeViewPoints(*waterHeightRenderer);
    // Clockwise winding for the water: its far side, the bottom of the sea seen
    // from the viewer, goes into the off-screen depth.
    glFrontFace(GL_CW);
    waterHeightRenderer->render(waterNode);
    // Counter-clockwise again for the later passes.
    glFrontFace(GL_CCW);
}

void Planet::renderPlanetAndMoon(float) {
    // Projection times view maps world points into the light camera's clip space. The same matrix
    // goes to the terrain, water and moons, after renderDepth has aimed the camera.
    const mat4 shadowMatrix = shadowCam->projection() * shadowCam->view();
    terrainRenderer->setUniform("shadowMatrix", shadowMatrix);
    terrainRenderer->render(terrainNode);

    waterRenderer->setUniform("time", time);
    // windowSize and the view points come from the update handler, so they hold NaN until it has
    // run once.
    waterRenderer->setUniform("windowSize", windowSize);
    waterRenderer->setUniform("backWorld", backWorld);
    waterRenderer->setUniform("frontWorld", frontWorld);
    waterRenderer->setUniform("shadowMatrix", shadowMatrix);
    waterRenderer->setUniform("camPos", camera->position());
    waterRenderer->render(waterNode);

    moonRenderer->setUniform("shadowMatrix", shadowMatrix);
    moonRenderer->render(moonsNode->children);
}

void Planet::renderAtmosphere(float) { atmosphereRenderer->render(atmosphereNode); }

}  // namespace velquor
