/*
 * Holds a vertex buffer, an optional 16-bit index buffer and the attribute layout. use binds them
 * for a shader, caching attribute locations per program, and render then draws them.
 */
#include "tarnveld/mesh.hpp"

#include "tarnveld/gl.hpp"

namespace tarnveld {

Mesh::Mesh(std::vector<float> vertices, std::vector<std::uint16_t> indices, std::uint32_t mode,
           std::vector<MeshAttr> attrs)
    : mode_(mode), vbo_(Buffer::create(vertices, GL_ARRAY_BUFFER, GL_STATIC_DRAW)) {
    std::int64_t components = 0;
    for (MeshAttr& attr : attrs) {
        attributes_.push_back({std::move(attr.name), -1, GL_FLOAT, attr.size});
        components += attr.size;
    }
    if (!indices.empty()) {
        ibo_ = Buffer::create(indices, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW);
        count_ = std::uint32_t(indices.size());
    } else if (components > 0) {
        // Without indices the count is whole vertices: 10 floats with attributes of sizes 3 and 2
        // give 10 / 5 = 2.
        count_ = std::uint32_t(vertices.size() / std::uint64_t(components));
    }
}

void Mesh::use(const Shader& shader) {
    // Locations are looked up again only when the program differs from the one last used.
    if (shader.program != lastProgram_) {
        for (Attribute& attribute : attributes_) attribute.location = shader.attributeLocation(attribute.name);
        lastProgram_ = shader.program;
    }
    ibo_.bind(GL_ELEMENT_ARRAY_BUFFER);
    vbo_.use(attributes_);
}

void Mesh::render() {
    if (ibo_.valid())
        glDrawElements(mode_, GLsizei(count_), GL_UNSIGNED_SHORT, nullptr);
    else
        glDrawArrays(mode_, 0, GLsizei(count_));
}

}  // namespace tarnveld
