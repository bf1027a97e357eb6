// The coastline: the sea that the frame draws ends where the lit terrain shades
// the ground wet, the depth the ground writes for it never puts farther ground
// in front of nearer ground, and multisampling smooths the water's edge as any
// other. Each is checked through probes: the viewer's own lit programs rebuilt
// from their files with a last line that paints what is measured.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "context.hpp"
#include "printed.hpp"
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
    ASSERT_EQ(gltest::printedBy([&] {
                  renderer.setShader(textResource(files + ".vert.glsl"), gltest::text(fragment),
                                     textResource(files + ".geom.glsl"));
              }),
              gltest::successReports());
}

// The probes' GLSL: the eye's world position from the view matrix, and the
// painted colours.
const std::string eye = "(-transpose(mat3(view)) * view[3].xyz)";

// The ground's distance from the eye in the red channel, one level per 1/8
// unit; with `rasterised`, at the depth the rasteriser gives it.
std::string distanceProbe(bool rasterised) {
    return "color = vec4(vec3(distance(f.world, " + eye + ") / 32.0), 1.0);" +
           (rasterised ? " gl_FragDepth = gl_FragCoord.z;" : "");
}

// Ground shaded wet red, dry green; black where it is dry but the ray from the
// eye meets the sea's sphere before the ground and past its closest approach
// to the centre: there the sea truly lies in front of it.
const std::string wetDryProbe =
    "{ vec3 e = " + eye + "; vec3 r = normalize(f.world - e); vec3 c = e - model[3].xyz;"
    " float closest = -dot(c, r); vec3 nearest = c + r * closest; float sea = length(model[0].xyz) * seaLevelRadius;"
    " bool seaInFront = dot(nearest, nearest) < sea * sea && distance(f.world, e) > closest;"
    " color = under <= 0.5 && seaInFront ? vec4(0.0, 0.0, 0.0, 1.0)"
    " : vec4(under > 0.5 ? vec3(1.0, 0.0, 0.0) : vec3(0.0, 1.0, 0.0), 1.0); }";

// The sea adds blue by the share of a pixel's samples it covers, and leaves the
// colour under it as it is; or adds nothing.
const std::string seaCoverageProbe = "color = vec4(0.0, 0.0, 1.0, 0.0);";
const std::string noSeaProbe = "color = vec4(0.0);";

// The planet's passes drawn twice, since the first frame of a viewer draws its
// shadow pass into a target it does not clear, and the window read back.
gltest::Pixels drawnPlanet(velquor::Planet& planet) {
    for (int frame = 0; frame < 2; ++frame) {
        planet.renderDepth(0);
        planet.renderPlanetAndMoon(0);
    }
    return gltest::readWindowPixels();
}

// The camera 0.1 units above the sea, over the point of the planet's model
// +z axis, looking west and 22 degrees down: a coast with hills behind it, up
// to the horizon.
void lowOverACoast(velquor::Viewer& viewer) {
    const mat4 model = viewer.planet->terrainNode->model();
    const vec4 centre = model * vec4{0, 0, 0, 1}, axis = model * vec4{0, 0, 1, 0};
    const vec3 up = normalise(vec3{axis.x, axis.y, axis.z});
    const float scale = float(length(vec3{model[0][0], model[1][0], model[2][0]}));
    const vec3 west = normalise(cross(up, vec3{0, 1, 0}));
    const float down = 22.0f * 3.14159265f / 180.0f;
    // The camera looks against the direction it is given.
    const vec3 look = west * std::cos(down) - up * std::sin(down);
    viewer.camera->set(vec3{centre.x, centre.y, centre.z} + up * ((viewer.planet->radius + 0.1f) * scale),
                       look * -1.0f, up);
}

struct CoastView {
    const char* name;
    std::function<void(Shell&)> scrollFromStart;
    std::function<void(velquor::Viewer&)> placeCamera;
};

const CoastView coastViews[] = {
    // As the viewer starts, 10 units from the centre.
    {"start", [](Shell&) {}, [](velquor::Viewer&) {}},
    // 4 units from the centre: the mesh's triangles span some twenty pixels.
    {"close-up", [](Shell& shell) { gltest::scroll(shell, -9); }, [](velquor::Viewer&) {}},
    // 18 units from the centre, where a pixel spans the most sea.
    {"far", [](Shell& shell) { gltest::scroll(shell, 12); }, [](velquor::Viewer&) {}},
    {"low over a coast", [](Shell&) {}, lowOverACoast},
};

// Pixels whose ground lies more than 1/8 unit farther than the nearest ground
// on the same pixel.
int fartherGroundInFront(velquor::Planet& planet) {
    probe(*planet.waterRenderer, "water", "water", noSeaProbe);
    probe(*planet.terrainRenderer, "terrain", "planetTerrain", distanceProbe(false));
    const gltest::Pixels written = drawnPlanet(planet);
    probe(*planet.terrainRenderer, "terrain", "planetTerrain", distanceProbe(true));
    const gltest::Pixels nearest = drawnPlanet(planet);
    int farther = 0;
    for (std::size_t i = 0; i < written.rgba.size(); i += 4) farther += written.rgba[i] > nearest.rgba[i] + 1;
    return farther;
}

