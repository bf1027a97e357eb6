/*
 * Creates OpenGL buffer objects, uploads data into them, binds and deletes them, points vertex
 * attributes into them and issues draws from them. Both create overloads share one template that
 * generates a name, binds it and uploads, so the new buffer stays bound to the given target. use
 * walks an interleaved vertex layout from start to end, and render draws from whatever arrays are
 * set up when it is called.
 */
#include "tarnveld/buffer.hpp"

#include "tarnveld/gl.hpp"

namespace tarnveld {

namespace {

template <typename Element>
Buffer createBuffer(std::span<const Element> data, std::uint32_t target, std::uint32_t usage) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    // The size is in bytes, not elements: six floats upload 24 bytes, and six indices upload 12.
    glBufferData(target, GLsizeiptr(data.size_bytes()), data.data(), usage);
    return Buffer{name};
}

}  // namespace

Buffer Buffer::create(std::span<const float> data, std::uint32_t target, std::uint32_t usage) {
    return createBuffer(data, target, usage);
}

Buffer Buffer::create(std::span<const std::uint16_t> data, std::uint32_t target, std::uint32_t usage) {
    return createBuffer(data, target, usage);
}

Buffer Buffer::empty() {
    GLuint name = 0;
    glGenBuffers(1, &name);
    return Buffer{name};
}

void Buffer::dispose() { glDeleteBuffers(1, &id); }

void Buffer::bind(std::uint32_t target) const { glBindBuffer(target, id); }

void Buffer::replaceContents(std::span<const float> data, std::uint32_t target, std::uint32_t usage) const {
    glBufferData(target, GLsizeiptr(data.size_bytes()), data.data(), usage);
}

void Buffer::use() const { use(Shader::current().attributes()); }

void Buffer::use(std::span<const Attribute> attributes) const {
    glBindBuffer(GL_ARRAY_BUFFER, id);
    // One stride covers the whole interleaved vertex, so every attribute steps by the same amount
    // from one vertex to the next.
    const GLsizei vertexStride = stride(attributes);
    // A byte offset into the bound GL_ARRAY_BUFFER, passed as a pointer, as glVertexAttribPointer
    // expects.
    std::intptr_t offset = 0;
    for (const Attribute& attribute : attributes) {
        if (attribute.location != -1) {
            glEnableVertexAttribArray(GLuint(attribute.location));
            glVertexAttribPointer(GLuint(attribute.location), attribute.size, attribute.type, GL_FALSE,
                                  vertexStride, reinterpret_cast<const void*>(offset));
        }
        // Advanced even for location -1, so the attributes after an unused one keep their places
        // in the vertex.
        offset += attribute.stride();
    }
}

void Buffer::render(std::uint32_t mode, std::int32_t first, std::int32_t count) const {
    glDrawArrays(mode, first, count);
}

}  // namespace tarnveld
