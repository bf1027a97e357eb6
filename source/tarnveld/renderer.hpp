// Drawing: RenderTarget, an off-screen framebuffer with colour and depth
// textures, and the per-thread record of the framebuffer bound last; BlendMode.
#pragma once

#include <cstdint>

#include "tarnveld/linalg.hpp"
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
    // incomplete, leaving it bound and the record as it was.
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

}  // namespace tarnveld
