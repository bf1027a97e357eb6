/*
 * Implements render targets and the renderer. A RenderTarget builds a framebuffer with a colour
 * and a depth texture. It keeps a per-thread pointer to the target bound last, so bind() and
 * bindWindow() switch, set the viewport and clear only when the destination changes. A Renderer is
 * made through create(), which registers include files, compiles the program from text sources,
 * sizes the camera and then subscribes to the shell's resize and update queues. Each render call
 * runs beginDraw once (framebuffer, blending, program, texture units), then draw for every mesh,
 * uploading camera matrices and stored uniforms before the mesh draws.
 */
#include "tarnveld/renderer.hpp"

#include <algorithm>
#include <optional>

#include "tarnveld/actor.hpp"
#include "tarnveld/camera.hpp"
#include "tarnveld/error.hpp"
#include "tarnveld/gl.hpp"
#include "tarnveld/glfw.hpp"
#include "tarnveld/img.hpp"
#include "tarnveld/mesh.hpp"
#include "tarnveld/shell.hpp"

namespace tarnveld {

// ---- render targets ----------------------------------------------------------

thread_local const RenderTarget* RenderTarget::currentTarget_ = nullptr;

namespace {

// These parameters are passed to Texture::empty for both attachments. A linear minifying filter
// matters here: OpenGL's default minifying filter samples mipmaps, and these textures have only
// level 0.
const TextureParameters attachmentParameters = {
    {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
};

// A texture of the given size and format attached to the bound framebuffer.
Texture attachTexture(vec2i size, GLint internalFormat, GLenum format, GLenum attachment) {
    const Texture texture = Texture::empty(GL_TEXTURE_2D, attachmentParameters);
    // Allocates storage only. The null data pointer leaves the contents undefined, so the transfer
    // format and type describe no data that is actually read.
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size.x, size.y, 0, format, GL_UNSIGNED_BYTE, nullptr);
    // Attaches level 0 to whichever framebuffer is bound at the moment of the call, so the caller
    // must bind its framebuffer first.
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture.id, 0);
    return texture;
}

// The context's entry point of that name through GLFW; null when the library
// lacks glfwGetProcAddress.
GLFWglproc procAddress(const char* name) {
    return glfw::glfwGetProcAddress ? glfw::glfwGetProcAddress(name) : nullptr;
}

}  // namespace

// size_ is initialised before generateFrameBufferObject runs, which reads it for both attachments.
RenderTarget::RenderTarget(vec2i size) : size_(size) { generateFrameBufferObject(); }

RenderTarget::~RenderTarget() {
    release();
    // Clearing the record keeps it from dangling. Otherwise beginDraw would see a non-null current
    // target, and a new target built at the same address would skip its switch in bind().
    if (currentTarget_ == this) currentTarget_ = nullptr;
}

void RenderTarget::generateFrameBufferObject() {
    // Noted before the new framebuffer is bound, so a failure can rebind exactly what the record
    // believes is bound.
    const std::uint32_t recorded = currentTarget_ ? currentTarget_->fbo_ : 0;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    // Both textures are made at size_, and both attach to fbo_ because it is still bound from the
    // previous line.
    colorTex_ = attachTexture(size_, GL_RGBA, GL_RGBA, GL_COLOR_ATTACHMENT0);
    depthTex_ = attachTexture(size_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_DEPTH_ATTACHMENT);
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    // Routes fragment output 0 to the colour texture.
    glDrawBuffers(1, drawBuffers);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Nothing of the failed framebuffer stays: later draws go where the
        // record says, and no name is left for the destructor to delete twice.
        release();
        glBindFramebuffer(GL_FRAMEBUFFER, recorded);
        throw Exception("Error creating framebuffer");
    }
    // The new framebuffer stays bound, so the record must name it for bind() and beginDraw to stay
    // in step with OpenGL.
    currentTarget_ = this;
}

void RenderTarget::release() {
    // OpenGL ignores the name 0, so this call does nothing for a framebuffer already released.
    glDeleteFramebuffers(1, &fbo_);
    colorTex_.dispose();
    depthTex_.dispose();
    fbo_ = 0;
    colorTex_ = depthTex_ = Texture();
}

void RenderTarget::bind() {
    // Compares against the record instead of querying OpenGL, so it is correct only while the
    // record matches the real binding.
    if (currentTarget_ != this) switchTo(fbo_, size_, this);
}

