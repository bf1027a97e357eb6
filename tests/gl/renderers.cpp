// Renderers against the real driver: building and rebuilding with their
// reports, includes, the red substitute, texture units, matrices and stored
// values, the framebuffer switch rule, shared targets and blending.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "context.hpp"
#include "printed.hpp"
#include "spy.hpp"
#include "tarnveld/actor.hpp"
#include "tarnveld/camera.hpp"
#include "tarnveld/mesh.hpp"
#include "tarnveld/renderer.hpp"
#include "text_value.hpp"

using namespace tarnveld;

namespace {

using gltest::printedBy;
using gltest::quietly;
using gltest::successReports;
using gltest::text;
using gltest::TextValue;

// A shell of its own on the shared window, so the handlers renderers append die
// with the test.
class TestShell : public Shell {
public:
    // Passes the shared test shell's window to Shell instead of opening another, so every test
    // draws into the same window while the queues belong to this object alone.
    TestShell() : Shell(1.0f / 60, gltest::shell().window()) {}
};

// Identity view and projection at first, so positions are clip coordinates.
class FixedCam : public Camera {
public:
    // recalculateProjection runs in the body, after lens has been built, and inside this
    // constructor the virtual call reaches this class's calculateProjection, so the stored
    // projection starts as lens.
    FixedCam() : Camera({0, 0, 0}, quat{}, 1, 100) { recalculateProjection(); }
    // Records the size only and leaves the projection alone, so a test can see what size a
    // renderer or a resize event passed on.
    void resize(vec2i size) override { resized = size; }
    // Changing lens has no effect until recalculateProjection is called again, as the matrix test
    // does after setting a frustum.
    mat4 calculateProjection() const override { return lens; }

    mat4 lens;
    // The last size given to resize; it keeps its default until a renderer is built or a resize
    // event arrives.
    vec2i resized;
};

constexpr const char* vertexSource = R"(#version 330 core
uniform mat4 modelViewProjection;
in vec3 position;
void main() { gl_Position = modelViewProjection * vec4(position, 1); }
)";
// Draws the stored colour.
constexpr const char* colorFragment = R"(#version 330 core
uniform vec4 color;
out vec4 c;
void main() { c = color; }
)";

using Rgba = std::array<int, 4>;

// A quad from x = left to x = right over the whole height, with the three
// attributes of the substitute program.
std::shared_ptr<Mesh> quad(float left = -1, float right = 1) {
    // Eight floats per vertex: the position, a normal of (0, 0, 1) and texture coordinates mapping
    // -1..1 onto 0..1, so an edge at x = 0 gets u = 0.5. Corners go bottom-left, bottom-right,
    // top-left, top-right, and the indices 0 1 2 and 2 1 3 split the rectangle into two triangles.
    std::vector<float> vertices;
    for (const auto& [x, y] : {std::pair{left, -1.0f}, {right, -1.0f}, {left, 1.0f}, {right, 1.0f}})
        vertices.insert(vertices.end(), {x, y, 0, 0, 0, 1, (x + 1) / 2, (y + 1) / 2});
    // The attribute sizes, 3 + 3 + 2, add up to the eight floats pushed for each vertex, in the
    // same order.
    return std::make_shared<Mesh>(vertices, std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}, GL_TRIANGLES,
                                  std::vector<MeshAttr>{{"position", 3}, {"normal", 3}, {"texCoords", 2}});
}

