// The shadow map: what the viewer's shadow pass draws of the mountain chains,
// and the lookup of the lit stages at the map's edges, on whichever path the
// context offers (gathered or fetched texel by texel).
#include <gtest/gtest.h>

#include <array>
#include <iomanip>
#include <memory>
#include <string>
#include <vector>

#include "context.hpp"
#include "printed.hpp"
#include "tarnveld/gl.hpp"
#include "text_value.hpp"
#include "velquor/viewer.hpp"

namespace {

using namespace tarnveld;

// The depths of a 2D depth texture's level 0, rows bottom first; binds it on
// the active unit.
std::vector<float> depths(const Texture& texture, vec2i size) {
    glBindTexture(GL_TEXTURE_2D, texture.id);
    std::vector<float> values(std::size_t(size.x) * std::size_t(size.y));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    return values;
}

// The shadow target's depths after the planet's shadow pass. The window is
// bound first, so that the pass's switch to the shadow target clears it.
std::vector<float> shadowDepths(velquor::Planet& planet) {
    RenderTarget::bindWindow(planet.shell.window().framebufferSize());
    planet.renderDepth(0);
    return depths(planet.shadowTarget->depthTex(), planet.shadowTarget->size());
}

// The shadow pass's terrain vertex stage with the ridge argument of its one
// call of the height field replaced by 0: the shape without mountains.
std::string withoutRidges(const std::string& vertex) {
    return gltest::replacedOnce(vertex, R"(terrainShape\(([^()]*),[^,()]*\))", "terrainShape($1, 0)");
}

// The chains of the mountains in the shadow map, where they cast their shadows:
// a chain's slope that faces away from the light stands in front of the
// surface the light would reach without it (another slope beyond, the night
// side, or nothing). The shadow pass is drawn as the viewer draws it, then
// with its vertex stage asking the height field for no ridges; the rest of the
// shape is the same in both, so a texel nearer the light by more than the
// mountains raise the surface (0.05 model units at most) is a chain's shadow.
// About a hundred texels show one, near the line between day and night, which
// the light sees edge-on; the seed is fixed, so the count is the same at every
// run. A pass that leaves the ridges out shows none, and one that draws the
// chains at half their height or lower shows fewer than half as many, since
// fewer of their slopes then stand that far in front of the surface. At least
// 70 lies well between the two: it asks for the chains at their full height,
// with room for a driver whose rounding moves some texels.
TEST(ShadowPass, MountainChainsStandNearerTheLightThanTheShapeWithoutThem) {
    constexpr double shadowOfAChain = 0.1;  // model units
    constexpr int fewestShadowed = 70;      // texels
    gltest::SceneShell shell;
    velquor::randomGenerator().seed(20261215);
    const velquor::Viewer viewer = velquor::buildViewer(shell);
    velquor::Planet& planet = *viewer.planet;
    // Each aim starts from where the light camera stood, so the first one,
    // from its start position, misses the planet.
    planet.updateShadowCam();
    const std::vector<float> withRidges = shadowDepths(planet);

    const std::string vertex = withoutRidges(textResource("shaders/shadow/terrainShadow.vert.glsl")->read());
    ASSERT_FALSE(vertex.empty()) << "the shadow pass's vertex stage does not call terrainShape exactly once";
    ASSERT_EQ(gltest::printedBy([&] {
                  planet.terrainShadowRenderer->setShader(
                      gltest::text(vertex), textResource("shaders/shadow/terrainShadow.frag.glsl"), nullptr);
              }),
              gltest::successReports());
    const std::vector<float> withoutThem = shadowDepths(planet);

    const double depthRange = planet.shadowCam->farPlane() - planet.shadowCam->nearPlane();
    int shadowed = 0;
    for (std::size_t i = 0; i < withRidges.size(); ++i)
        if (double(withoutThem[i] - withRidges[i]) * depthRange > shadowOfAChain) ++shadowed;
    EXPECT_GE(shadowed, fewestShadowed) << "only " << shadowed << " texels of the shadow map lie more than "
                                        << std::setprecision(2) << shadowOfAChain
                                        << " model units nearer the light than the shape without mountains";
}

// ---- the lookup at the map's edges ---------------------------------------------

// Each pixel (i, j) of the target writes the four depths the lit stages' lookup
// takes around corner (i - 1, j - 1), in its order, as red, green, blue and
// alpha: a target one texel larger than the map on each axis covers every
// corner, from -1 to the last texel, on both axes.
constexpr const char* cornerFragment = R"(#version 330 core
#extension GL_ARB_shading_language_include : require
#define SHADOW_MAP_LOOKUP
#include "/terrain.glsl"

uniform sampler2D shadowMap;
out vec4 color;

void main()
{
    color = shadowDepthsAround(shadowMap, floor(gl_FragCoord.xy) - 1.0, vec2(textureSize(shadowMap, 0)));
}
)";

