// Textures and image loading against the real driver and FreeImage: the makers
// and the units they leave active, decoded pixels as uploaded and as sampled,
// and bytes that are no image, with every FreeImage object released.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "context.hpp"
#include "spy.hpp"
#include "tarnveld/img.hpp"
#include "tarnveld/mesh.hpp"
#include "tarnveld/renderer.hpp"

using namespace tarnveld;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Bytes held in memory under a name of their own.
class BytesValue : public Source<Bytes> {
public:
    explicit BytesValue(Bytes bytes) : bytes(std::move(bytes)) {}
    Bytes read() override { return bytes; }
    bool didChange() const override { return false; }
    std::string description() const override { return "memory:test"; }

    Bytes bytes;
};

void putLittleEndian(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// A 24-bit BMP file of the pixels (0xRRGGBB), given top row first.
Bytes bmp(int width, int height, const std::vector<std::uint32_t>& topDown) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const std::uint32_t imageSize = std::uint32_t(rowBytes * height);
    Bytes out = {'B', 'M'};
    putLittleEndian(out, 54 + imageSize, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    for (const auto& [value, bytes] : {std::pair<std::uint32_t, int>{40, 4}, {std::uint32_t(width), 4},
                                      {std::uint32_t(height), 4}, {1, 2}, {24, 2}, {0, 4}, {imageSize, 4},
                                      {2835, 4}, {2835, 4}, {0, 4}, {0, 4}})
        putLittleEndian(out, value, bytes);
    for (int y = height - 1; y >= 0; --y) {  // bottom row first
        for (int x = 0; x < width; ++x) {
            const std::uint32_t rgb = topDown[std::size_t(y * width + x)];
            out.insert(out.end(), {std::uint8_t(rgb), std::uint8_t(rgb >> 8), std::uint8_t(rgb >> 16)});
        }
        out.resize(out.size() + std::size_t(rowBytes - width * 3), 0);
    }
    return out;
}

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
    Bytes pixels(std::size_t(width * height * 4));
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Counts what loadTexture acquires from FreeImage and what it releases.
struct FreeImageLedger {
    gltest::Spy<freeimage::FreeImage_OpenMemory> opened;
    gltest::Spy<freeimage::FreeImage_CloseMemory> closed;
    gltest::Spy<freeimage::FreeImage_LoadFromMemory> loaded;
    gltest::Spy<freeimage::FreeImage_ConvertTo32Bits> converted;
    gltest::Spy<freeimage::FreeImage_Unload> unloaded;

    void expectBalanced() const {
        EXPECT_EQ(opened.calls(), 1);
        EXPECT_EQ(closed.calls(), 1);
        const auto live = [](const auto& spy) {
            return std::ranges::count_if(spy.results(), [](const FIBITMAP* bitmap) { return bitmap != nullptr; });
        };
        EXPECT_EQ(unloaded.calls(), live(loaded) + live(converted));
    }
};

class Textures : public testing::Test {
protected:
    void SetUp() override {
        gltest::shell();
        glActiveTexture(GL_TEXTURE0);
    }
    void TearDown() override {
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
    for (const bool asArray : {true, false}) {
        const Texture texture = keep(asArray ? Texture::fromData(bgra, 3, 1, GL_TEXTURE_2D, {})
                                             : Texture::fromData(bgra.data(), 1, 3, GL_TEXTURE_2D, {}));
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(texture.id));
        EXPECT_EQ(boundImage(), bgra);
    }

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
    EXPECT_EQ(blank.id, id);
    EXPECT_FALSE(glIsTexture(id));
}

TEST_F(Textures, LoadTextureUploadsTopRowFirstAsBlueGreenRedAlpha) {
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

        const Texture again = keep(loadTexture(source));
        EXPECT_NE(again.id, texture.id);
    }
}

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
    Mesh quad({-1, -1, 0, 3, -1, 0, -1, 3, 0}, {}, GL_TRIANGLES, {{"position", 3}});
    const RenderTarget target({1, 1});
    glViewport(0, 0, 1, 1);
    glDisable(GL_BLEND);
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
        EXPECT_EQ(pixel[0], grey) << "t = " << t;
    }
    shader.dispose();
}

TEST_F(Textures, BytesThatAreNoImageRaiseANamedFailureAndReleaseEverything) {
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
        ledger.expectBalanced();
        EXPECT_EQ(ledger.loaded.calls(), c.identified ? 1 : 0);
    }

    // A file source names its path.
    char path[] = "/tmp/gpu-texture-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "GIF", 3), 3);
    close(fd);
    try {
        loadTexture(*dataFile(path));
        ADD_FAILURE() << "no failure";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), std::string("Image file ") + path + " could not be decoded");
    }
    std::remove(path);
}