// The pixel at (x, y) of the bound framebuffer, which must be single-sampled.
Rgba pixelAt(int x, int y) {
    std::uint8_t p[4] = {};
    // Reads one pixel as four unsigned bytes; y counts from the bottom row, as OpenGL does.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// The pixel at (x, y) of a target, read without disturbing the record.
Rgba targetPixel(const RenderTarget& target, int x, int y) {
    // Plain GL calls save and restore the binding, so the renderers' record of the current target
    // is untouched and the framebuffer actually bound still matches that record afterwards.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo());
    const Rgba pixel = pixelAt(x, y);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    return pixel;
}

template <typename Channel>
void expectNear(const std::array<Channel, 4>& got, const Rgba& expected) {
    // A tolerance of one per channel absorbs rounding: half alpha may come back as 127 or 128. The
    // int cast lets byte and int channels compare alike.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(int(got[i]), expected[i], 1) << "channel " << i;
}

// Fills the bound framebuffer (all of it) with a colour.
void fill(vec4 colour) {
    // The clear colour goes back to transparent black afterwards, so a clear made by a renderer
    // switching framebuffers reads back as {0, 0, 0, 0}, which the switch tests expect.
    glClearColor(colour.x, colour.y, colour.z, colour.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}

GLint integer(GLenum query) {
    // -1 marks a query that wrote nothing.
    GLint value = -1;
    glGetIntegerv(query, &value);
    return value;
}

std::array<GLint, 4> viewport() {
    std::array<GLint, 4> v{};
    glGetIntegerv(GL_VIEWPORT, v.data());
    return v;
}

// Reads a matrix uniform of the current program as row-major floats.
std::vector<float> matrixUniform(const Renderer& renderer, const char* name, int n) {
    // Sixteen floats hold a mat4; a mat3 fills only the first nine. OpenGL answers column by
    // column, so row r, column c is read from c × n + r: for n = 3, row 0 column 2 comes from
    // index 6.
    std::vector<float> columns(16);
    glGetUniformfv(GLuint(renderer.shader().program), renderer.shader().uniformLocation(name), columns.data());
    std::vector<float> rows(std::size_t(n * n));
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) rows[std::size_t(r * n + c)] = columns[std::size_t(c * n + r)];
    return rows;
}

template <typename Matrix>
std::vector<float> rowsOf(const Matrix& m, int n) {
    std::vector<float> rows;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) rows.push_back(m[r][c]);
    return rows;
}

void expectMatrix(const std::vector<float>& got, const std::vector<float>& expected) {
    // The size check is fatal so the loop never indexes past the shorter vector.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-5f) << "element " << i;
}

class Renderers : public testing::Test {
protected:
    void SetUp() override {
        // Makes sure the shared shell, and with it the context, exists before any GL call below.
        gltest::shell();
        // With depth testing and face culling off, every fragment of a drawn quad reaches the
        // framebuffer whatever its depth or winding.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        // Start every test drawing into the window.
        RenderTarget::bindWindow(shell.window().framebufferSize());
    }
    // Unbinds the program so no test inherits the previous test's current program.
    void TearDown() override { glUseProgram(0); }

    // Builds a renderer with the stored colour; what it prints is left unread.
    std::shared_ptr<Renderer> colorRenderer(vec4 color, std::shared_ptr<RenderTarget> target = nullptr) {
        // Built against the fixture's camera, so every such renderer resizes the same FixedCam;
        // the target is assigned afterwards, and a null one leaves the renderer drawing into the
        // window.
        auto renderer = quietly(
            [&] { return Renderer::create(shell, text(vertexSource), text(colorFragment), nullptr, {}, camera); });
        renderer->setUniform("color", color);
        renderer->target = std::move(target);
        return renderer;
    }

    TestShell shell;
    // Shared by every renderer the fixture builds, so tests can set its lens and read the sizes it
    // was given.
    std::shared_ptr<FixedCam> camera = std::make_shared<FixedCam>();
};

}  // namespace

TEST_F(Renderers, BuildReportsSuccessFollowsResizesAndRebuildsOnAChange) {
    const auto vertex = text(vertexSource), fragment = text(colorFragment), geometry = text(R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() { for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); } }
)");
    std::shared_ptr<Renderer> renderer;
    // Creating with a geometry stage prints exactly the success reports of one build, and the
    // build hands the framebuffer size to the camera at once.
    EXPECT_EQ(printedBy([&] { renderer = Renderer::create(shell, vertex, fragment, geometry, {}, camera); }),
              successReports());
    EXPECT_EQ(renderer->camera(), camera);
    EXPECT_EQ(camera->resized, shell.window().framebufferSize());
    EXPECT_EQ(renderer->blendMode, BlendMode::none);
    EXPECT_EQ(renderer->target, nullptr);
    // The colour uniform is listed before any value has been stored for it.
    EXPECT_TRUE(renderer->uniforms().get("color", false).valid());

    shell.resizeEventQueue()(ResizeEvent{300, 200});
    EXPECT_EQ(camera->resized, (vec2i{300, 200}));

    // The first pass marks nothing changed, so the update rebuilds nothing and keeps the same
    // program; each later pass marks one source, and the update rebuilds once, prints one report
    // and deletes the old program.
    for (TextValue* changed : {static_cast<TextValue*>(nullptr), vertex.get(), fragment.get(), geometry.get()}) {
        if (changed) changed->changed = true;
        const Shader before = renderer->shader();
        EXPECT_EQ(printedBy(shell.updateQueue()), successReports(changed ? 1 : 0));
        if (changed) {
            EXPECT_FALSE(glIsProgram(GLuint(before.program)));
            // Clearing the flag keeps the next pass from rebuilding for this source as well.
            changed->changed = false;
        } else {
            EXPECT_EQ(renderer->shader().program, before.program);
        }
    }
    // Each rebuild reads every source, not only the changed one: one read at creation plus three
    // rebuilds gives 4, and the pass with nothing changed adds none.
    EXPECT_EQ(vertex->reads, 4);
    EXPECT_EQ(geometry->reads, 4);
}

