// The shadow map: what the viewer's shadow pass draws of the mountain chains.
#include <gtest/gtest.h>

#include <iomanip>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "context.hpp"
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
    const std::regex call(R"(terrainShape\(([^()]*),[^,()]*\))");
    const auto calls = std::distance(std::sregex_iterator(vertex.begin(), vertex.end(), call), std::sregex_iterator());
    if (calls != 1) return "";
    return std::regex_replace(vertex, call, "terrainShape($1, 0)");
}

// The chains of the mountains in the shadow map, where they cast their shadows:
// a chain's slope that faces away from the light stands in front of the
// surface the light would reach without it (another slope beyond, the night
// side, or nothing). The shadow pass is drawn as the viewer draws it, then
// with its vertex stage asking the height field for no ridges; the rest of the
// shape is the same in both, so a texel nearer the light by more than the
// mountains raise the surface (0.05 model units at most) is a chain's shadow.
// Only a few tens of texels show one, near the line between day and night,
// which the light sees edge-on; a pass that leaves the ridges out shows none.
TEST(ShadowPass, MountainChainsStandNearerTheLightThanTheShapeWithoutThem) {
    constexpr double shadowOfAChain = 0.1;  // model units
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
    testing::internal::CaptureStdout();
    planet.terrainShadowRenderer->setShader(gltest::text(vertex),
                                            textResource("shaders/shadow/terrainShadow.frag.glsl"), nullptr);
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "Successfully recompiled shader\n");
    const std::vector<float> withoutThem = shadowDepths(planet);

    const double depthRange = planet.shadowCam->farPlane() - planet.shadowCam->nearPlane();
    int shadowed = 0;
    for (std::size_t i = 0; i < withRidges.size(); ++i)
        if (double(withoutThem[i] - withRidges[i]) * depthRange > shadowOfAChain) ++shadowed;
    EXPECT_GT(shadowed, 0) << "no texel of the shadow map lies more than " << std::setprecision(2) << shadowOfAChain
                           << " model units nearer the light than the shape without mountains";
}

}  // namespace
