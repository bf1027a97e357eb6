// Drawing: RenderTarget, an off-screen framebuffer with colour and depth
// textures, and the per-thread record of the framebuffer bound last; BlendMode;
// and Renderer, one shader program drawing scene nodes or meshes through a
// camera into a target or the window, with its textures and stored uniforms.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarnveld/linalg.hpp"
#include "tarnveld/shader.hpp"
#include "tarnveld/source.hpp"
#include "tarnveld/texture.hpp"

namespace tarnveld {

// An off-screen framebuffer of fixed size whose colour (GL_RGBA) and depth
// (GL_DEPTH_COMPONENT24) attachments are linearly filtered 2D textures. The
// target owns the framebuffer and both textures.
class RenderTarget {
public:
    // Stores the size and makes the framebuffer; on return it is complete, bound
    // and recorded as current, with undefined contents and the viewport unchanged.
    explicit RenderTarget(vec2i size);
    // Deletes the framebuffer, then the colour and the depth texture. A target
    // destroyed while recorded leaves the record naming the window, to which
    // OpenGL reverts the binding of a deleted framebuffer.
    virtual ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Generates and binds the framebuffer, attaches the two textures (made with
    // Texture::empty, so texture unit 0 is left active) and draws into
    // GL_COLOR_ATTACHMENT0. Raises "Error creating framebuffer" when it is
    // incomplete, after deleting the framebuffer and both textures and binding
    // the framebuffer the record names again; the record is left as it was.
    virtual void generateFrameBufferObject();
    // Unless this target is the recorded one: binds it, sets the viewport to its
    // size, clears colour and depth and records it. Otherwise makes no call, so
    // consecutive draws into one target accumulate.
    virtual void bind();
    virtual Texture colorTex() const { return colorTex_; }
    virtual Texture depthTex() const { return depthTex_; }

    vec2i size() const { return size_; }
    std::uint32_t fbo() const { return fbo_; }

    // The target this thread bound last, or null for the window (framebuffer 0).
    static const RenderTarget* currentTarget() { return currentTarget_; }
    // Switches from the recorded target to the window: binds framebuffer 0, sets
    // the viewport to the framebuffer size, clears colour and depth and records
    // the window.
    static void bindWindow(vec2i framebufferSize);

private:
    // Deletes the framebuffer, then the colour and the depth texture, and forgets
    // their names.
    void release();
    // Binds a framebuffer, sets the viewport, clears colour and depth and records
    // the target (null for the window).
    static void switchTo(std::uint32_t framebuffer, vec2i size, const RenderTarget* target);

    vec2i size_;
    std::uint32_t fbo_ = 0;
    Texture colorTex_;
    Texture depthTex_;

    static thread_local const RenderTarget* currentTarget_;
};

// How a renderer blends what it draws into its framebuffer.
enum class BlendMode : std::int32_t {
    // Blending off.
    none = 0,
    // colour = source × source alpha + destination × (1 − source alpha), alpha alike.
    alpha = 1,
    // colour = source + destination × (1 − source alpha); alpha = source alpha.
    premultiplied = 2,
};

class Camera;
class Mesh;
class SceneNode;
class Shell;

using TextSource = Source<std::string>;
using DataSource = Source<std::vector<std::uint8_t>>;

// One shader program, built from text sources and include files, drawing through
// one camera into its target or the window. A renderer subscribes to its shell
// when it is made: its camera follows framebuffer resizes, and every update tick
// rebuilds the program when a source reports a change. Those handlers share its
// ownership, so the shell's queues keep it alive as long as they hold them. It
// releases no OpenGL object when destroyed.
class Renderer {
public:
    // Include names as written in the shaders' include directives ("/noise3D.glsl").
    using Includes = std::unordered_map<std::string, std::shared_ptr<TextSource>>;
    template <UniformValue T>
    using UniformMap = std::unordered_map<std::string, T>;

    // Registers the includes (when there are any), builds the program from the
    // sources (geometry may be null), resizes the camera to the window's
    // framebuffer, then appends the resize and the update handler to the shell.
    static std::shared_ptr<Renderer> create(Shell& shell, std::shared_ptr<TextSource> vertex,
                                            std::shared_ptr<TextSource> fragment,
                                            std::shared_ptr<TextSource> geometry, Includes includes,
                                            std::shared_ptr<Camera> camera);
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Sets OpenGL blending from blendMode; leaves it as it was for a value outside
    // the three modes.
    virtual void enableBlendMode();
    // Rebuilds the program when the vertex, the fragment or the geometry source,
    // asked in that order, reports a change.
    virtual void update();
    // Disposes of the program, reads the sources anew and builds a new program,
    // printing "Successfully recompiled shader" (writeOutputLine: flushed at
    // once). When that raises a ShaderException its message is printed instead
    // and the opaque red substitute takes the program's place. Lists the new
    // program's uniforms.
    virtual void compileShader();
    // Stores the sources (geometry may be null), then compileShader().
    virtual void setShader(std::shared_ptr<TextSource> vertex, std::shared_ptr<TextSource> fragment,
                           std::shared_ptr<TextSource> geometry);
    // Decodes the image with loadTexture and adds it; nothing is added when that
    // fails.
    virtual void setTexture(const std::string& name, const std::shared_ptr<DataSource>& image);
    // Adds a texture for the sampler of that name: the k-th texture added is bound
    // to texture unit k at every draw. A name added twice takes two units.
    virtual void setTexture(const std::string& name, Texture texture);
    virtual std::shared_ptr<Camera> camera() const { return camera_; }