TEST_F(Renderers, TheShellsQueuesKeepARendererItsOwnerLetGo) {
    const auto vertex = text(vertexSource);
    // Only a weak pointer is kept: the shared pointer from create dies at the end of this
    // statement, so the renderer lives on only through what the shell holds.
    const std::weak_ptr<Renderer> renderer = quietly(
        [&] { return Renderer::create(shell, vertex, text(colorFragment), nullptr, Renderer::Includes{}, camera); });
    EXPECT_FALSE(renderer.expired());

    shell.resizeEventQueue()(ResizeEvent{300, 200});
    EXPECT_EQ(camera->resized, (vec2i{300, 200}));
    vertex->changed = true;
    // The resize and the rebuild both still reach the renderer, showing the queues hold a live
    // one.
    EXPECT_EQ(printedBy(shell.updateQueue()), successReports());

    // The queues were its only owners.
    shell.clearQueues();
    EXPECT_TRUE(renderer.expired());
}

TEST_F(Renderers, ABrokenShaderPrintsItsLogAndDrawsOpaqueRed) {
    const auto target = std::make_shared<RenderTarget>(vec2i{4, 4});
    std::shared_ptr<Renderer> renderer;
    const std::string output = printedBy([&] {
        renderer = Renderer::create(shell, text(vertexSource),
                                    text("#version 330 core\nvoid main() { brokenThing; }\n"), nullptr, {}, camera);
    });
    // The message starts with the failing stage, carries the driver's log naming the bad
    // identifier, ends in a newline and includes no success report.
    const std::string prefix = "Fragment Shader could not be compiled:\n";
    EXPECT_EQ(output.substr(0, prefix.size()), prefix);
    EXPECT_NE(output.find("brokenThing"), std::string::npos);
    EXPECT_EQ(output.back(), '\n');
    EXPECT_EQ(output.find("Successfully"), std::string::npos);
    // The substitute program declares modelViewProjection, so it is listed even though the
    // requested sources failed.
    EXPECT_TRUE(renderer->uniforms().get("modelViewProjection", false).valid());

    renderer->target = target;
    // Stored values and a texture are still accepted, yet the substitute ignores them: the full
    // quad still paints opaque red inside the target.
    renderer->setUniform("color", vec4{0, 1, 0, 1});
    renderer->setTexture("image", Texture{});
    renderer->render(quad());
    expectNear(targetPixel(*target, 2, 2), {255, 0, 0, 255});
}

TEST_F(Renderers, SubstituteSourcesAreTheRedProgram) {
    const std::string_view vertex = Renderer::errorShaderVertex, fragment = Renderer::errorShaderFragment;
    // The lengths fix the exact text, indentation and line breaks included, so any edit to the
    // substitute sources fails here.
    EXPECT_EQ(vertex.size(), 300u);
    EXPECT_EQ(fragment.size(), 163u);
    EXPECT_EQ(vertex.substr(0, 32), "\n            #version 330 core\n\n");
    EXPECT_NE(vertex.find("\n                gl_Position = modelViewProjection * vec4(position, 1);\n"),
              std::string_view::npos);
    EXPECT_NE(fragment.find("\n                color = vec4(1, 0, 0, 1);\n            }\n        "),
              std::string_view::npos);
    EXPECT_EQ(fragment.substr(fragment.size() - 10), "}\n        ");
}

