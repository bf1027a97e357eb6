// Textures and image loading against the real driver and FreeImage: the makers
// and the units they leave active, decoded pixels of every pixel type as
// uploaded and as sampled, and bytes that are no image, with every FreeImage
// object released.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <type_traits>

#include "context.hpp"
#include "spy.hpp"
#include "tarnveld/glfw.hpp"
#include "tarnveld/img.hpp"
#include "tarnveld/mesh.hpp"
#include "tarnveld/paths.hpp"
#include "tarnveld/renderer.hpp"

using namespace tarnveld;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Bytes held in memory under a name of their own.
class BytesValue : public Source<Bytes> {
public:
    // The description is what the failure messages below name, as in "Image file memory:test could
    // not be decoded".
    explicit BytesValue(Bytes bytes) : bytes(std::move(bytes)) {}
    Bytes read() override { return bytes; }
    bool didChange() const override { return false; }
    std::string description() const override { return "memory:test"; }

    Bytes bytes;
};

// Appends the low `bytes` bytes of value, least significant first: 54 in four bytes gives 36 00 00
// 00.
void putLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A 24-bit BMP file of the pixels (0xRRGGBB), given top row first.
Bytes bmp(int width, int height, const std::vector<std::uint32_t>& topDown) {
    // BMP rows are padded to a multiple of 4 bytes: width 2 needs 6 bytes and gets 8, width 3
    // needs 9 and gets 12, width 1 needs 3 and gets 4.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = std::uint32_t(rowBytes * height);
    Bytes out = {'B', 'M'};
    // The 14-byte file header: the size of the whole file, two reserved words, and the offset of
    // the pixels, 54 being the two headers together (14 + 40).
    putLittleEndian(out, 54 + imageSize, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    // The 40-byte info header: its own size, the width, a positive height that stores rows bottom
    // first, one plane, 24 bits per pixel, no compression, the pixels' size, the two resolutions
    // and no palette entries.
    for (const auto& [value, bytes] : {std::pair<std::uint32_t, int>{40, 4}, {std::uint32_t(width), 4},
                                      {std::uint32_t(height), 4}, {1, 2}, {24, 2}, {0, 4}, {imageSize, 4},
                                      {2835, 4}, {2835, 4}, {0, 4}, {0, 4}})
        putLittleEndian(out, value, bytes);
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = topDown[std::size_t(y * width + x)];
            // Each pixel is stored blue, green, red: 0x010203 becomes 03 02 01.
            out.insert(out.end(), {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)});
        }
        out.resize(out.size() + std::size_t(rowBytes - width * 3), 0);
    }
    return out;
}

// Starts from -1 so that a query the driver rejects, which writes nothing, shows as -1 and not as
// a plausible 0.
GLint integer(GLenum query) {
    GLint value = -1;
    glGetIntegerv(query, &value);
    return value;
}