void RenderTarget::bindWindow(vec2i framebufferSize) { switchTo(0, framebufferSize, nullptr); }

void RenderTarget::switchTo(std::uint32_t framebuffer, vec2i size, const RenderTarget* target) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    // Every switch clears the buffers. Alternating between two targets therefore erases each one
    // again at its next bind.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    currentTarget_ = target;
}

// ---- renderer ----------------------------------------------------------------

const std::string_view Renderer::errorShaderVertex = R"(
            #version 330 core

            uniform mat4 modelViewProjection;

            in vec3 position;
            in vec3 normal;
            in vec2 texCoords;

            void main()
            {
                gl_Position = modelViewProjection * vec4(position, 1);
            }
        )";

const std::string_view Renderer::errorShaderFragment = R"(
            #version 330 core

            out vec4 color;

            void main()
            {
                color = vec4(1, 0, 0, 1);
            }
        )";

// Includes are registered before setShader because it compiles at once, and include directives
// resolve only against named strings already registered.
Renderer::Renderer(Shell& shell, std::shared_ptr<TextSource> vertex, std::shared_ptr<TextSource> fragment,
                   std::shared_ptr<TextSource> geometry, Includes includes, std::shared_ptr<Camera> camera)
    : shell_(shell), includes_(std::move(includes)) {
    if (!includes_.empty()) loadShaderIncludes();
    setShader(std::move(vertex), std::move(fragment), std::move(geometry));
    camera_ = std::move(camera);
    // The camera starts at the window's current framebuffer size; later sizes arrive through the
    // resize handler that subscribe adds.
    camera_->resize(shell_.window().framebufferSize());
}

std::shared_ptr<Renderer> Renderer::create(Shell& shell, std::shared_ptr<TextSource> vertex,
                                           std::shared_ptr<TextSource> fragment, std::shared_ptr<TextSource> geometry,
                                           Includes includes, std::shared_ptr<Camera> camera) {
    // Uses new rather than make_shared because the constructor is protected.
    const std::shared_ptr<Renderer> renderer(new Renderer(shell, std::move(vertex), std::move(fragment),
                                                          std::move(geometry), std::move(includes),
                                                          std::move(camera)));
    // Subscribing needs a shared_ptr to copy into the handlers, which the constructor cannot have.
    subscribe(renderer);
    return renderer;
}

void Renderer::subscribe(const std::shared_ptr<Renderer>& renderer) {
    renderer->shell_.resizeEventQueue() += [renderer](ResizeEvent event) { renderer->camera_->resize(event.size()); };
    renderer->shell_.updateQueue() += [renderer] { renderer->update(); };
}

void Renderer::enableBlendMode() {
    switch (blendMode) {
    case BlendMode::none:
        glDisable(GL_BLEND);
        break;
    case BlendMode::alpha:
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBlendEquation(GL_FUNC_ADD);
        break;
    case BlendMode::premultiplied:
        glEnable(GL_BLEND);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        break;
    }
}

void Renderer::update() {
    // Only the geometry source may be null. The check stops at the first source that reports a
    // change.
    if (vertexSource_->didChange() || fragmentSource_->didChange() ||
        (geometrySource_ && geometrySource_->didChange()))
        compileShader();
}

void Renderer::compileShader() {
    if (shader_.valid()) shader_.dispose();
    const std::string vertex = vertexSource_->read();
    const std::string fragment = fragmentSource_->read();
    const std::optional<std::string> geometry =
        geometrySource_ ? std::optional(geometrySource_->read()) : std::nullopt;
    try {
        shader_ = geometry ? Shader::create(vertex, fragment, *geometry) : Shader::create(vertex, fragment);
        writeOutputLine("Successfully recompiled shader");
    } catch (const ShaderException& failure) {
        writeOutputLine(failure.message());
        // The substitute uses only modelViewProjection. The mesh still appears, solid red, and the
        // other uniform assignments in draw are skipped for it.
        shader_ = Shader::create(errorShaderVertex, errorShaderFragment);
    }
    // The uniform list must be rebuilt after every compile, because locations belong to one
    // program and draw writes through uniforms_.
    uniforms_ = Uniforms::create(shader_);
}

void Renderer::setShader(std::shared_ptr<TextSource> vertex, std::shared_ptr<TextSource> fragment,
                         std::shared_ptr<TextSource> geometry) {
    vertexSource_ = std::move(vertex);
    fragmentSource_ = std::move(fragment);
    geometrySource_ = std::move(geometry);
    compileShader();
}