TEST_F(Renderers, IncludesAreRegisteredOnceAndServeLaterRenderers) {
    // Skipped where the context lacks the extension; the opposite case is the next test.
    if (!hasGLExtension("GL_ARB_shading_language_include")) GTEST_SKIP() << "the context lacks shader includes";
    // The include guard keeps the function from being defined twice if the text is pulled in more
    // than once.
    const auto include = text("#ifndef GPU_TEST_HALF\n#define GPU_TEST_HALF\nfloat halfValue() { return 0.5; }\n#endif\n");
    const std::string fragment = "#version 330 core\n#extension GL_ARB_shading_language_include : require\n"
                                 "#include \"/gpuTestHalf.glsl\"\nout vec4 c;\nvoid main() { c = vec4(halfValue()); }\n";
    gltest::Spy<glfw::glfwGetProcAddress> lookups;
    const std::string output = printedBy([&] {
        const auto first = Renderer::create(shell, text(vertexSource), text(fragment), nullptr,
                                            {{"/gpuTestHalf.glsl", include}}, camera);
        // The first renderer, given the include, makes three address lookups; the second, given no
        // includes, makes no more and still compiles against the string registered for the first.
        EXPECT_EQ(lookups.calls(), 3);
        const auto later = Renderer::create(shell, text(vertexSource), text(fragment), nullptr, {}, camera);
        EXPECT_EQ(lookups.calls(), 3);
        // Rebuilding the first renderer gives the third success report, yet the include's text is
        // read only once, at registration.
        first->compileShader();
    });
    EXPECT_EQ(output, successReports(3));
    EXPECT_EQ(include->reads, 1);
}

// Run by the test "gl_without_include", on a context that hides the extension.
TEST_F(Renderers, IncludesWithoutTheExtensionRaiseANamedFailure) {
    if (hasGLExtension("GL_ARB_shading_language_include")) GTEST_SKIP() << "the context offers shader includes";
    gltest::Spy<glNamedStringARB> registrations;
    // Creation must throw: reaching ADD_FAILURE means it did not. The ShaderException handler sits
    // before the Exception one so a shader failure is told apart from the named failure expected
    // here.
    try {
        Renderer::create(shell, text(vertexSource), text(colorFragment), nullptr, {{"/x.glsl", text("")}}, camera);
        ADD_FAILURE();
    } catch (const ShaderException&) {
        ADD_FAILURE() << "not a shader failure";
    } catch (const Exception& e) {
        EXPECT_NE(e.message().find("GL_ARB_shading_language_include"), std::string::npos) << e.message();
    }
    // No named string is registered once the extension is found missing.
    EXPECT_EQ(registrations.calls(), 0);
}

TEST_F(Renderers, TexturesTakeUnitsByPositionWhetherTheirSamplerIsActiveOrNot) {
    const auto renderer = quietly([&] {
        return Renderer::create(shell, text(vertexSource), text(R"(#version 330 core
uniform sampler2D image, other;
out vec4 c;
void main() { c = texture(image, vec2(0.5)) + texture(other, vec2(0.5)); }
)"),
                                nullptr, {}, camera);
    });
    // An image that cannot be read adds nothing.
    EXPECT_THROW(renderer->setTexture("image", dataFile("/nonexistent/image.png")), FileException);
    // The failed image above took no unit, so units follow the order below: ghost, absent from the
    // shader, still takes unit 0, image 1, and other, given twice, takes 2 and then 3.
    std::vector<Texture> textures;
    const char* names[] = {"ghost", "image", "other", "other"};
    for (const char* name : names) {
        // Each texture is a single zeroed pixel; only the unit bindings matter here.
        const std::uint8_t pixel[4] = {};
        textures.push_back(Texture::fromData(pixel, 1, 1, GL_TEXTURE_2D, {}));
        renderer->setTexture(name, textures.back());
    }
    // An empty node list draws nothing, yet the textures are bound and the samplers set, leaving
    // unit 3 active.
    renderer->render(std::span<const std::shared_ptr<SceneNode>>());

    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0 + 3);
    for (GLenum unit = 0; unit < 4; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), GLint(textures[unit].id)) << "unit " << unit;
    }
    const auto sampler = [&](const char* name) {
        GLint unit = -1;
        glGetUniformiv(GLuint(renderer->shader().program), renderer->shader().uniformLocation(name), &unit);
        return unit;
    };
    // image samples unit 1, and other, stored twice, samples the last unit it was given.
    EXPECT_EQ(sampler("image"), 1);
    EXPECT_EQ(sampler("other"), 3);
    for (Texture& texture : textures) texture.dispose();
}

