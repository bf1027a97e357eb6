// Procedural meshes: MeshCreator, a builder of interleaved float vertices and
// 16-bit indexes; the icosahedron; triangle subdivision onto the unit sphere;
// the icosphere with its seam-corrected texture coordinates; and a triangle, a
// quad and a circle. The data are built without OpenGL (the *Data functions);
// the functions that return a Mesh upload them and need a current context.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "tarnveld/linalg.hpp"
#include "tarnveld/mesh.hpp"

namespace tarnveld {

// ---- the mesh builder ------------------------------------------------------

namespace detail {
constexpr std::array<float, 2> components(vec2 v) { return {v.x, v.y}; }
constexpr std::array<float, 3> components(vec3 v) { return {v.x, v.y, v.z}; }
constexpr std::array<float, 4> components(vec4 v) { return {v.x, v.y, v.z, v.w}; }

// Floats in one value of a vector type.
template <typename T>
constexpr int componentCount = int(std::tuple_size_v<decltype(components(T{}))>);
}  // namespace detail

// A lazy walk over an index list as it stood when the walk was made (the walk
// keeps a copy of it): element k is the slice of `stride` floats of the vertex
// that index k names, read from the vertex array when the element is taken. The
// slices are views into the creator's array and the walk refers to that array,
// which must outlive it.
class VertexSlices {
public:
    class Iterator {
    public:
        using value_type = std::span<const float>;
        using difference_type = std::ptrdiff_t;

        Iterator() = default;
        Iterator(const VertexSlices* slices, std::size_t position) : slices_(slices), position_(position) {}

        std::span<const float> operator*() const { return (*slices_)[position_]; }
        Iterator& operator++() {
            ++position_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++position_;
            return before;
        }
        friend bool operator==(const Iterator&, const Iterator&) = default;

    private:
        const VertexSlices* slices_ = nullptr;
        std::size_t position_ = 0;
    };

    VertexSlices(const std::vector<float>& vertices, std::vector<std::uint16_t> indexes, int stride)
        : vertices_(&vertices), indexes_(std::move(indexes)), stride_(std::size_t(stride)) {}

    // The number of indexes the list held when the walk was made.
    std::size_t size() const { return indexes_.size(); }
    // The slice of the vertex named by index `position`. Raises RangeError when
    // position is past the end or the slice reaches past the vertex array.
    std::span<const float> operator[](std::size_t position) const;

    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, size()}; }

private:
    const std::vector<float>* vertices_;
    std::vector<std::uint16_t> indexes_;
    std::size_t stride_;
};

// Collects vertices, each made of one value per attribute type (vec2, vec3 or
// vec4) stored component after component without gaps, and a list of 16-bit
// indexes. Each new vertex gets the next value of a 16-bit counter, which wraps
// from 65535 to 0 while the vertex array keeps growing.
template <typename... Attributes>
class MeshCreator {
public:
    virtual ~MeshCreator() = default;

    // Appends one vertex and returns the counter's value on entry, then counts on.
    virtual std::uint16_t putVertex(const Attributes&... values) {
        (append(detail::components(values)), ...);
        return vertexCount_++;
    }

    // Appends x, y and z as three indexes. Raises Exception, appending nothing,
    // when a component lies outside 0 … 65535.
    virtual void putTriangle(vec3i triangle) {
        putTriangle(checkedIndex(triangle.x), checkedIndex(triangle.y), checkedIndex(triangle.z));
    }

    virtual void putIndex(std::uint16_t index) { indexes_.push_back(index); }

    virtual void putIndexes(std::span<const std::uint16_t> indexes) {
        // Element by element: far quicker than a range insert for the usual three.
        for (const std::uint16_t index : indexes) indexes_.push_back(index);
    }

    // Appends a, b, c through putIndexes.
    virtual void putTriangle(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
        const std::uint16_t triangle[] = {a, b, c};
        putIndexes(triangle);
    }

    // Puts three vertices in order and returns their indexes; the index list is
    // left as it is.
    virtual std::array<std::uint16_t, 3> putTriangle(const Attributes&... a, const Attributes&... b,
                                                     const Attributes&... c) {
        const std::uint16_t first = putVertex(a...);
        const std::uint16_t second = putVertex(b...);
        return {first, second, putVertex(c...)};
    }

    // Walks a copy of the index list as it stands now (see VertexSlices).
    virtual VertexSlices eachVertex() { return VertexSlices(vertices_, indexes_, stride()); }

    // The stored arrays themselves: move them out to hand them on without a copy.
    virtual std::vector<float>& vertices() { return vertices_; }
    virtual std::vector<std::uint16_t>& indexes() { return indexes_; }

