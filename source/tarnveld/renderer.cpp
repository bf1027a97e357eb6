#include "tarnveld/renderer.hpp"

#include "tarnveld/error.hpp"
#include "tarnveld/gl.hpp"

namespace tarnveld {

// ---- render targets ----------------------------------------------------------

thread_local const RenderTarget* RenderTarget::currentTarget_ = nullptr;

namespace {

const TextureParameters attachmentParameters = {
    {GL_TEXTURE_MIN_FILTER, GL_LINEAR},
    {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
};

// A texture of the given size and format attached to the bound framebuffer.
Texture attachTexture(vec2i size, GLint internalFormat, GLenum format, GLenum attachment) {
    const Texture texture = Texture::empty(GL_TEXTURE_2D, attachmentParameters);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size.x, size.y, 0, format, GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture.id, 0);
    return texture;
}

}  // namespace

RenderTarget::RenderTarget(vec2i size) : size_(size) { generateFrameBufferObject(); }

RenderTarget::~RenderTarget() {
    glDeleteFramebuffers(1, &fbo_);
    colorTex_.dispose();
    depthTex_.dispose();
    if (currentTarget_ == this) currentTarget_ = nullptr;
}

void RenderTarget::generateFrameBufferObject() {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    colorTex_ = attachTexture(size_, GL_RGBA, GL_RGBA, GL_COLOR_ATTACHMENT0);
    depthTex_ = attachTexture(size_, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_DEPTH_ATTACHMENT);
    const GLenum drawBuffers[] = {GL_COLOR_ATTACHMENT0};
    glDrawBuffers(1, drawBuffers);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw Exception("Error creating framebuffer");
    currentTarget_ = this;
}

void RenderTarget::bind() {
    if (currentTarget_ != this) switchTo(fbo_, size_, this);
}

void RenderTarget::bindWindow(vec2i framebufferSize) { switchTo(0, framebufferSize, nullptr); }

void RenderTarget::switchTo(std::uint32_t framebuffer, vec2i size, const RenderTarget* target) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, size.x, size.y);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    currentTarget_ = target;
}

}  // namespace tarnveld
