// Vertex buffers and meshes against the real driver: counts, the interleaved
// layout as OpenGL records it, the per-program location cache and drawing.
#include <gtest/gtest.h>

#include "context.hpp"
#include "spy.hpp"
#include "tarnveld/mesh.hpp"
#include "tarnveld/renderer.hpp"

using namespace tarnveld;

namespace {

// Reads all three attributes and feeds normal and texCoords into passColor, so none of them can be
// dropped as unused and each gets a location.
constexpr const char* fullVertex = R"(#version 330 core
in vec3 position;
in vec3 normal;
in vec2 texCoords;
out vec3 passColor;
void main() { gl_Position = vec4(position, 1); passColor = normal + vec3(texCoords, 0); }
)";
constexpr const char* fullFragment = R"(#version 330 core
in vec3 passColor;
out vec4 c;
void main() { c = vec4(passColor, 1); }
)";
// Uses no normal.
constexpr const char* partialVertex = R"(#version 330 core
in vec3 position;
in vec2 texCoords;
out vec3 passColor;
void main() { gl_Position = vec4(position, 1); passColor = vec3(texCoords, 0); }
)";
// Reads only position; the white shaders draw coverage alone.
constexpr const char* whiteVertex = R"(#version 330 core
in vec3 position;
void main() { gl_Position = vec4(position, 1); }
)";
// Every channel is 1, so each covered pixel reads back as 255.
constexpr const char* whiteFragment = R"(#version 330 core
out vec4 c;
void main() { c = vec4(1); }
)";

// Eight floats a vertex: a stride of 32 bytes, with attributes at byte offsets 0, 12 and 24.
const std::vector<MeshAttr> fullLayout = {{"position", 3}, {"normal", 3}, {"texCoords", 2}};

// Starts at -1 so that a query that writes nothing is told apart from a real 0.
GLint vertexAttrib(GLuint location, GLenum query) {
    GLint value = -1;
    glGetVertexAttribiv(location, query, &value);
    return value;
}

// For an attribute sourced from a buffer, the recorded pointer is a byte offset into that buffer,
// so it is compared as an integer.
std::uintptr_t vertexAttribOffset(GLuint location) {
    void* pointer = nullptr;
    glGetVertexAttribPointerv(location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
    return reinterpret_cast<std::uintptr_t>(pointer);
}

GLint binding(GLenum query) {
    GLint value = -1;
    glGetIntegerv(query, &value);
    return value;
}

class Meshes : public testing::Test {
protected:
    // The shell comes first, so that a context exists before the shaders are compiled.
    void SetUp() override {
        gltest::shell();
        full = Shader::create(fullVertex, fullFragment);
        partial = Shader::create(partialVertex, fullFragment);
    }
    // The program is unbound before the shaders are disposed, and only valid ones are disposed.
    void TearDown() override {
        glUseProgram(0);
        for (Shader* shader : {&full, &partial})
            if (shader->valid()) shader->dispose();
    }
    Shader full, partial;
};

}  // namespace

