// Buffer: a value handle on one OpenGL buffer object, with the operations that
// make, fill, bind and delete it and point vertex attributes into it. Every
// operation needs a bound vertex array object and a current context.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>

#include "tarnveld/shader.hpp"

namespace tarnveld {

// Copies name the same buffer object; none owns it, and only dispose deletes it.
struct Buffer {
    // The OpenGL buffer name; 0 is none.
    std::uint32_t id = 0;

    // A new buffer holding a copy of the data (4 bytes per float, 2 per index),
    // left bound to target: glGenBuffers, glBindBuffer, glBufferData.
    static Buffer create(std::span<const float> data, std::uint32_t target, std::uint32_t usage);
    static Buffer create(std::span<const std::uint16_t> data, std::uint32_t target, std::uint32_t usage);
    // A newly generated name without binding or storage.
    static Buffer empty();

    bool valid() const { return id != 0; }
    // glDeleteBuffers on id; the id is kept, so valid stays true.
    void dispose();
    // glBindBuffer(target, id).
    void bind(std::uint32_t target) const;
    // glBufferData on whatever buffer is bound to target: bind this one first.
    void replaceContents(std::span<const float> data, std::uint32_t target, std::uint32_t usage) const;

    // Points the current program's active attributes into this buffer; raises
    // "No shader is currently in use" without a current program.
    void use() const;
    // Binds this buffer to GL_ARRAY_BUFFER and, for each attribute in order with a
    // location other than -1, enables its array and sets its pointer
    // (glVertexAttribPointer, unnormalised) at its offset within the interleaved
    // vertex. Every attribute takes its place in the vertex, used or not; no array
    // is disabled.
    void use(std::span<const Attribute> attributes) const;
    template <std::same_as<Attribute>... Rest>
    void use(const Attribute& first, const Rest&... rest) const {
        const Attribute attributes[] = {first, rest...};
        use(std::span<const Attribute>(attributes));
    }

    // glDrawArrays(mode, first, count); binds nothing.
    void render(std::uint32_t mode, std::int32_t first, std::int32_t count) const;
};

}  // namespace tarnveld
