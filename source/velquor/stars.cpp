/*
 * Builds a fixed random star field once, at construction, and draws it each frame. The constructor
 * fills the mesh first, through starVertices calling randomStarPosition for each star, then makes
 * the renderer with the shared camera. render switches off depth writes and turns on shader-set
 * point size around the draw, then restores both.
 */
#include "velquor/stars.hpp"

#include <numbers>

#include "tarnveld/gl.hpp"
#include "velquor/planet.hpp"

namespace velquor {

using namespace tarnveld;

namespace {

// Five floats per star, so starVertices reserves 100000 floats.
constexpr int starCount = 20000;
// The band's tilt about the x axis, 0.271π rad.
constexpr long double tilt = 0.271L * std::numbers::pi_v<long double>;

}  // namespace

Stars::Stars(Shell& shell, std::shared_ptr<Camera> camera) : camera(std::move(camera)) {
    initStarMesh();
    initStarRenderer(shell);
}

vec3 Stars::randomStarPosition() {
    const double x = uniform(-1.0, 1.0);
    // A product of two uniform values crowds the directions toward y = 0.
    const double firstFactor = uniform(-1.0, 1.0);
    const double y = firstFactor * uniform(-1.0, 1.0);
    const double z = uniform(-1.0, 1.0);
    // Normalising drops the cube point's length and keeps only its direction; the rotation then
    // tilts the crowded band about the x axis.
    const vec3 direction = axisRotation(tilt, {1, 0, 0}) * normalise(vec3{float(x), float(y), float(z)});
    const float distance = uniform(200.0f, 600.0f);
    return direction * distance;
}

std::vector<float> starVertices(Stars& stars) {
    std::vector<float> vertices;
    vertices.reserve(starCount * 5);
    for (int i = 0; i < starCount; ++i) {
        const vec3 position = stars.randomStarPosition();
        vertices.insert(vertices.end(), {position.x, position.y, position.z});
        // Size lies in [0, 1); luminosity is a product such as 0.5 × 0.6 = 0.3, so it also lies in
        // [0, 1) and is often dim.
        vertices.push_back(float(uniform(0.0, 1.0)));
        const double brightness = uniform(0.4, 1.0);
        vertices.push_back(float(brightness * uniform(0.0, 1.0)));
    }
    return vertices;
}

void Stars::initStarMesh() {
    // The attribute list matches the vertex layout starVertices writes: three position floats,
    // then size, then luminosity.
    mesh = std::make_shared<Mesh>(starVertices(*this), std::vector<std::uint16_t>{}, GL_POINTS,
                                  std::vector<MeshAttr>{{"position", 3}, {"starSize", 1}, {"starLuminosity", 1}});
}

void Stars::initStarRenderer(Shell& shell) {
    renderer = Renderer::create(shell, textResource("shaders/stars/stars.vert.glsl"),
                                textResource("shaders/stars/stars.frag.glsl"), nullptr, Renderer::Includes{}, camera);
    renderer->blendMode = BlendMode::alpha;
}

void Stars::render(float) {
    // With depth writes off, the points leave the depth buffer as they found it for the passes
    // after them.
    glDepthMask(GL_FALSE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    renderer->render(mesh);
    glDepthMask(GL_TRUE);
    glDisable(GL_PROGRAM_POINT_SIZE);
}

}  // namespace velquor