TEST_F(Renderers, UploadsTheSixMatricesThenTheStoredValues) {
    const auto renderer = quietly([&] {
        return Renderer::create(shell, text(R"(#version 330 core
uniform mat4 model, view, projection, modelViewProjection, modelView;
uniform mat3 normalMatrix;
in vec3 position;
void main() {
    gl_Position = (model + view + projection + modelViewProjection + modelView) * vec4(normalMatrix * position, 1);
}
)"),
                                text(colorFragment), nullptr, {}, camera);
    });
    // A frustum lens and a camera moved off the origin make projection and view differ from the
    // identity, so each product below can be told apart.
    camera->lens = frustum(-1, 1, -1, 1, 1, 10);
    camera->recalculateProjection();
    camera->position({0.5f, 0, 5});
    const auto node = std::make_shared<SceneNode>();
    node->mesh = quad();
    node->position({1, 2, 3});
    // Non-uniform scale makes the normal matrix differ from the upper-left of modelView, so
    // uploading one in place of the other is caught.
    node->scale({2, 1, 0.5f});
    const auto bare = std::make_shared<SceneNode>();  // no mesh: skipped
    // Children are not drawn: only the nodes given are.
    for (const auto& parent : {bare, node}) {
        const auto child = std::make_shared<SceneNode>();
        child->mesh = quad();
        parent->addChild(child);
    }

    // The expected matrices come from the same node and camera the renderer reads, taken before
    // rendering.
    const mat4 m = node->model(), v = camera->view(), p = camera->projection();
    gltest::Spy<glDrawElements> draws;
    renderer->render(bare, node);
    EXPECT_EQ(draws.calls(), 1);
    expectMatrix(matrixUniform(*renderer, "model", 4), rowsOf(m, 4));
    expectMatrix(matrixUniform(*renderer, "view", 4), rowsOf(v, 4));
    expectMatrix(matrixUniform(*renderer, "projection", 4), rowsOf(p, 4));
    expectMatrix(matrixUniform(*renderer, "modelViewProjection", 4), rowsOf(p * v * m, 4));
    expectMatrix(matrixUniform(*renderer, "modelView", 4), rowsOf(v * m, 4));
    // The normal matrix is the upper-left 3 × 3 of the inverse transpose of view × model.
    expectMatrix(matrixUniform(*renderer, "normalMatrix", 3), rowsOf(upperLeft(transpose(inverse(v * m))), 3));

    // The mesh form draws with the identity as model.
    renderer->render(node->mesh);
    expectMatrix(matrixUniform(*renderer, "model", 4), rowsOf(mat4{}, 4));
    expectMatrix(matrixUniform(*renderer, "modelView", 4), rowsOf(v, 4));

    // Stored values come after the computed matrices and replace them.
    const mat4 stored = translation({7, 8, 9});
    renderer->setUniform("model", stored);
    // Stored for both a mat4 and a mat3 uniform, so replacement is shown for each size.
    renderer->setUniform("normalMatrix", mat3{});
    renderer->render(node);
    expectMatrix(matrixUniform(*renderer, "model", 4), rowsOf(stored, 4));
    expectMatrix(matrixUniform(*renderer, "normalMatrix", 3), rowsOf(mat3{}, 3));
    // modelView is still built from the node's own model, so a stored model replaces only that
    // uniform, not the input to the other products.
    expectMatrix(matrixUniform(*renderer, "modelView", 4), rowsOf(v * m, 4));
}

TEST_F(Renderers, SwitchFramebuffersOnlyWhenTheRecordChanges) {
    const vec2i window = shell.window().framebufferSize();
    const auto onWindow = colorRenderer({0, 0, 1, 1});

    // The window is recorded: no bind, no viewport, no clear.
    fill({0, 1, 0, 1});
    // The 10 × 10 viewport is a marker: had the render reset the viewport, the check below would
    // fail.
    glViewport(0, 0, 10, 10);
    onWindow->render(std::span<const std::shared_ptr<Mesh>>());
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 10, 10}));
    // Pixel (500, 500) of the window keeps the green fill, so no clear happened.
    expectNear(gltest::readWindowPixels().at(500, 500), {0, 255, 0, 255});

    // The target made last is recorded: drawn into without a clear or a viewport.
    const auto target = std::make_shared<RenderTarget>(vec2i{8, 8});
    // The fill lands in the target made just before, which stays bound.
    fill({0, 1, 0, 1});
    const auto intoTarget = colorRenderer({1, 0, 0, 1}, target);
    // The viewport is still 10 × 10, so the left half of clip space covers pixels 0 to 4 and pixel
    // (7, 7) keeps the green fill, showing no clear.
    intoTarget->render(quad(-1, 0));
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), GLint(target->fbo()));
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 10, 10}));
    expectNear(targetPixel(*target, 7, 7), {0, 255, 0, 255});

    // Back to the window: bound, full viewport, cleared.
    onWindow->render(std::span<const std::shared_ptr<Mesh>>());
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    // Returning to the window binds framebuffer 0, sets the viewport to the window's framebuffer
    // size and clears to the transparent black left as the clear colour.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, window.x, window.y}));
    EXPECT_EQ(RenderTarget::currentTarget(), nullptr);
    expectNear(gltest::readWindowPixels().at(500, 500), {0, 0, 0, 0});

    // And to the target again: its viewport, cleared.
    intoTarget->render(std::span<const std::shared_ptr<Mesh>>());
    // Switching back to the target sets its own 8 × 8 viewport and clears it.
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 8, 8}));
    EXPECT_EQ(RenderTarget::currentTarget(), target.get());
    expectNear(targetPixel(*target, 7, 7), {0, 0, 0, 0});
}