void Renderer::setTexture(const std::string& name, const std::shared_ptr<DataSource>& image) {
    setTexture(name, loadTexture(*image));
}

void Renderer::setTexture(const std::string& name, Texture texture) {
    // Names and textures are kept in parallel vectors, and an entry's index in both is its texture
    // unit.
    textureNames_.push_back(name);
    textures_.push_back(texture);
}

void Renderer::render(std::span<const std::shared_ptr<SceneNode>> nodes) {
    beginDraw();
    for (const auto& node : nodes)
        if (node->mesh) draw(node->model(), *node->mesh);
}

void Renderer::render(std::span<const std::shared_ptr<Mesh>> meshes) {
    beginDraw();
    for (const auto& mesh : meshes) draw(mat4::identity(), *mesh);
}

void Renderer::beginDraw() {
    // There are three cases. A set target is bound, clearing only on a switch. With no target
    // while a target is recorded, drawing switches to the window. With no target while the window
    // is recorded, no framebuffer call is made, so window draws accumulate.
    if (target)
        target->bind();
    else if (RenderTarget::currentTarget())
        RenderTarget::bindWindow(shell_.window().framebufferSize());
    enableBlendMode();
    shader_.use();
    // setTexture grows both vectors together, so the minimum is their common length.
    const std::size_t units = std::min(textureNames_.size(), textures_.size());
    for (std::size_t k = 0; k < units; ++k) {
        // For example, with "albedo" added before "noise", unit 0 holds the first texture and
        // sampler "albedo" is set to 0; unit 1 and "noise" get 1.
        textures_[k].use(std::int32_t(k), GL_TEXTURE_2D);
        uniforms_[textureNames_[k]] = std::int32_t(k);
    }
}

void Renderer::draw(const mat4& model, Mesh& mesh) {
    // View and projection are asked of the camera anew for every mesh.
    const mat4 view = camera_->view();
    const mat4 projection = camera_->projection();
    const mat4 modelView = view * model;
    uniforms_["model"] = model;
    uniforms_["view"] = view;
    uniforms_["projection"] = projection;
    uniforms_["modelViewProjection"] = projection * modelView;
    uniforms_["modelView"] = modelView;
    // The inverse transpose of modelView, cut to its upper-left 3×3, keeps normals perpendicular
    // to surfaces under non-uniform scaling.
    uniforms_["normalMatrix"] = upperLeft(transpose(inverse(modelView)));
    // Stored values are assigned after the matrices, so a stored mat4 named "view" overrides the
    // camera's view for this draw.
    assignUniforms(intUniforms_);
    assignUniforms(floatUniforms_);
    assignUniforms(vec2Uniforms_);
    assignUniforms(vec3Uniforms_);
    assignUniforms(vec4Uniforms_);
    assignUniforms(mat3Uniforms_);
    assignUniforms(mat4Uniforms_);
    // The mesh is bound to the program only after every uniform is set.
    mesh.use(shader_);
    mesh.render();
}

void Renderer::loadArbShadingLanguageInclude() {
    // Each pointer is null when glfwGetProcAddress is missing or the context has no such entry
    // point.
    glNamedStringARB = reinterpret_cast<PFNGLNAMEDSTRINGARBPROC>(procAddress("glNamedStringARB"));
    glGetNamedStringARB = reinterpret_cast<PFNGLGETNAMEDSTRINGARBPROC>(procAddress("glGetNamedStringARB"));
    glCompileShaderIncludeARB =
        reinterpret_cast<PFNGLCOMPILESHADERINCLUDEARBPROC>(procAddress("glCompileShaderIncludeARB"));
}

void Renderer::loadShaderIncludes() {
    static constexpr std::string_view extension = "GL_ARB_shading_language_include";
    loadArbShadingLanguageInclude();
    // Both are checked: the extension may be listed while the pointer still failed to resolve.
    if (!hasGLExtension(extension) || !glNamedStringARB)
        throw Exception("Shader include files need the OpenGL extension " + std::string(extension) +
                        ", which this context does not offer");
    for (const auto& [name, source] : includes_) {
        const std::string text = source->read();
        // Lengths are passed explicitly, so neither the name nor the text needs a terminating NUL.
        glNamedStringARB(GL_SHADER_INCLUDE_ARB, GLint(name.size()), name.data(), GLint(text.size()), text.data());
    }
}

}  // namespace tarnveld