    // Floats per vertex.
    static constexpr int stride() { return (0 + ... + detail::componentCount<Attributes>); }

private:
    template <std::size_t N>
    void append(const std::array<float, N>& values) {
        for (const float value : values) vertices_.push_back(value);
    }

    static std::uint16_t checkedIndex(int component);

    std::vector<float> vertices_;
    std::vector<std::uint16_t> indexes_;
    std::uint16_t vertexCount_ = 0;
};

namespace detail {
// Raises the failure of an integer triangle component outside 0 … 65535.
[[noreturn]] void throwIndexOutOfRange(int component);
}  // namespace detail

template <typename... Attributes>
std::uint16_t MeshCreator<Attributes...>::checkedIndex(int component) {
    if (component < 0 || component > 65535) detail::throwIndexOutOfRange(component);
    return std::uint16_t(component);
}

// The two instances the engine uses, compiled once in primitives.cpp.
extern template class MeshCreator<vec3>;
extern template class MeshCreator<vec3, vec3, vec2>;

// ---- the icosahedron and triangle subdivision ------------------------------

// Replaces vertices with the icosahedron's 12 vertices of 6 floats (position,
// then a normal equal to the position, of length about 1.902) and indexes with
// its 20 counter-clockwise faces (60 indexes).
void icosahedronGeometry(std::vector<float>& vertices, std::vector<std::uint16_t>& indexes);

// Cuts the triangle (a, b, c) into an n × n grid of triangles wound like it,
// projects every grid point onto the unit sphere and appends the
// (n² + 3n + 4) / 2 points and the n² triangles to creator, in a fixed order on
// which the icosphere's seam pass relies. Raises Exception, appending nothing,
// unless 2 ≤ n ≤ 360: a grid of more subdivisions has more than 65536 points,
// which its 16-bit indexes cannot tell apart.
void subdivideTriangle(vec3 a, vec3 b, vec3 c, std::uint32_t n, MeshCreator<vec3>& creator);

// ---- spheres and the small primitives ---------------------------------------

// Texture coordinates of a unit vector: u around the y axis (0.25 at +z, 0.5 at
// −x, wrapping at x > 0, z = 0, where it is 0), v = 0.5 + asin(p.y) / π.
vec2 unitSphereUV(vec3 p);

// Multiplies, in place, the first three floats of every vertex of an array of
// vertices that are stride floats long. Raises Exception, changing nothing,
// when stride < 1 or a vertex has fewer than three floats.
void scaleVertices(std::vector<float>& vertices, int stride, float factor);

// A mesh's arrays before upload.
struct MeshData {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indexes;
};

// The icosphere's vertices (position = unit point × radius, normal = the unit
// point, texture coordinates; 8 floats) and indexes 0, 1, 2, …: one vertex per
// triangle corner, 60 levels² of them. Raises Exception unless 2 ≤ levels ≤ 33.
MeshData icosphereData(float radius, int levels);
// The icosahedron data with the positions scaled by radius.
MeshData icosahedronData(float radius);
// One triangle in the plane z = 0, counter-clockwise from +z: position and
// texture coordinates, or positions only. No indexes.
MeshData triangleData(float width, float height, bool withTexCoords);
// One rectangle in the plane z = 0 facing +z: position, normal, texture
// coordinates, indexes 0, 2, 3, 0, 1, 2.
MeshData quadData(float width, float height);
// segments points of a circle in the plane z = 0, counter-clockwise from +z
// starting at the top, each the previous one rotated. No indexes.
MeshData circleData(float radius, int segments);

// ---- the meshes -------------------------------------------------------------
// Each uploads its data through the Mesh constructor, which needs a current
// context and leaves the new buffers bound.

// icosphereData's sphere as GL_TRIANGLES with the attributes position, normal
// and texCoords. Raises Exception, before any OpenGL call, unless
// 2 ≤ levels ≤ 33 and the sizes are 3, 3 and 2.
std::shared_ptr<Mesh> icosphere(float radius, int levels, MeshAttr position, MeshAttr normal, MeshAttr texCoords);
// icosahedronData as GL_TRIANGLES with the attributes position and normal.
// Raises Exception, before any OpenGL call, unless both sizes are 3.
std::shared_ptr<Mesh> icosahedron(float radius, MeshAttr position, MeshAttr normal);
// triangleData as GL_TRIANGLES: with texture coordinates when texCoords is
// valid, else with the attribute position alone.
std::shared_ptr<Mesh> triangle(float width, float height, MeshAttr position, MeshAttr texCoords);
// quadData as GL_TRIANGLES with the attributes position, normal and texCoords.
std::shared_ptr<Mesh> quad(float width, float height, MeshAttr position, MeshAttr normal, MeshAttr texCoords);
// circleData as GL_LINE_LOOP with the attribute "position" of 3 components.
std::shared_ptr<Mesh> circle(float radius, int segments);

}  // namespace tarnveld
