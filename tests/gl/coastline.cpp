// The coastline: the sea that the frame draws ends exactly where the lit
// terrain shades the ground wet, not where the meshes of the ground and the
// sea meet.
#include <gtest/gtest.h>

#include <string>

#include "context.hpp"
#include "tarnveld/source.hpp"
#include "text_value.hpp"
#include "velquor/viewer.hpp"

namespace {

using namespace tarnveld;

// A fragment stage's source with `line` added at the end of its main, the
// last function of the file.
std::string withLastLine(const std::string& source, const std::string& line) {
    const std::size_t end = source.rfind('}');
    return end == std::string::npos ? "" : source.substr(0, end) + "    " + line + "\n" + source.substr(end);
}

// Rebuilds one of the planet's lit renderers from its own files, the fragment
// stage ending with `line`.
void probe(Renderer& renderer, const std::string& directory, const std::string& name, const std::string& line) {
    const std::string files = "shaders/" + directory + "/" + name;
    const std::string fragment = withLastLine(textResource(files + ".frag.glsl")->read(), line);
    ASSERT_FALSE(fragment.empty());
    testing::internal::CaptureStdout();
    renderer.setShader(textResource(files + ".vert.glsl"), gltest::text(fragment), textResource(files + ".geom.glsl"));
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "Successfully recompiled shader\n");
}

// The close-up of the rendering test, where the mesh's triangles span some
// twenty pixels. The terrain paints the ground it shades wet (its `under`)
// red and the rest green; the sea adds blue wherever it draws, and leaves the
// colour under it as it is. Where the sea used to end at the meshes' meeting
// line, some 30000 pixels of this view were dry ground under the sea.
TEST(Coastline, TheSeaEndsWhereTheGroundIsShadedWet) {
    constexpr int mismatchesAllowed = 250;  // of each kind, at the edges of the moons and the limb
    gltest::SceneShell shell;
    velquor::randomGenerator().seed(20261215);
    const velquor::Viewer viewer = velquor::buildViewer(shell);
    velquor::Planet& planet = *viewer.planet;
    for (int click = 0; click < 9; ++click) shell.scrollEventQueue()(ScrollEvent{0, -1.0});
    shell.updateQueue()();
    ASSERT_NO_FATAL_FAILURE(probe(*planet.terrainRenderer, "terrain", "planetTerrain",
                                  "color = vec4(under > 0.5 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), 1.0);"));
    ASSERT_NO_FATAL_FAILURE(probe(*planet.waterRenderer, "water", "water", "color = vec4(0.0, 0.0, 1.0, 0.0);"));
    for (int frame = 0; frame < 2; ++frame) {
        planet.renderDepth(0);
        planet.renderPlanetAndMoon(0);
    }

    const gltest::Pixels pixels = gltest::readWindowPixels();
    int wetWithoutSea = 0, dryUnderSea = 0, wetUnderSea = 0;
    for (int y = 0; y < pixels.size.y; ++y)
        for (int x = 0; x < pixels.size.x; ++x) {
            const auto pixel = pixels.at(x, y);
            const bool red = pixel[0] > 127, green = pixel[1] > 127, blue = pixel[2] > 127;
            wetWithoutSea += red && !green && !blue;
            dryUnderSea += !red && green && blue;
            wetUnderSea += red && !green && blue;
        }
    EXPECT_GT(wetUnderSea, 100000) << "the view shows the sea";
    EXPECT_LE(wetWithoutSea, mismatchesAllowed) << "pixels of ground shaded wet with no sea drawn over it";
    EXPECT_LE(dryUnderSea, mismatchesAllowed) << "pixels of ground shaded dry with the sea drawn over it";
}

}  // namespace