TEST_F(Renderers, ADrawAfterAFailedTargetGoesIntoTheRecordedTarget) {
    const auto target = std::make_shared<RenderTarget>(vec2i{8, 8});
    const auto renderer = colorRenderer({1, 0, 0, 1}, target);
    renderer->render(quad());
    // A zero-width target fails to build; the renderer's next draw must still land in the target
    // recorded before, read back green inside it.
    EXPECT_THROW(RenderTarget({0, 4}), Exception);
    renderer->setUniform("color", vec4{0, 1, 0, 1});
    renderer->render(quad());
    expectNear(targetPixel(*target, 4, 4), {0, 255, 0, 255});
}

TEST_F(Renderers, RenderersSharingATargetAccumulateUntilAnotherIsBound) {
    const auto target = std::make_shared<RenderTarget>(vec2i{8, 8});
    const auto other = std::make_shared<RenderTarget>(vec2i{2, 2});
    const auto left = colorRenderer({1, 0, 0, 1}, target), right = colorRenderer({0, 1, 0, 1}, target);
    const auto elsewhere = colorRenderer({0, 0, 1, 1}, other);
    const auto leftHalf = quad(-1, 0), rightHalf = quad(0, 1);

    // Both renderers share the record, so the second draw adds to the first without a clear: in
    // the 8-wide target, x = 1 lies in the left half and x = 6 in the right.
    left->render(leftHalf);
    right->render(rightHalf);
    expectNear(targetPixel(*target, 1, 4), {255, 0, 0, 255});
    expectNear(targetPixel(*target, 6, 4), {0, 255, 0, 255});

    // Drawing into the other target changes the record, so the next draw into target clears it
    // first and only the left half is painted again.
    elsewhere->render(quad());
    left->render(leftHalf);
    expectNear(targetPixel(*target, 1, 4), {255, 0, 0, 255});
    expectNear(targetPixel(*target, 6, 4), {0, 0, 0, 0});
}

TEST_F(Renderers, BlendModesCombineSourceAndDestination) {
    // Destination opaque blue, source half-transparent red.
    const struct {
        BlendMode mode;
        Rgba expected;
    } cases[] = {
        {BlendMode::none, {255, 0, 0, 128}},
        {BlendMode::alpha, {128, 0, 128, 191}},
        {BlendMode::premultiplied, {255, 0, 128, 128}},
        // Outside the three: blending stays as the premultiplied draw left it.
        {BlendMode(7), {255, 0, 128, 128}},
    };
    // With source (1, 0, 0, 0.5) over (0, 0, 1, 1), alpha gives red 1 × 0.5 and blue 1 × 0.5, both
    // 128, and alpha 0.5 × 0.5 + 1 × 0.5 = 0.75, read as 191; premultiplied adds the source colour
    // unscaled, so red stays 255 and blue is 1 × 0.5 = 128.
    const auto target = std::make_shared<RenderTarget>(vec2i{2, 2});
    const auto renderer = colorRenderer({1, 0, 0, 0.5f}, target);
    const auto mesh = quad();
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The target is bound with a plain GL call so the fill clears it for each case; the record
        // still names it, so the render neither rebinds nor clears.
        glBindFramebuffer(GL_FRAMEBUFFER, target->fbo());
        fill({0, 0, 1, 1});
        renderer->blendMode = c.mode;
        renderer->render(mesh);
        expectNear(targetPixel(*target, 1, 1), c.expected);
    }
    // Blending is switched off so the next test does not start with the last mode's state.
    glDisable(GL_BLEND);
}