    // Stores a value to upload under that name at every draw, after the matrices,
    // replacing an earlier value of the same type and name.
    template <UniformValue T>
    void setUniform(const std::string& name, const T& value) {
        mapOf<T>(*this)[name] = value;
    }

    // Assigns every entry to the current program's uniform of that name; names the
    // program does not use are skipped.
    template <UniformValue T>
    void assignUniforms(const UniformMap<T>& map) {
        for (const auto& [name, value] : map) uniforms_[name] = value;
    }

    // Draws the nodes (not their children) in order; a node without a mesh is
    // skipped. Switches the framebuffer when needed (a switch clears), sets the
    // blending, the program and the texture units, then for each node uploads
    // "model", "view", "projection", "modelViewProjection", "modelView" and
    // "normalMatrix" (those the program uses) and the stored values, and draws the
    // mesh. Leaves the program in use, the last texture unit active and the chosen
    // framebuffer bound.
    void render(std::span<const std::shared_ptr<SceneNode>> nodes);
    template <typename... Nodes>
        requires(sizeof...(Nodes) > 0 && (std::convertible_to<Nodes, std::shared_ptr<SceneNode>> && ...))
    void render(const Nodes&... nodes) {
        const std::shared_ptr<SceneNode> list[] = {nodes...};
        render(std::span<const std::shared_ptr<SceneNode>>(list));
    }
    // The same with the identity as every mesh's model matrix.
    void render(std::span<const std::shared_ptr<Mesh>> meshes);
    template <typename... Meshes>
        requires(sizeof...(Meshes) > 0 && (std::convertible_to<Meshes, std::shared_ptr<Mesh>> && ...))
    void render(const Meshes&... meshes) {
        const std::shared_ptr<Mesh> list[] = {meshes...};
        render(std::span<const std::shared_ptr<Mesh>>(list));
    }

    // Looks up the entry points of GL_ARB_shading_language_include through
    // glfwGetProcAddress and keeps them; registers nothing.
    void loadArbShadingLanguageInclude();
    // Registers every include with glNamedStringARB, read anew. Raises a failure
    // naming GL_ARB_shading_language_include when the context lacks it.
    void loadShaderIncludes();

    // The sources of the substitute program: opaque red placed by
    // "modelViewProjection" alone.
    static const std::string_view errorShaderVertex;
    static const std::string_view errorShaderFragment;

    // Applied at every draw.
    BlendMode blendMode = BlendMode::none;
    // Drawn into when set; null draws into the window.
    std::shared_ptr<RenderTarget> target;

    const Shader& shader() const { return shader_; }
    const Uniforms& uniforms() const { return uniforms_; }
    // The values stored with setUniform for type T.
    template <UniformValue T>
    const UniformMap<T>& storedUniforms() const {
        return mapOf<T>(*this);
    }

protected:
    // Everything create does before it subscribes the renderer.
    Renderer(Shell& shell, std::shared_ptr<TextSource> vertex, std::shared_ptr<TextSource> fragment,
             std::shared_ptr<TextSource> geometry, Includes includes, std::shared_ptr<Camera> camera);
    // Appends the resize handler, then the update handler, to the renderer's
    // shell; both hold a share of the renderer.
    static void subscribe(const std::shared_ptr<Renderer>& renderer);

private:
    // The map of stored values of type T, of a const or non-const renderer.
    template <UniformValue T, class Self>
    static auto& mapOf(Self& self);

    // Steps run once per draw: framebuffer, blending, program and texture units.
    void beginDraw();
    // Uploads the matrices of one model and the stored values, then draws the mesh.
    void draw(const mat4& model, Mesh& mesh);

    Shell& shell_;
    std::shared_ptr<TextSource> vertexSource_;
    std::shared_ptr<TextSource> fragmentSource_;
    std::shared_ptr<TextSource> geometrySource_;
    Includes includes_;
    Shader shader_;
    Uniforms uniforms_;
    std::shared_ptr<Camera> camera_;
    std::vector<std::string> textureNames_;
    std::vector<Texture> textures_;
    UniformMap<std::int32_t> intUniforms_;
    UniformMap<float> floatUniforms_;
    UniformMap<vec2> vec2Uniforms_;
    UniformMap<vec3> vec3Uniforms_;
    UniformMap<vec4> vec4Uniforms_;
    UniformMap<mat3> mat3Uniforms_;
    UniformMap<mat4> mat4Uniforms_;
};

template <UniformValue T, class Self>
auto& Renderer::mapOf(Self& self) {
    if constexpr (std::same_as<T, std::int32_t>) return self.intUniforms_;
    else if constexpr (std::same_as<T, float>) return self.floatUniforms_;
    else if constexpr (std::same_as<T, vec2>) return self.vec2Uniforms_;
    else if constexpr (std::same_as<T, vec3>) return self.vec3Uniforms_;
    else if constexpr (std::same_as<T, vec4>) return self.vec4Uniforms_;
    else if constexpr (std::same_as<T, mat3>) return self.mat3Uniforms_;
    else return self.mat4Uniforms_;
}

}  // namespace tarnveld
