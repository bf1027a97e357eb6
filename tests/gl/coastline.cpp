// The coastline: the sea that the frame draws ends where the lit terrain shades
// the ground wet, the depth the ground writes for it never puts farther ground
// in front of nearer ground, and multisampling smooths the water's edge as any
// other; from close by the sea begins clear at the shore, and stays deep where
// no ground lies behind it. Each is checked through probes: the viewer's own
// programs rebuilt from their files, the lit ones with a last line that paints
// what is measured, the height pass without its floor's raise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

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

// Counts into `farther` the pixels whose ground lies more than 1/8 unit
// farther than the nearest ground on the same pixel.
void countFartherGroundInFront(velquor::Planet& planet, int& farther) {
    ASSERT_NO_FATAL_FAILURE(probe(*planet.waterRenderer, "water", "water", noSeaProbe));
    ASSERT_NO_FATAL_FAILURE(probe(*planet.terrainRenderer, "terrain", "planetTerrain", distanceProbe(false)));
    const gltest::Pixels written = drawnPlanet(planet);
    ASSERT_NO_FATAL_FAILURE(probe(*planet.terrainRenderer, "terrain", "planetTerrain", distanceProbe(true)));
    const gltest::Pixels nearest = drawnPlanet(planet);
    farther = 0;
    for (std::size_t i = 0; i < written.rgba.size(); i += 4) farther += written.rgba[i] > nearest.rgba[i] + 1;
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
// was built. Nearer ground is in front but where a farther pixel's ground
// meets the nearer one's on the pixel's edge. Two rings into wet or dry
// ground the sea is on or off every sample, a few pixels aside where the
// coast height's gradient is inflated; one ring in, a sample of a pixel next
// to such a place can fall on the other side, some tens a view. At the shore
// the sea covers about as many samples as lie on its side, so a good share of
// the shore's pixels are partly sea.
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

        int farther = 0;
        ASSERT_NO_FATAL_FAILURE(countFartherGroundInFront(planet, farther));
        EXPECT_LE(farther, 4) << "pixels where farther ground hides nearer ground";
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

// ---- the shallows from close by ------------------------------------------------

// The water's coverage of each sample, added to the blue of what lies under it.
const std::string seaOpacityProbe = "color = vec4(0.0, 0.0, coverage, 0.0);";
// Every pixel of ground white, and no sea.
const std::string groundProbe = "color = vec4(1.0);";

// The height pass's vertex stage with its floor raise set to nothing; empty
// where the stage does not set `raised` exactly once.
std::string withoutRaise(const std::string& vertex) {
    return gltest::replacedOnce(vertex, "float raised = [^;]*;", "float raised = 0.0;");
}

// Builds the terrain height pass from its files, or with `vertex` in place of
// its vertex stage.
void buildHeightPass(velquor::Planet& planet, const std::string& vertex = "") {
    const std::string files = "shaders/height/terrainHeight";
    ASSERT_EQ(gltest::printedBy([&] {
                  planet.terrainHeightRenderer->setShader(
                      vertex.empty() ? textResource(files + ".vert.glsl") : gltest::text(vertex),
                      textResource(files + ".frag.glsl"), nullptr);
              }),
              gltest::successReports());
}

// Each pixel's distance to the nearest pixel for which `from` holds, counting
// a diagonal step as one, and `cap` at the most: a chamfer pass down the
// image, then one back up.
std::vector<int> distancesTo(tarnveld::vec2i size, const std::function<bool(int, int)>& from, int cap) {
    std::vector<int> d(std::size_t(size.x) * std::size_t(size.y));
    const auto at = [&](int x, int y) -> int& { return d[std::size_t(y) * std::size_t(size.x) + std::size_t(x)]; };
    const auto step = [&](int x, int y, int dx, int dy) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < size.x && ny < size.y) at(x, y) = std::min(at(x, y), at(nx, ny) + 1);
    };
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) {
            at(x, y) = from(x, y) ? 0 : cap;
            for (const int dx : {-1, 0, 1}) step(x, y, dx, -1);
            step(x, y, -1, 0);
        }
    for (int y = size.y - 1; y >= 0; --y)
        for (int x = size.x - 1; x >= 0; --x) {
            for (const int dx : {-1, 0, 1}) step(x, y, dx, 1);
            step(x, y, 1, 0);
        }
    return d;
}

// Calls `visit(x, y)` for each pixel of wet ground in a frame of the wet/dry
// probe that lies `nearest` to `farthest` pixels from dry ground.
void forWetGroundFromDryGround(const gltest::Pixels& probed, int nearest, int farthest,
                               const std::function<void(int, int)>& visit) {
    const auto dry = [&](int x, int y) { return probed.at(x, y)[1] > 127; };
    const std::vector<int> fromDry = distancesTo(probed.size, dry, farthest + 1);
    for (int y = 0; y < probed.size.y; ++y)
        for (int x = 0; x < probed.size.x; ++x) {
            const int d = fromDry[std::size_t(y) * std::size_t(probed.size.x) + std::size_t(x)];
            if (probed.at(x, y)[0] > 127 && !dry(x, y) && d >= nearest && d <= farthest) visit(x, y);
        }
}

// The sea's mean coverage there, from a frame of the wet/dry and opacity probes.
double shoreCoverage(const gltest::Pixels& probed, int nearest, int farthest) {
    double sum = 0;
    int count = 0;
    forWetGroundFromDryGround(probed, nearest, farthest, [&](int x, int y) {
        sum += probed.at(x, y)[2] / 255.0;
        ++count;
    });
    return count ? sum / count : 0;
}

