// The moons' bump fade: the footprint of a pixel on the moon maps, taken from
// the lit moon stage's own function, where longitude wraps from one pixel to
// the next along either of the screen's axes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "context.hpp"
#include "printed.hpp"
#include "tarnveld/camera.hpp"
#include "tarnveld/renderer.hpp"
#include "text_value.hpp"

namespace {

using namespace tarnveld;

// The definition of the function whose head begins with `head` in a shader's
// source, up to its closing brace; empty when there is none.
std::string functionDefinition(const std::string& source, const std::string& head) {
    const std::size_t start = source.find(head);
    if (start == std::string::npos) return "";
    int depth = 0;
    for (std::size_t at = source.find('{', start); at < source.size(); ++at) {
        if (source[at] == '{') ++depth;
        if (source[at] == '}' && --depth == 0) return source.substr(start, at + 1 - start);
    }
    return "";
}

// Map coordinates running linearly over the screen, so many texels per pixel
// along each axis, from u = `uStart` texels at the origin. The u coordinate
// wraps into [0, 1) as the moon's longitude does. The footprint is written
// divided by `scale`, so that the colour's bytes hold it to scale / 255.
constexpr const char* fragmentMain = R"(
uniform vec2 mapSize;
uniform float uStart;
uniform vec2 uTexels, vTexels;  // texels per pixel along the screen's x and y
uniform float scale;
out vec4 color;

void main()
{
    vec2 texel = vec2(uStart + dot(gl_FragCoord.xy, uTexels), dot(gl_FragCoord.xy, vTexels));
    vec2 uv = vec2(fract(texel.x / mapSize.x), texel.y / mapSize.y);
    color = vec4(texelsPerPixel(uv, mapSize) / scale);
}
)";

// Each case's u and v steps give a footprint of 5 texels per pixel (a pixel
// spans 3 texels along u and 4 along v), or 1.25 (0.75 and 1). Over the 16
// pixels of the target at 3 texels a pixel, u runs three times around the map
// of 16 texels, so that seams fall inside the screen's quads of 2 × 2 pixels
// as well as between them; at 0.75 it stays from 2 to 14 texels.
TEST(MoonFootprint, TheLongitudeSeamAddsNothing) {
    const struct {
        const char* name;
        vec2 uTexels, vTexels;
        float footprint;
    } cases[] = {
        {"without a seam", {0.75f, 0}, {0, 1}, 1.25f},
        {"u growing along x", {3, 0}, {0, 4}, 5},
        {"u falling along x", {-3, 0}, {0, 4}, 5},
        {"u growing along y", {0, 3}, {4, 0}, 5},
        {"u falling along y", {0, -3}, {4, 0}, 5},
    };
    constexpr float scale = 8;  // the footprint of a full byte

    const std::string footprint = functionDefinition(
        textResource("shaders/terrain/moonTerrain.frag.glsl")->read(), "float texelsPerPixel(vec2 uv, vec2 size)");
    ASSERT_FALSE(footprint.empty()) << "the moon stage defines no texelsPerPixel(vec2 uv, vec2 size)";
    gltest::SceneShell shell;
    const auto camera = std::make_shared<PerspectiveCam>(shell.window().framebufferSize(), 50.0f);
    std::shared_ptr<Renderer> renderer;
    ASSERT_EQ(gltest::printedBy([&] {
                  renderer = Renderer::create(shell, gltest::text(gltest::clipSpaceVertex),
                                              gltest::text("#version 330 core\n" + footprint + fragmentMain), nullptr,
                                              {}, camera);
              }),
              gltest::successReports());
    renderer->target = std::make_shared<RenderTarget>(vec2i{16, 16});
    renderer->setUniform("mapSize", vec2{16, 64});
    renderer->setUniform("uStart", 2.0f);
    renderer->setUniform("scale", scale);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        renderer->setUniform("uTexels", c.uTexels);
        renderer->setUniform("vTexels", c.vTexels);
        const gltest::Pixels pixels = gltest::drawnOverTarget(*renderer);
        const auto footprintAt = [&](vec2i pixel) { return float(pixels.at(pixel.x, pixel.y)[0]) / 255 * scale; };
        // The pixel farthest from the footprint stands for the case.
        vec2i worst{0, 0};
        for (int y = 0; y < pixels.size.y; ++y)
            for (int x = 0; x < pixels.size.x; ++x)
                if (std::abs(footprintAt({x, y}) - c.footprint) > std::abs(footprintAt(worst) - c.footprint))
                    worst = {x, y};
        EXPECT_NEAR(footprintAt(worst), c.footprint, 0.05f) << "at pixel (" << worst.x << ", " << worst.y << ")";
    }
}

}  // namespace
