// Mesh: one vertex buffer of interleaved float attributes, an optional buffer of
// 16-bit indices and a primitive mode, drawn with any program; attribute
// locations are matched by name and cached per program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarnveld/buffer.hpp"
#include "tarnveld/shader.hpp"

namespace tarnveld {

// One vertex attribute of a mesh: its name in the shaders and its number of float
// components per vertex.
struct MeshAttr {
    std::string name;
    // -1 is unset.
    std::int32_t size = -1;

    bool valid() const { return !name.empty() && size != -1; }
};

class Mesh {
public:
    // Uploads the vertices (GL_ARRAY_BUFFER, GL_STATIC_DRAW; left bound) and, when
    // there are any, the indices (GL_ELEMENT_ARRAY_BUFFER into the bound vertex
    // array object). The count is the number of indices, or else the number of
    // whole vertices; a layout whose sizes total zero or less has no vertices.
    Mesh(std::vector<float> vertices, std::vector<std::uint16_t> indices, std::uint32_t mode,
         std::vector<MeshAttr> attrs);
    // Releases nothing: the buffers live until the context ends.
    virtual ~Mesh() = default;

    // Makes the mesh current for drawing with the program: looks the attribute
    // locations up again only when the program differs from the last one, binds
    // the index buffer (0 without indices) and points the attributes into the
    // vertex buffer.
    virtual void use(const Shader& shader);
    // Draws the whole mesh with glDrawElements (16-bit indices from offset 0) or
    // glDrawArrays; binds nothing, so use must come first.
    virtual void render();

    std::uint32_t mode() const { return mode_; }
    Buffer vbo() const { return vbo_; }
    // Id 0 when the mesh has no indices.
    Buffer ibo() const { return ibo_; }
    // The program whose locations attributes() holds; 0 before the first use.
    std::int32_t lastProgram() const { return lastProgram_; }
    // One GL_FLOAT entry per MeshAttr, in order, located for lastProgram().
    const std::vector<Attribute>& attributes() const { return attributes_; }
    std::uint32_t count() const { return count_; }

private:
    std::uint32_t mode_;
    Buffer vbo_;
    Buffer ibo_;
    std::int32_t lastProgram_ = 0;
    std::vector<Attribute> attributes_;
    std::uint32_t count_ = 0;
};

}  // namespace tarnveld