GLint textureParameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// The level-0 image of the texture bound to GL_TEXTURE_2D, in memory order BGRA.
Bytes boundImage() {
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // Four bytes per texel make every row a multiple of 4 bytes, so the default pack alignment
    // adds no padding between rows.
    Bytes pixels(std::size_t(width * height * 4));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Counts what loadTexture acquires from FreeImage and what it releases.
struct FreeImageLedger {
    // Each spy replaces its entry point from its construction to its destruction, so a ledger made
    // just before a load counts only that load's calls.
    gltest::Spy<freeimage::FreeImage_OpenMemory> opened;
    gltest::Spy<freeimage::FreeImage_CloseMemory> closed;
    gltest::Spy<freeimage::FreeImage_LoadFromMemory> loaded;
    gltest::Spy<freeimage::FreeImage_ConvertTo32Bits> converted;
    gltest::Spy<freeimage::FreeImage_ConvertTo8Bits> grey;
    gltest::Spy<freeimage::FreeImage_ConvertToStandardType> standard;
    gltest::Spy<freeimage::FreeImage_ToneMapping> toneMapped;
    gltest::Spy<freeimage::FreeImage_Unload> unloaded;

    // Balanced means one memory stream opened and closed, and one Unload for each non-null bitmap
    // a load or conversion returned: a load whose bitmap is then converted to 32 bits needs two.
    // Only the totals are compared, not which bitmaps were freed.
    void expectBalanced() const {
        EXPECT_EQ(opened.calls(), 1);
        EXPECT_EQ(closed.calls(), 1);
        const auto live = [](const auto& spy) {
            return std::ranges::count_if(spy.results(), [](const FIBITMAP* bitmap) { return bitmap != nullptr; });
        };
        EXPECT_EQ(unloaded.calls(), live(loaded) + live(converted) + live(grey) + live(standard) + live(toneMapped));
    }
};

// The FreeImage entry points that make images in memory, which the image module
// does not need, looked up in the library it opened.
struct ImageMaker {
    // ASSERT_NE returns from the lambda only, so a missing symbol fails the test while the
    // constructor goes on to the next name.
    ImageMaker() {
        const SharedLibrary library = SharedLibrary::open({libraryDirectory() + "libfreeimage.so.3"});
        const auto find = [&library](auto& entry, const char* name) {
            // The pointer type comes from the member the lambda is handed, so one lambda serves
            // all six entry points.
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(library.symbol(name));
            ASSERT_NE(entry, nullptr) << name;
        };
        find(allocate, "FreeImage_AllocateT");
        find(scanLine, "FreeImage_GetScanLine");
        find(palette, "FreeImage_GetPalette");
        find(save, "FreeImage_SaveToMemory");
        find(acquire, "FreeImage_AcquireMemory");
        find(bitsPerPixel, "FreeImage_GetBPP");
    }

    // The file bytes, in the format given, of a one-row image of the pixel type
    // whose row holds the bytes of `row` (pixels of fewer than 8 bits packed, the
    // first in the high bits); palette entries are (r, g, b).
    template <typename Row>
    Bytes file(FREE_IMAGE_FORMAT format, FREE_IMAGE_TYPE type, int bitsPerPixel, const std::vector<Row>& row,
               const std::vector<std::array<std::uint8_t, 3>>& colours = {}) const {
        // The width follows from the row's bits: the 4-bit palette case has one byte, 8 / 4 = 2
        // pixels, the high nibble giving index 0 (red) and the low one index 1 (blue); one FIRGB16
        // is 48 bits, one pixel.
        const std::size_t bytes = row.size() * sizeof(Row);
        FIBITMAP* bitmap = allocate(type, int(bytes * 8 / std::size_t(bitsPerPixel)), 1, bitsPerPixel, 0, 0, 0);
        std::memcpy(scanLine(bitmap, 0), row.data(), bytes);
        for (std::size_t i = 0; i < colours.size(); ++i)
            palette(bitmap)[i] = RGBQUAD{colours[i][2], colours[i][1], colours[i][0], 0};
        // A memory stream opened without a buffer, which the save then fills.
        FIMEMORY* stream = freeimage::FreeImage_OpenMemory(nullptr, 0);
        EXPECT_TRUE(save(format, bitmap, stream, 0));
        BYTE* data = nullptr;
        DWORD size = 0;
        acquire(stream, &data, &size);
        // The bytes are copied out before the stream is closed, since data points into the
        // stream's own buffer.
        Bytes saved(data, data + size);
        freeimage::FreeImage_CloseMemory(stream);
        freeimage::FreeImage_Unload(bitmap);
        return saved;
    }

    // The pixel type and bits per pixel FreeImage decodes the file bytes to.
    std::pair<FREE_IMAGE_TYPE, unsigned> decoded(Bytes bytes) const {
        FIMEMORY* stream = freeimage::FreeImage_OpenMemory(bytes.data(), DWORD(bytes.size()));
        FIBITMAP* bitmap = freeimage::FreeImage_LoadFromMemory(
            freeimage::FreeImage_GetFileTypeFromMemory(stream, 0), stream, 0);
        const std::pair result{freeimage::FreeImage_GetImageType(bitmap), bitsPerPixel(bitmap)};
        freeimage::FreeImage_Unload(bitmap);
        freeimage::FreeImage_CloseMemory(stream);
        return result;
    }

    decltype(&FreeImage_AllocateT) allocate = nullptr;
    decltype(&FreeImage_GetScanLine) scanLine = nullptr;
    decltype(&FreeImage_GetPalette) palette = nullptr;
    decltype(&FreeImage_SaveToMemory) save = nullptr;
    decltype(&FreeImage_AcquireMemory) acquire = nullptr;
    decltype(&FreeImage_GetBPP) bitsPerPixel = nullptr;
};

// A greyscale ramp, the palette of an 8-bit grey image.
std::vector<std::array<std::uint8_t, 3>> greyRamp() {
    std::vector<std::array<std::uint8_t, 3>> ramp;
    for (int v = 0; v < 256; ++v) ramp.push_back({std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)});
    return ramp;
}