// Builds the lit terrain and water programs from their files, as they were.
void buildLitPrograms(velquor::Planet& planet) {
    ASSERT_NO_FATAL_FAILURE(probe(*planet.terrainRenderer, "terrain", "planetTerrain", ""));
    ASSERT_NO_FATAL_FAILURE(probe(*planet.waterRenderer, "water", "water", ""));
}

// The coastline test's low view at a seed of the test's, from close by, where
// the height pass raises the floor the water measures toward the shaded
// shore; and the height pass's vertex stage without that raise.
class Shallows : public testing::Test {
protected:
    void lookLowOverACoast(unsigned seed) {
        velquor::randomGenerator().seed(seed);
        viewer = gltest::quietly([&] { return velquor::buildViewer(shell); });
        shell.updateQueue()();
        lowOverACoast(viewer);
        flat = withoutRaise(textResource("shaders/height/terrainHeight.vert.glsl")->read());
        ASSERT_FALSE(flat.empty()) << "the height pass does not set its raise exactly once";
    }

    velquor::Planet& planet() { return *viewer.planet; }

    // The frame drawn with the height pass built without its raise, which is
    // then built from its files again.
    void drawWithoutTheRaise(gltest::Pixels& pixels) {
        ASSERT_NO_FATAL_FAILURE(buildHeightPass(planet(), flat));
        pixels = drawnPlanet(planet());
        ASSERT_NO_FATAL_FAILURE(buildHeightPass(planet()));
    }

    gltest::SceneShell shell;
    velquor::Viewer viewer;
    std::string flat;
};

// The sea begins clear at the shaded shore and deepens away from it, and the
// floor under it takes the water's hue from the shore out.
TEST_F(Shallows, BeginClearAtTheShadedShoreAndDeepenAwayFromIt) {
    ASSERT_NO_FATAL_FAILURE(lookLowOverACoast(20261215));
    ASSERT_NO_FATAL_FAILURE(probe(*planet().terrainRenderer, "terrain", "planetTerrain", wetDryProbe));
    ASSERT_NO_FATAL_FAILURE(probe(*planet().waterRenderer, "water", "water", seaOpacityProbe));
    const gltest::Pixels raised = drawnPlanet(planet());
    gltest::Pixels flatFloor;
    ASSERT_NO_FATAL_FAILURE(drawWithoutTheRaise(flatFloor));

    // Next to dry ground the raised floor leaves the water mostly clear, where
    // the floor as the lit terrain draws it lies deep enough for the sea to
    // cover most of the pixel. Farther out the raised floor falls away: a
    // floor raised too far would leave a wide band clear.
    const double atTheShore = shoreCoverage(raised, 1, 1);
    EXPECT_LT(atTheShore, 0.45) << "the sea's coverage next to dry ground";
    EXPECT_GT(shoreCoverage(flatFloor, 1, 1), atTheShore + 0.3) << "the same without the raise";
    EXPECT_GT(shoreCoverage(raised, 13, 24), 0.5) << "the sea's coverage 13 to 24 pixels from dry ground";

    // The first pixels of sea read as water, not as grey sand: bluer than red.
    ASSERT_NO_FATAL_FAILURE(buildLitPrograms(planet()));
    const gltest::Pixels colours = drawnPlanet(planet());
    double red = 0, blue = 0;
    int count = 0;
    forWetGroundFromDryGround(raised, 1, 3, [&](int x, int y) {
        red += colours.at(x, y)[0];
        blue += colours.at(x, y)[2];
        ++count;
    });
    ASSERT_GT(count, 1000) << "the view shows coasts";
    EXPECT_GE((blue - red) / count, 15) << "levels of blue over red in the sea 1 to 3 pixels from dry ground";
}

// At seed 424242 the low view looks along a coast toward the horizon, where
// the sea's sphere reaches past the ground's silhouette: there no ground lies
// behind the water, which must be as deep as without the raise, not a clear
// film over the black of space.
TEST_F(Shallows, OverEmptySkyTheSeaIsAsDeepAsWithoutTheRaise) {
    ASSERT_NO_FATAL_FAILURE(lookLowOverACoast(424242));
    ASSERT_NO_FATAL_FAILURE(probe(*planet().terrainRenderer, "terrain", "planetTerrain", groundProbe));
    ASSERT_NO_FATAL_FAILURE(probe(*planet().waterRenderer, "water", "water", noSeaProbe));
    const gltest::Pixels ground = drawnPlanet(planet());
    ASSERT_NO_FATAL_FAILURE(buildLitPrograms(planet()));
    const gltest::Pixels raised = drawnPlanet(planet());
    gltest::Pixels flatFloor;
    ASSERT_NO_FATAL_FAILURE(drawWithoutTheRaise(flatFloor));

    int overSky = 0, darker = 0;
    for (int y = 0; y < ground.size.y; ++y)
        for (int x = 0; x < ground.size.x; ++x) {
            if (ground.at(x, y)[0] != 0) continue;
            const auto with = raised.at(x, y), without = flatFloor.at(x, y);
            overSky += without[2] > 0;
            bool darkerHere = false;
            for (int c = 0; c < 3; ++c) darkerHere |= with[c] + 2 < without[c];
            darker += darkerHere;
        }
    ASSERT_GT(overSky, 1000) << "the view shows sea over empty sky";
    EXPECT_EQ(darker, 0) << "pixels of sea over empty sky more than 2 levels darker than without the raise";
}

}  // namespace
