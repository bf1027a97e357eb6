// The planet: its scene (terrain, water and atmosphere spheres, two moons), the
// off-screen and shadow render targets, the light camera, the nine renderers,
// the per-tick animation, the terrain seed and the three render passes. Also the
// application's random numbers: one per-thread MT19937 shared by every draw.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "tarnveld/actor.hpp"
#include "tarnveld/camera.hpp"
#include "tarnveld/linalg.hpp"
#include "tarnveld/navigation.hpp"
#include "tarnveld/renderer.hpp"
#include "tarnveld/shell.hpp"
#include "tarnveld/source.hpp"

namespace velquor {

// ---- random numbers ----------------------------------------------------------

// The thread's generator, seeded once from std::random_device at first use.
std::mt19937& randomGenerator();
// Uniform draws over the half-open interval [low, high); the upper bound is
// never returned, whatever the rounding of the mapping.
double uniform(double low, double high);
float uniform(float low, float high);
long double uniform(long double low, long double high);
std::int32_t uniform(std::int32_t low, std::int32_t high);

// ---- the planet --------------------------------------------------------------

// The planet subscribes to its shell when it is made: its update and key
// handlers share its ownership, so the shell's queues keep it alive as long as
// they hold them.
class Planet {
public:
    // Builds the planet (scene, targets, light camera, renderers, OpenGL state,
    // first terrain seed, orbital navigation), then appends its four update
    // handlers and its key handler to the shell.
    static std::shared_ptr<Planet> create(tarnveld::Shell& shell, std::shared_ptr<tarnveld::Camera> camera);
    virtual ~Planet() = default;
    Planet(const Planet&) = delete;
    Planet& operator=(const Planet&) = delete;

    // Draws a new terrain seed and stores it as "terrainSeed" on all nine renderers.
    virtual void setRandomTerrainSeed();
    // The shadow pass into the shadow target, then the terrain and water height
    // passes into the off-screen target; sets the culled face and winding back.
    virtual void renderDepth(float);
    // The lit terrain, water and moons into the window.
    virtual void renderPlanetAndMoon(float);
    // The alpha-blended atmosphere shell.
    virtual void renderAtmosphere(float);
    virtual void initGL();
    virtual void initScreenRendering();
    virtual void initShadowRendering();
    // Aims the light camera from the light position at the terrain.
    virtual void updateShadowCam();
    virtual void initTerrainHeightRenderer();
    virtual void intiWaterHeightRenderer();
    virtual void initTerrain();
    virtual void initTerrainActor();
    virtual void initTerrainRenderer();
    virtual void initWater();
    virtual void initWaterActor();
    virtual void initWaterRenderer();
    virtual void initAtmosphere();
    virtual void initAtmosphereActor();
    virtual void initAtmosphereRenderer();
    virtual void initMoon();
    virtual void initMoonRenderer();

    // Per tick: time advances by the timestep.
    void advanceTime();
    // Per tick: the planet spins by 0.0025 rad and each moon moves one orbit step.
    void rotate();

    tarnveld::Shell& shell;
    std::shared_ptr<tarnveld::Camera> camera;
    std::shared_ptr<tarnveld::OrthographicCam> shadowCam;
    std::shared_ptr<tarnveld::SceneNode> root;
    std::shared_ptr<tarnveld::SceneNode> terrainNode;
    std::shared_ptr<tarnveld::SceneNode> waterNode;
    std::shared_ptr<tarnveld::SceneNode> atmosphereNode;
    std::shared_ptr<tarnveld::SceneNode> moonsNode;
    tarnveld::Actor screenQuad{nullptr};
    std::shared_ptr<tarnveld::RenderTarget> offscreenTarget;
    std::shared_ptr<tarnveld::RenderTarget> shadowTarget;
    std::shared_ptr<tarnveld::Renderer> terrainHeightRenderer;
    std::shared_ptr<tarnveld::Renderer> terrainRenderer;
    std::shared_ptr<tarnveld::Renderer> waterRenderer;
    std::shared_ptr<tarnveld::Renderer> waterHeightRenderer;
    std::shared_ptr<tarnveld::Renderer> atmosphereRenderer;
    std::shared_ptr<tarnveld::Renderer> screenRenderer;
    std::shared_ptr<tarnveld::Renderer> shadowRenderer;
    std::shared_ptr<tarnveld::Renderer> terrainShadowRenderer;
    std::shared_ptr<tarnveld::Renderer> moonRenderer;
    // Sea level: the shaders' seaLevelRadius (shaders/inc/terrain.glsl).
    const float radius = 2.0f;
    long double angle = 0;
    float time = 0;
    tarnveld::vec3 backWorld = nanVec3();
    tarnveld::vec3 frontWorld = nanVec3();
    tarnveld::vec2 windowSize = {nan(), nan()};
    std::vector<tarnveld::quat> orbitSteps;
    // Each moon's distance from the planet, which its orbit keeps.
    std::vector<float> orbitRadii;

protected:
    // Everything create does before it subscribes the planet.
    Planet(tarnveld::Shell& shell, std::shared_ptr<tarnveld::Camera> camera);
    // Appends advanceTime, rotate, the navigation's centring and the per-frame
    // values to the update queue, then the reseeding on a key press to the key
    // queue; each holds a share of the planet.
    static void subscribe(const std::shared_ptr<Planet>& planet);

private:
    static constexpr float nan() { return std::numeric_limits<float>::quiet_NaN(); }
    static constexpr tarnveld::vec3 nanVec3() { return {nan(), nan(), nan()}; }

    // The icosphere node of one of the three planet spheres, added to root.
    std::shared_ptr<tarnveld::SceneNode> addSphere(float sphereRadius);
    // A renderer of the viewer's shell from shader files, no geometry stage when
    // geometry is empty.
    std::shared_ptr<tarnveld::Renderer> makeRenderer(const std::string& vertex, const std::string& fragment,
                                                     const std::string& geometry,
                                                     const tarnveld::Renderer::Includes& includes,
                                                     std::shared_ptr<tarnveld::Camera> rendererCamera);
    // The nine renderers in the order the terrain seed reaches them.
    std::vector<tarnveld::Renderer*> seedReceivers() const;
    // Stores "backWorld", "frontWorld" and "camPos" on a renderer.
    void storeViewPoints(tarnveld::Renderer& renderer) const;

    // The viewer camera's navigation, made by the constructor; kept for the
    // handler that centres it on the planet.
    std::shared_ptr<tarnveld::OrbitalNavigation> navigation_;
};

// One tick of a moon's orbit: the position turned by the step rotation and set
// back to the orbit's radius, which the step's norm (1 within a few 1e-8) would
// otherwise change at every tick until the moon spirals in or out.
tarnveld::vec3 orbitStep(tarnveld::quat step, tarnveld::vec3 position, float radius);

// The include maps: the three noise files, and those with the terrain function.
tarnveld::Renderer::Includes noiseIncludes();
tarnveld::Renderer::Includes terrainIncludes();

}  // namespace velquor
