/*
 * Wraps OpenGL texture calls. Every maker goes through empty, which leaves the new texture bound
 * on unit 0, so the glTexImage2D that follows gives storage to that texture.
 */
#include "tarnveld/texture.hpp"

#include "tarnveld/gl.hpp"

namespace tarnveld {

Texture Texture::empty(std::uint32_t target, const TextureParameters& parameters) {
    Texture texture;
    glGenTextures(1, &texture.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, texture.id);
    for (const auto& [name, value] : parameters) glTexParameteri(target, name, GLint(value));
    return texture;
}

Texture Texture::fromData(std::span<const std::uint8_t> data, std::int32_t width, std::int32_t height,
                          std::uint32_t target, const TextureParameters& parameters) {
    return fromData(data.data(), width, height, target, parameters);
}

Texture Texture::fromData(const std::uint8_t* data, std::int32_t width, std::int32_t height, std::uint32_t target,
                          const TextureParameters& parameters) {
    const Texture texture = empty(target, parameters);
    // Pixels are read as blue, green, red, alpha bytes and stored as RGBA8.
    glTexImage2D(target, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
    return texture;
}

Texture Texture::blank(vec2i size, std::uint32_t target, std::uint32_t internalFormat, std::uint32_t format,
                       const TextureParameters& parameters) {
    const Texture texture = empty(target, parameters);
    // A null pointer allocates storage without uploading anything.
    glTexImage2D(target, 0, GLint(internalFormat), size.x, size.y, 0, format, GL_UNSIGNED_BYTE, nullptr);
    return texture;
}

void Texture::dispose() { glDeleteTextures(1, &id); }

void Texture::use(std::int32_t unit, std::uint32_t target) const {
    // unit is an offset from GL_TEXTURE0: unit 3 activates GL_TEXTURE3, and that unit stays active
    // afterwards.
    glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    glBindTexture(target, id);
}

}  // namespace tarnveld