// The count is the number of whole vertices or, with indices, the index count. For example, 80
// floats / 8 = 10 and 7 floats / 3 = 2 with the remainder dropped, while six indices over four
// vertices give 6. An empty layout and a zero-sized attribute both give 0. The vertex buffer holds
// 4 bytes per float whatever the layout.
TEST_F(Meshes, CountWholeVerticesOrIndices) {
    const struct {
        std::size_t floats;
        std::vector<std::uint16_t> indices;
        std::vector<MeshAttr> layout;
        std::uint32_t count;
    } cases[] = {
        {80, {}, fullLayout, 10},
        {7, {}, {{"position", 3}}, 2},
        {12, {0, 1, 2, 2, 1, 3}, {{"position", 3}}, 6},
        {5, {0, 1, 2}, fullLayout, 3},
        {4, {}, {}, 0},
        {4, {}, {{"position", 0}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.floats << " floats, " << c.indices.size() << " indices");
        const Mesh mesh(std::vector<float>(c.floats, 0.5f), c.indices, GL_TRIANGLES, c.layout);
        EXPECT_EQ(mesh.count(), c.count);
        EXPECT_EQ(mesh.mode(), std::uint32_t(GL_TRIANGLES));
        EXPECT_EQ(mesh.lastProgram(), 0);
        EXPECT_EQ(mesh.ibo().valid(), !c.indices.empty());
        GLint size = 0;
        mesh.vbo().bind(GL_ARRAY_BUFFER);
        glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
        EXPECT_EQ(size, GLint(4 * c.floats));
        ASSERT_EQ(mesh.attributes().size(), c.layout.size());
        for (std::size_t i = 0; i < c.layout.size(); ++i) {
            EXPECT_EQ(mesh.attributes()[i].name, c.layout[i].name);
            EXPECT_EQ(mesh.attributes()[i].type, std::uint32_t(GL_FLOAT));
            EXPECT_EQ(mesh.attributes()[i].location, -1);
        }
    }
}

// The partial program leaves normal unused. It gets location -1, while texCoords keeps offset 24
// because the interleaved layout is not packed again.
TEST_F(Meshes, UsePointsInterleavedAttributesAndKeepsOffsetsOfUnusedOnes) {
    Mesh mesh(std::vector<float>(80, 0.0f), {0, 1, 2}, GL_TRIANGLES, fullLayout);
    const struct {
        Shader* shader;
        std::vector<bool> used;
    } cases[] = {{&full, {true, true, true}}, {&partial, {true, false, true}}};
    const std::uintptr_t offsets[] = {0, 12, 24};
    for (const auto& c : cases) {
        // Both bindings are cleared first, so the bindings checked afterwards can only come from
        // use().
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        mesh.use(*c.shader);
        EXPECT_EQ(mesh.lastProgram(), c.shader->program);
        EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), GLint(mesh.ibo().id));
        EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), GLint(mesh.vbo().id));
        for (std::size_t i = 0; i < 3; ++i) {
            const Attribute& a = mesh.attributes()[i];
            SCOPED_TRACE(a.name);
            EXPECT_EQ(a.location, c.shader->attributeLocation(a.name));
            if (!c.used[i]) {
                EXPECT_EQ(a.location, -1);
                continue;
            }
            const GLuint location = GLuint(a.location);
            EXPECT_EQ(vertexAttrib(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
            EXPECT_EQ(vertexAttrib(location, GL_VERTEX_ATTRIB_ARRAY_SIZE), fullLayout[i].size);
            EXPECT_EQ(vertexAttrib(location, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 32);
            EXPECT_EQ(vertexAttrib(location, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_FLOAT);
            EXPECT_EQ(vertexAttrib(location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
            EXPECT_EQ(vertexAttrib(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING), GLint(mesh.vbo().id));
            EXPECT_EQ(vertexAttribOffset(location), offsets[i]);
        }
    }
}

// The spy counts glGetAttribLocation calls, three per lookup of the layout. Repeating a program
// adds none, a switch to partial adds 3 (6 in all), and going back to full adds 3 more (9),
// because only the last program's locations are kept.
TEST_F(Meshes, LooksLocationsUpOncePerProgramSwitch) {
    Mesh mesh(std::vector<float>(16, 0.0f), {}, GL_TRIANGLES, fullLayout);
    gltest::Spy<glGetAttribLocation> lookups;
    const std::pair<Shader*, int> uses[] = {{&full, 3}, {&full, 3}, {&partial, 6}, {&partial, 6}, {&full, 9}};
    for (const auto& [shader, total] : uses) {
        mesh.use(*shader);
        EXPECT_EQ(lookups.calls(), total);
    }
}

TEST_F(Meshes, RenderDrawsSixteenBitIndicesOrTheVerticesInOrder) {
    // Corners bottom-left, bottom-right, top-left, top-right. The indices pick the
    // upper right triangle, the vertices in order make the lower left one.
    const std::vector<float> corners = {-1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0};
    const struct {
        std::vector<std::uint16_t> indices;
        bool bottomLeft, topRight;
    } cases[] = {{{1, 3, 2}, false, true}, {{}, true, false}};
    Shader white = Shader::create(whiteVertex, whiteFragment);
    const RenderTarget target({4, 4});
    for (const auto& c : cases) {
        // The state is reset for each case: a 4 × 4 viewport, transparent black, and no depth
        // test, culling or blending, so neither winding nor depth can hide a triangle.
        glViewport(0, 0, 4, 4);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        white.use();
        // Indices {1, 3, 2} are bottom-right, top-right and top-left, which cover pixel (3, 3) but
        // not (0, 0). Without indices, vertices 0, 1 and 2 give the opposite.
        Mesh mesh(corners, c.indices, GL_TRIANGLES, {{"position", 3}});
        mesh.use(white);
        mesh.render();
        std::uint8_t pixels[16 * 4];
        glReadPixels(0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        // Byte 0 is the red of pixel (0, 0); byte 15 × 4 is the red of pixel (3, 3), the last of
        // the sixteen.
        EXPECT_EQ(pixels[0], c.bottomLeft ? 255 : 0);
        EXPECT_EQ(pixels[15 * 4], c.topRight ? 255 : 0);
    }
    white.dispose();
}

TEST_F(Meshes, BuffersKeepTheirDataAndTheirIdAfterDisposal) {
    const float floats[] = {1, 2, 3};
    const std::uint16_t indices[] = {4, 5, 6, 7, 8};
    // create leaves the buffer bound to its target, which the reads below rely on.
    const Buffer vertices = Buffer::create(floats, GL_ARRAY_BUFFER, GL_STATIC_DRAW);
    EXPECT_EQ(binding(GL_ARRAY_BUFFER_BINDING), GLint(vertices.id));
    // The copy shares the same id, so disposing it below deletes the object the original names as
    // well.
    Buffer copy = vertices;
    float back[3] = {};
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof back, back);
    EXPECT_EQ(back[2], 3.0f);

    const float replacement[] = {9, 8, 7, 6};
    // The contents are replaced through a const buffer: 4 floats become 16 bytes.
    vertices.replaceContents(replacement, GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW);
    GLint size = 0;
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 16);

    // Five 16-bit indices occupy 10 bytes.
    Buffer shorts = Buffer::create(indices, GL_COPY_READ_BUFFER, GL_STATIC_DRAW);
    glGetBufferParameteriv(GL_COPY_READ_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, 10);

    Buffer fresh = Buffer::empty();
    EXPECT_TRUE(fresh.valid());
    EXPECT_FALSE(glIsBuffer(fresh.id));  // a name without an object until first bound

    // After dispose each buffer still reports valid and keeps its id, but OpenGL no longer knows
    // the name.
    for (Buffer* buffer : {&copy, &shorts, &fresh}) {
        buffer->dispose();
        EXPECT_TRUE(buffer->valid());
        EXPECT_FALSE(glIsBuffer(buffer->id));
    }
}

// Without arguments, use() reads the attributes from the current program, so with none current it
// throws.
TEST_F(Meshes, BufferUseTakesTheCurrentProgramsAttributes) {
    const Buffer buffer = Buffer::create(std::vector<float>(10, 0.0f), GL_ARRAY_BUFFER, GL_STATIC_DRAW);
    glUseProgram(0);
    try {
        buffer.use();
        ADD_FAILURE();
    } catch (const ShaderException& e) {
        EXPECT_EQ(e.message(), "No shader is currently in use");
    }
    partial.use();
    buffer.use();
    const GLuint position = GLuint(partial.attributeLocation("position"));
    // partial's position (3 floats) and texCoords (2 floats) interleave into 20 bytes.
    EXPECT_EQ(vertexAttrib(position, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 12 + 8);

    // Explicit attributes set the stride: a vec2 (8 bytes) plus a mat4 (64 bytes) gives 72. The
    // attribute at location -1 still takes up its bytes in the stride.
    buffer.use(Attribute{"a", GLint(position), GL_FLOAT, 2}, Attribute{"b", -1, GL_FLOAT_MAT4, 1});
    EXPECT_EQ(vertexAttrib(position, GL_VERTEX_ATTRIB_ARRAY_STRIDE), 8 + 64);
    EXPECT_EQ(vertexAttrib(position, GL_VERTEX_ATTRIB_ARRAY_SIZE), 2);
}