class Textures : public testing::Test {
protected:
    // Tests below check which unit a maker leaves active, so each starts with the shell's context
    // current and unit 0 active.
    void SetUp() override {
        gltest::shell();
        glActiveTexture(GL_TEXTURE0);
    }
    void TearDown() override {
        // Every kept texture is disposed, and the active unit and program are reset, since the
        // context and its state carry on into the next test.
        for (Texture& texture : made) texture.dispose();
        glActiveTexture(GL_TEXTURE0);
        glUseProgram(0);
    }
    Texture keep(Texture texture) {
        made.push_back(texture);
        return texture;
    }
    std::vector<Texture> made;
};

}  // namespace

TEST_F(Textures, EmptyBindsOnUnitZeroAndLeavesOtherUnitsAlone) {
    // Bound on unit 3, this one shows whether Texture::empty disturbs other units: the maker must
    // switch to unit 0 and bind there.
    const Texture onThree = keep(Texture::empty(GL_TEXTURE_2D, {}));
    onThree.use(3, GL_TEXTURE_2D);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 3);

    const Texture made = keep(Texture::empty(GL_TEXTURE_2D, {{GL_TEXTURE_MIN_FILTER, GL_NEAREST},
                                                              {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}}));
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(made.id));
    EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);  // untouched default
    glActiveTexture(GL_TEXTURE3);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(onThree.id));
}

TEST_F(Textures, FromDataAndBlankGiveStorageAndDisposeKeepsTheId) {
    const Bytes bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Both overloads take BGRA bytes: the vector as 3 x 1 texels, the pointer as 1 x 3, and each
    // reads back as the same 12 bytes.
    for (const bool asArray : {true, false}) {
        const Texture texture = keep(asArray ? Texture::fromData(bgra, 3, 1, GL_TEXTURE_2D, {})
                                             : Texture::fromData(bgra.data(), 1, 3, GL_TEXTURE_2D, {}));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(texture.id));
        EXPECT_EQ(boundImage(), bgra);
    }

    // Not kept: the test disposes it itself below.
    Texture blank = Texture::blank({5, 2}, GL_TEXTURE_2D, GL_R8, GL_RED, {{GL_TEXTURE_MAG_FILTER, GL_NEAREST}});
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 2);
    EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);

    blank.use(2, GL_TEXTURE_2D);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 2);
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(blank.id));
    const std::uint32_t id = blank.id;
    blank.dispose();
    // Dispose deletes the GL texture but leaves the id field as it was.
    EXPECT_EQ(blank.id, id);
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(Textures, LoadTextureUploadsTopRowFirstAsBlueGreenRedAlpha) {
    // A 2 x 1 image of red then blue uploads as 00 00 FF FF, FF 00 00 FF: each pixel blue, green,
    // red and an opaque alpha; the 1 x 2 white-over-black case, with white first, shows rows go
    // top first.
    const struct {
        int width, height;
        std::vector<std::uint32_t> rgb;
        Bytes uploaded;
    } cases[] = {
        {2, 1, {0xFF0000, 0x0000FF}, {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}},
        {1, 2, {0xFFFFFF, 0x000000}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xFF}},
        {3, 3, {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112, 0x131415, 0x161718, 0x191A1B},
         {3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255,
          21, 20, 19, 255, 24, 23, 22, 255, 27, 26, 25, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        BytesValue source(bmp(c.width, c.height, c.rgb));
        // Another unit is made active so that the check below shows loadTexture switching to unit
        // 0.
        glActiveTexture(GL_TEXTURE4);
        const FreeImageLedger ledger;
        const Texture texture = keep(loadTexture(source));
        ledger.expectBalanced();

        EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(texture.id));
        EXPECT_EQ(boundImage(), c.uploaded);
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, GL_RGBA8);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);

        // A second load of the same source makes a new texture rather than handing back the first.
        const Texture again = keep(loadTexture(source));
        EXPECT_NE(again.id, texture.id);
    }
}

