// The picture guarded: the viewer as main builds it, with a fixed seed, fixed
// views and a fixed number of animation steps, rendered through its real
// passes, resolved to single samples and compared with the reference images of
// tests/gl/references/. With VELQUOR_UPDATE_REFERENCES=1 in the environment the
// test writes the references instead (make references).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iterator>
#include <string>

#include "context.hpp"
#include "tarnveld/img.hpp"
#include "tarnveld/paths.hpp"
#include "velquor/viewer.hpp"

namespace {

using namespace tarnveld;

// ---- images as PNG files -------------------------------------------------------

// An RGB image, rows bottom first as OpenGL reads them.
struct Image {
    vec2i size;
    std::vector<std::uint8_t> rgb;
};

Image rgbOf(const gltest::Pixels& pixels) {
    Image image{pixels.size, {}};
    image.rgb.reserve(pixels.rgba.size() / 4 * 3);
    for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
        image.rgb.insert(image.rgb.end(), pixels.rgba.begin() + std::ptrdiff_t(i),
                         pixels.rgba.begin() + std::ptrdiff_t(i + 3));
    return image;
}

// The bundle's FreeImage, which the start-up step opened: the engine's table
// decodes; encoding needs two entry points more.
template <typename Function>
Function* freeImageEntryPoint(const char* name) {
    void* library = dlopen(libraryPath("libfreeimage.so.3").c_str(), RTLD_NOW | RTLD_NOLOAD);
    void* entry = library ? dlsym(library, name) : nullptr;
    if (!entry) throw Exception(std::string("FreeImage lacks ") + name);
    return reinterpret_cast<Function*>(entry);
}

// FreeImage keeps pixels bottom row first, in B, G, R order on this machine.
void swapRedAndBlue(std::vector<std::uint8_t>& pixels) {
    for (std::size_t i = 0; i + 2 < pixels.size(); i += 3) std::swap(pixels[i], pixels[i + 2]);
}

void writePng(const Image& image, const std::string& path) {
    static const auto convertFromRawBits =
        freeImageEntryPoint<decltype(FreeImage_ConvertFromRawBits)>("FreeImage_ConvertFromRawBits");
    static const auto save = freeImageEntryPoint<decltype(FreeImage_Save)>("FreeImage_Save");
    std::vector<std::uint8_t> bits = image.rgb;
    swapRedAndBlue(bits);
    FIBITMAP* bitmap = convertFromRawBits(bits.data(), image.size.x, image.size.y, image.size.x * 3, 24,
                                          FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);
    const bool saved = bitmap && save(FIF_PNG, bitmap, path.c_str(), PNG_Z_BEST_COMPRESSION);
    if (bitmap) freeimage::FreeImage_Unload(bitmap);
    if (!saved) throw Exception("Could not write " + path);
}

// The image of a PNG file; an empty one when the file cannot be read or decoded.
Image readPng(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty()) return {};
    FIMEMORY* stream = freeimage::FreeImage_OpenMemory(bytes.data(), DWORD(bytes.size()));
    FIBITMAP* decoded = freeimage::FreeImage_LoadFromMemory(FIF_PNG, stream, 0);
    FIBITMAP* converted = decoded ? freeimage::FreeImage_ConvertTo32Bits(decoded) : nullptr;
    Image image;
    if (converted) {
        image.size = {int(freeimage::FreeImage_GetWidth(converted)), int(freeimage::FreeImage_GetHeight(converted))};
        std::vector<std::uint8_t> bgra(std::size_t(image.size.x) * std::size_t(image.size.y) * 4);
        freeimage::FreeImage_ConvertToRawBits(bgra.data(), converted, image.size.x * 4, 32, FI_RGBA_RED_MASK,
                                              FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, FALSE);
        for (std::size_t i = 0; i < bgra.size(); i += 4)
            image.rgb.insert(image.rgb.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
        freeimage::FreeImage_Unload(converted);
    }
    if (decoded) freeimage::FreeImage_Unload(decoded);
    freeimage::FreeImage_CloseMemory(stream);
    return image;
}

// ---- comparison ----------------------------------------------------------------

struct Difference {
    int pixelsOverTolerance = 0;  // pixels of which some channel differs by more than the tolerance
    int largest = 0;              // the largest difference of a channel, in levels
    double mean = 0;              // the mean difference over every channel, in levels
    Image picture;                // the differences, amplified
};

// How far the picture may stray. llvmpipe draws the same pixels at every run;
// the sanitizer build's CPU-side arithmetic moves a few edge pixels by one
// level (4 pixels at most in these views). Beyond that any change shows.
constexpr int tolerance = 2;
constexpr int pixelsAllowedOverTolerance = 16;
constexpr double meanAllowed = 0.01;
constexpr int diffGain = 16;

Difference compare(const Image& actual, const Image& reference) {
    Difference difference{0, 0, 0, {actual.size, std::vector<std::uint8_t>(actual.rgb.size())}};
    double sum = 0;
    for (std::size_t pixel = 0; pixel < actual.rgb.size(); pixel += 3) {
        int largestHere = 0;
        for (std::size_t i = pixel; i < pixel + 3; ++i) {
            const int channel = std::abs(int(actual.rgb[i]) - int(reference.rgb[i]));
            largestHere = std::max(largestHere, channel);
            sum += channel;
            difference.picture.rgb[i] = std::uint8_t(std::min(255, channel * diffGain));
        }
        difference.largest = std::max(difference.largest, largestHere);
        if (largestHere > tolerance) ++difference.pixelsOverTolerance;
    }
    difference.mean = actual.rgb.empty() ? 0 : sum / double(actual.rgb.size());
    return difference;
}

// ---- the views -----------------------------------------------------------------

// Update steps without drawing: the scene's animation moves on.
void advance(Shell& shell, int steps) {
    for (int i = 0; i < steps; ++i) shell.updateQueue()();
}

// The update step, counted from the viewer's construction, of the eclipse view.
constexpr int eclipseStep = 131348;

struct View {
    const char* name;
    // Aims the viewer's camera; the navigation then places it about the planet.
    std::function<void(Shell&, velquor::Viewer&)> aim;
};

// Each view starts from where the one before left the camera.
const View views[] = {
    // As the viewer starts: 10 units from the centre, on the +z side, both moons
    // to the right.
    {"start", [](Shell&, velquor::Viewer&) {}},
    // 4 units from the centre, 2 above the ground: the planet fills the window
    // but for its rim at the sides.
    {"closeup", [](Shell& shell, velquor::Viewer&) { gltest::scroll(shell, -9); }},
    // 14.7 units from the centre, 130 degrees round from the light and 10 above
    // the equator (the camera stands on the side the direction given to
    // setOrientation points to): the night side with a lit rim, and both moons
    // seen mostly from their dark sides.
    {"night",
     [](Shell& shell, velquor::Viewer& viewer) {
         gltest::scroll(shell, 9 + 7);
         viewer.camera->setOrientation({-0.981f, 0.174f, 0.086f}, {0, 1, 0});
     }},
    // 18 units from the centre, 35 degrees above the moons' orbits on the light's
    // side, at the 131348th update step: both moons stand between the planet and
    // the light, the outer one shades the inner one, and their shadows fall on
    // the sea. A lit pass that drops its shadow term shows here.
    {"eclipse",
     [](Shell& shell, velquor::Viewer& viewer) {
         gltest::scroll(shell, 5);
         advance(shell, eclipseStep - 4);  // the three views before took a step each, and this one takes its own
         viewer.camera->setOrientation({0.58f, 0.57f, 0.57f}, {0, 1, 0});
     }},
};

// The frame of the current step: the update queue once, then the render queue
// twice, since the first frame of a viewer draws its shadow pass into a target
// it does not clear; the second is drawn as every later frame.
Image renderStep(Shell& shell) {
    shell.updateQueue()();
    shell.renderQueue()(shell.timestep());
    shell.renderQueue()(shell.timestep());
    return rgbOf(gltest::readWindowPixels());
}

std::string referencePath(const View& view) { return std::string(VELQUOR_REFERENCE_DIR) + "/" + view.name + ".png"; }
std::string outputPath(const View& view, const char* kind) {
    return projectBaseDirectory() + "tests/reference-" + view.name + "-" + kind + ".png";
}

// Compares one view with its reference; on a mismatch writes the rendering and
// the amplified differences next to the test binary and names them.
void expectMatchesReference(const View& view, const Image& actual) {
    const std::string reference = referencePath(view);
    const Image expected = readPng(reference);
    if (expected.size != actual.size) {
        writePng(actual, outputPath(view, "actual"));
        ADD_FAILURE() << view.name << ": " << reference << " is missing or not " << actual.size.x << " x "
                      << actual.size.y << "; the rendering is in " << outputPath(view, "actual")
                      << " (make references writes the references)";
        return;
    }
    const Difference difference = compare(actual, expected);
    if (difference.pixelsOverTolerance <= pixelsAllowedOverTolerance && difference.mean <= meanAllowed) return;
    writePng(actual, outputPath(view, "actual"));
    writePng(difference.picture, outputPath(view, "diff"));
    ADD_FAILURE() << view.name << " differs from " << reference << ": " << difference.pixelsOverTolerance
                  << " pixels by more than " << tolerance << " levels (at most " << pixelsAllowedOverTolerance
                  << " may), the largest difference " << difference.largest << " levels, the mean "
                  << std::setprecision(3) << difference.mean << " (at most " << meanAllowed << "). The rendering is in "
                  << outputPath(view, "actual") << ", the differences times " << diffGain << " in "
                  << outputPath(view, "diff");
}

// The views in order, each after one more update step: the scene's
// animation is the same at every run.
TEST(ReferenceImages, ViewsMatchTheirReferences) {
    const vec2i size = gltest::shell().window().framebufferSize();
    ASSERT_EQ(size, (vec2i{1024, 768})) << "the references are drawn at 1024 x 768";
    const bool update = std::getenv("VELQUOR_UPDATE_REFERENCES") != nullptr;
    gltest::SceneShell shell;
    velquor::randomGenerator().seed(20261215);
    velquor::Viewer viewer = velquor::buildViewer(shell);
    for (const View& view : views) {
        view.aim(shell, viewer);
        const Image actual = renderStep(shell);
        if (update) {
            writePng(actual, referencePath(view));
            std::cout << "Wrote " << referencePath(view) << '\n';
        } else {
            expectMatchesReference(view, actual);
        }
    }
}

}  // namespace