struct CoastCounts {
    int wetWithoutSea = 0;    // wet ground, with its two rings of pixels, and the sea on under half its samples
    int dryUnderSea = 0;      // dry ground, with its two rings of pixels, and the sea on over half its samples
    int wetSeaShort = 0;      // wet ground, with its ring of pixels, and the sea missing from a sample
    int drySeaOver = 0;       // dry ground, with its ring of pixels, and the sea on a sample
    int shoreEdges = 0;       // pixels over ground next to both more and less than half sea
    int partlySea = 0;        // ... of them, with the sea on some but not all samples
};

enum Ground { none, wet, dry };

CoastCounts coastCounts(const gltest::Pixels& pixels) {
    const auto ground = [&](int x, int y) {
        const auto pixel = pixels.at(x, y);
        const bool red = pixel[0] > 127, green = pixel[1] > 127;
        return red && !green ? wet : green && !red ? dry : none;
    };
    const auto sea = [&](int x, int y) { return int(pixels.at(x, y)[2]); };  // 255 on all four samples
    CoastCounts counts;
    for (int y = 2; y < pixels.size.y - 2; ++y)
        for (int x = 2; x < pixels.size.x - 2; ++x) {
            const Ground here = ground(x, y);
            if (here == none) continue;
            bool alikeTwoRings = true, alikeRing = true, overGround = true, moreSea = false, lessSea = false;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const Ground there = ground(x + dx, y + dy);
                    const bool ring = std::abs(dx) <= 1 && std::abs(dy) <= 1;
                    alikeTwoRings &= there == here;
                    if (!ring) continue;
                    alikeRing &= there == here;
                    overGround &= there != none;
                    (sea(x + dx, y + dy) > 127 ? moreSea : lessSea) = true;
                }
            const int covered = sea(x, y);
            if (alikeTwoRings && here == wet) counts.wetWithoutSea += covered <= 127;
            if (alikeTwoRings && here == dry) counts.dryUnderSea += covered > 127;
            if (alikeRing && here == wet) counts.wetSeaShort += covered < 224;
            if (alikeRing && here == dry) counts.drySeaOver += covered > 32;
            if (overGround && moreSea && lessSea) {
                ++counts.shoreEdges;
                counts.partlySea += covered > 32 && covered < 224;
            }
        }
    return counts;
}

// Each view at the rendering test's seed, one update step after the viewer
// was built. The bounds hold with room: this build counts no pixel of farther
// ground, at most 2 of wet or dry ground mismatched two rings deep, some 50 at
// most of a sample's mismatch one ring deep, and 0.24-0.28 of the shore's
// pixels partly sea. With the ground's depth taken where the ray enters the
// raised sphere and a fixed margin, 52-1378 pixels a view showed farther
// ground, the start and far views 150-280 mismatched one ring deep, and the
// close-up and the low view had 0.004 and none of the shore's pixels partly
// sea.
TEST(Coastline, TheSeaEndsAtTheShadedShoreBehindTheNearestGround) {
    for (const CoastView& view : coastViews) {
        SCOPED_TRACE(view.name);
        gltest::SceneShell shell;
        velquor::randomGenerator().seed(20261215);
        velquor::Viewer viewer = gltest::quietly([&] { return velquor::buildViewer(shell); });
        velquor::Planet& planet = *viewer.planet;
        view.scrollFromStart(shell);
        shell.updateQueue()();
        view.placeCamera(viewer);

        EXPECT_LE(fartherGroundInFront(planet), 4) << "pixels where farther ground hides nearer ground";
        ASSERT_NO_FATAL_FAILURE(probe(*planet.terrainRenderer, "terrain", "planetTerrain", wetDryProbe));
        ASSERT_NO_FATAL_FAILURE(probe(*planet.waterRenderer, "water", "water", seaCoverageProbe));
        const CoastCounts counts = coastCounts(drawnPlanet(planet));
        EXPECT_GT(counts.shoreEdges, 1000) << "the view shows coasts";
        EXPECT_LE(counts.wetWithoutSea, 30) << "pixels of ground shaded wet with no sea drawn over it";
        EXPECT_LE(counts.dryUnderSea, 30) << "pixels of ground shaded dry with the sea drawn over it";
        EXPECT_LE(counts.wetSeaShort, 100) << "pixels wholly inside wet ground that the sea does not wholly cover";
        EXPECT_LE(counts.drySeaOver, 100) << "pixels wholly inside dry ground that the sea partly covers";
        EXPECT_GE(double(counts.partlySea), 0.2 * counts.shoreEdges) << "the shore's pixels partly sea, of "
                                                                      << counts.shoreEdges;
    }
}

}  // namespace