// A map of width 4 and height 3, so that swapped axes show: texel (x, y)
// holds depth (10 + 20 (4 y + x)) / 255, which the colour target's bytes give
// back as 10 + 20 (4 y + x) exactly.
constexpr vec2i mapSize{4, 3};

int mapLevel(int x, int y) { return 10 + 20 * (mapSize.x * y + x); }

// The map, made as the shadow target's depth texture is: a render target's.
std::shared_ptr<RenderTarget> depthMap() {
    auto map = std::make_shared<RenderTarget>(mapSize);
    std::vector<float> values;
    for (int y = 0; y < mapSize.y; ++y)
        for (int x = 0; x < mapSize.x; ++x) values.push_back(float(mapLevel(x, y)) / 255.0f);
    map->depthTex().use(0, GL_TEXTURE_2D);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mapSize.x, mapSize.y, GL_DEPTH_COMPONENT, GL_FLOAT, values.data());
    return map;
}

int wrapped(int texel, int count) { return (texel % count + count) % count; }

// What textureGather returns around a corner with the map repeated: the texels
// (left, top), (right, top), (right, bottom), (left, bottom), top being the
// higher row, left the corner's own column.
std::array<int, 4> gathered(vec2i corner) {
    const int left = wrapped(corner.x, mapSize.x), right = wrapped(corner.x + 1, mapSize.x);
    const int bottom = wrapped(corner.y, mapSize.y), top = wrapped(corner.y + 1, mapSize.y);
    return {mapLevel(left, top), mapLevel(right, top), mapLevel(right, bottom), mapLevel(left, bottom)};
}

// Run by both "gl" and "gl_without_texture_gather": the lookup gathers where
// the context offers GL_ARB_texture_gather and fetches the four texels where
// not, and either way gives the gathered texels, wrapping around the map's
// edges, where sunVisibility asks for corners -1 and the last texel.
TEST(ShadowLookup, WrapsAroundTheMapsEdgesAsTheGatherDoes) {
    SCOPED_TRACE(hasGLExtension("GL_ARB_texture_gather") ? "texels gathered" : "texels fetched one by one");
    gltest::SceneShell shell;
    const auto camera = std::make_shared<PerspectiveCam>(shell.window().framebufferSize(), 50.0f);
    std::shared_ptr<Renderer> lookup;
    ASSERT_EQ(gltest::printedBy([&] {
                  lookup = Renderer::create(shell, gltest::text(gltest::clipSpaceVertex), gltest::text(cornerFragment), nullptr,
                                            velquor::terrainIncludes(), camera);
              }),
              gltest::successReports());
    const std::shared_ptr<RenderTarget> map = depthMap();
    lookup->setTexture("shadowMap", map->depthTex());
    lookup->target = std::make_shared<RenderTarget>(vec2i{mapSize.x + 1, mapSize.y + 1});

    const gltest::Pixels pixels = gltest::drawnOverTarget(*lookup);
    for (int j = 0; j < pixels.size.y; ++j)
        for (int i = 0; i < pixels.size.x; ++i) {
            const auto [r, g, b, a] = pixels.at(i, j);
            EXPECT_EQ((std::array<int, 4>{r, g, b, a}), gathered({i - 1, j - 1}))
                << "around corner (" << i - 1 << ", " << j - 1 << ")";
        }
}

}  // namespace
