// Texture: a value handle on one OpenGL texture, with makers that generate it,
// apply its parameters and give it storage, and the operations that bind it to a
// texture unit and delete it.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

#include "tarnveld/linalg.hpp"

namespace tarnveld {

// Texture parameter names to values, each applied once with glTexParameteri.
using TextureParameters = std::unordered_map<std::uint32_t, std::uint32_t>;

// Copies name the same texture; none owns it, and only dispose deletes it.
struct Texture {
    // The OpenGL texture name; 0 is none.
    std::uint32_t id = 0;

    // Generates a texture, binds it to target on texture unit 0 (left active) and
    // applies the parameters; gives it no storage. Other units are untouched.
    static Texture empty(std::uint32_t target, const TextureParameters& parameters);
    // empty, then GL_RGBA8 storage filled from height tightly packed rows of width
    // pixels in memory order blue, green, red, alpha, the first row at t = 0. The
    // data's length is not compared with the size.
    static Texture fromData(std::span<const std::uint8_t> data, std::int32_t width, std::int32_t height,
                            std::uint32_t target, const TextureParameters& parameters);
    static Texture fromData(const std::uint8_t* data, std::int32_t width, std::int32_t height,
                            std::uint32_t target, const TextureParameters& parameters);
    // empty, then storage of the size with undefined contents.
    static Texture blank(vec2i size, std::uint32_t target, std::uint32_t internalFormat, std::uint32_t format,
                         const TextureParameters& parameters);

    // glDeleteTextures on id; the id is kept.
    void dispose();
    // Activates GL_TEXTURE0 + unit and binds the texture to target there.
    void use(std::int32_t unit, std::uint32_t target) const;
};

}  // namespace tarnveld