TEST_F(Textures, LoadTextureConvertsEveryPixelTypeThroughFreeImage) {
    const ImageMaker maker;
    using Decoded = std::pair<FREE_IMAGE_TYPE, unsigned>;
    // 16-bit channels keep their high byte (0x1234 gives 0x12, alpha 0x8000 gives 0x80); the float
    // grey case spans 0.25 to 0.75, so 0.5 lies halfway, at 127.5, and uploads as 0x80.
    const struct {
        const char* what;
        Bytes file;
        Decoded decoded;
        Bytes uploaded;  // BGRA
    } exact[] = {
        {"8-bit grey", maker.file<std::uint8_t>(FIF_PNG, FIT_BITMAP, 8, {0x10, 0xF0}, greyRamp()),
         {FIT_BITMAP, 8}, {0x10, 0x10, 0x10, 0xFF, 0xF0, 0xF0, 0xF0, 0xFF}},
        {"4-bit palette", maker.file<std::uint8_t>(FIF_PNG, FIT_BITMAP, 4, {0x01}, {{0xFF, 0, 0}, {0, 0, 0xFF}}),
         {FIT_BITMAP, 4}, {0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF}},
        {"16-bit grey", maker.file<std::uint16_t>(FIF_PNG, FIT_UINT16, 16, {0x1234, 0xFF00}), {FIT_UINT16, 16},
         {0x12, 0x12, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"16-bit colour", maker.file<FIRGB16>(FIF_PNG, FIT_RGB16, 48, {{0x1234, 0x5678, 0x9ABC}}), {FIT_RGB16, 48},
         {0x9A, 0x56, 0x12, 0xFF}},
        {"16-bit colour and alpha",
         maker.file<FIRGBA16>(FIF_PNG, FIT_RGBA16, 64, {{0x1234, 0x5678, 0x9ABC, 0x8000}}), {FIT_RGBA16, 64},
         {0x9A, 0x56, 0x12, 0x80}},
        // Lowest to 0, highest to 255.
        {"float grey", maker.file<float>(FIF_TIFF, FIT_FLOAT, 32, {0.25f, 0.5f, 0.75f}), {FIT_FLOAT, 32},
         {0, 0, 0, 0xFF, 0x80, 0x80, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // The BGRA bytes a file of that pixel type uploads, every FreeImage object
    // released.
    const auto uploaded = [&](const Bytes& file, Decoded decoded) {
        EXPECT_EQ(maker.decoded(file), decoded);
        BytesValue source(file);
        const FreeImageLedger ledger;
        keep(loadTexture(source));
        ledger.expectBalanced();
        // loadTexture leaves the new texture bound on unit 0, the unit that boundImage reads.
        return boundImage();
    };
    for (const auto& c : exact) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(uploaded(c.file, c.decoded), c.uploaded);
    }

    // Float colour is tone-mapped: each pixel keeps its hue; alpha is opaque.
    const struct {
        const char* what;
        Bytes file;
        Decoded decoded;
    } toneMapped[] = {
        {"float colour", maker.file<FIRGBF>(FIF_TIFF, FIT_RGBF, 96, {{4, 0, 0}, {0, 0, 0.5f}}), {FIT_RGBF, 96}},
        {"float colour and alpha",
         maker.file<FIRGBAF>(FIF_TIFF, FIT_RGBAF, 128, {{4, 0, 0, 0.5f}, {0, 0, 0.5f, 1}}), {FIT_RGBAF, 128}},
    };
    for (const auto& c : toneMapped) {
        SCOPED_TRACE(c.what);
        const Bytes pixels = uploaded(c.file, c.decoded);
        ASSERT_EQ(pixels.size(), 8u);
        const Bytes red(pixels.begin(), pixels.begin() + 4), blue(pixels.begin() + 4, pixels.end());
        // In BGRA, byte 2 is red and byte 0 blue: the red pixel must be mostly red, the blue one
        // mostly blue, and both opaque even where the file's alpha is 0.5.
        EXPECT_GT(red[2], 200);
        EXPECT_LT(red[0] + red[1], 60);
        EXPECT_GT(blue[0], 100);
        EXPECT_LT(blue[1] + blue[2], 60);
        EXPECT_EQ(red[3], 0xFF);
        EXPECT_EQ(blue[3], 0xFF);
    }
}

TEST_F(Textures, WithoutTheOptionalConversionsOnlyDirectPixelTypesDecode) {
    const ImageMaker maker;
    const Bytes grey16 = maker.file<std::uint16_t>(FIF_PNG, FIT_UINT16, 16, {0x1234});
    const Bytes colour16 = maker.file<FIRGB16>(FIF_PNG, FIT_RGB16, 48, {{0x1234, 0x5678, 0x9ABC}});
    // A library without FreeImage_GetImageType, as start-up allows.
    const struct Lacking {
        // Without FreeImage_GetImageType the 16-bit grey file fails to decode, while 16-bit colour
        // still uploads as 9A 56 12 FF; the destructor puts the entry point back when the test
        // ends.
        Lacking() { freeimage::FreeImage_GetImageType = nullptr; }
        ~Lacking() { freeimage::FreeImage_GetImageType = saved; }
        decltype(freeimage::FreeImage_GetImageType) saved = freeimage::FreeImage_GetImageType;
    } lacking;
    BytesValue grey(grey16), colour(colour16);
    try {
        loadTexture(grey);
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Image file memory:test could not be decoded");
    }
    keep(loadTexture(colour));
    EXPECT_EQ(boundImage(), (Bytes{0x9A, 0x56, 0x12, 0xFF}));
}

// A 1 x 2 image, white on top: t = 0.25 must sample white and t = 0.75 black, so t = 0 is the top
// row.
TEST_F(Textures, CoordinateTZeroSamplesTheTopRow) {
    BytesValue source(bmp(1, 2, {0xFFFFFF, 0x000000}));
    const Texture image = keep(loadTexture(source));
    Shader shader = Shader::create(R"(#version 330 core
in vec3 position;
void main() { gl_Position = vec4(position, 1); }
)",
                                   R"(#version 330 core
uniform sampler2D image;
uniform float t;
out vec4 c;
void main() { c = texture(image, vec2(0.5, t)); }
)");
    // One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole clip square, so the
    // 1 x 1 target's pixel is drawn.
    Mesh quad({-1, -1, 0, 3, -1, 0, -1, 3, 0}, {}, GL_TRIANGLES, {{"position", 3}});
    const RenderTarget target({1, 1});
    glViewport(0, 0, 1, 1);
    // Blending off, so the pixel read back is the sampled colour itself.
    glDisable(GL_BLEND);
    // The target's depth is undefined, as nothing clears it.
    glDisable(GL_DEPTH_TEST);
    shader.use();
    image.use(0, GL_TEXTURE_2D);
    const Uniforms uniforms = shader.uniforms();
    uniforms["image"] = 0;
    for (const auto& [t, grey] : {std::pair{0.25f, 255}, {0.75f, 0}}) {
        uniforms["t"] = t;
        quad.use(shader);
        quad.render();
        std::uint8_t pixel[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        // The samples are grey, so the red byte alone tells white from black.
        EXPECT_EQ(pixel[0], grey) << "t = " << t;
    }
    shader.dispose();
}

TEST_F(Textures, BytesThatAreNoImageRaiseANamedFailureAndReleaseEverything) {
    // The cut header keeps the BMP signature, so FreeImage identifies it and tries a load that
    // fails; text and no bytes are not identified, and no load is tried.
    const Bytes picture = bmp(2, 2, {1, 2, 3, 4});
    const struct {
        const char* what;
        Bytes bytes;
        bool identified;
    } cases[] = {
        {"text", {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'}, false},
        {"nothing", {}, false},
        {"a cut header", Bytes(picture.begin(), picture.begin() + 20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BytesValue source(c.bytes);
        const FreeImageLedger ledger;
        try {
            loadTexture(source);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Image file memory:test could not be decoded");
        }
        // Even when loading fails, every stream and bitmap must be released.
        ledger.expectBalanced();
        EXPECT_EQ(ledger.loaded.calls(), c.identified ? 1 : 0);
    }

    // A file source names its path.
    char path[] = "/tmp/gpu-texture-XXXXXX";
    // mkstemp fills in the X's to make a new file, which then holds only three bytes.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "GIF", 3), 3);
    close(fd);
    try {
        loadTexture(*dataFile(path));
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        // A file source's description is its path, so the message names the file.
        EXPECT_EQ(e.message(), std::string("Image file ") + path + " could not be decoded");
    }
    std::remove(path);
}
