#include "tarnveld/primitives.hpp"

#include <cmath>
#include <numbers>
#include <string>

#include "tarnveld/error.hpp"
#include "tarnveld/gl.hpp"

namespace tarnveld {

template class MeshCreator<vec3>;
template class MeshCreator<vec3, vec3, vec2>;

void detail::throwIndexOutOfRange(int component) {
    throw Exception("Triangle index " + std::to_string(component) + " is outside 0..65535");
}

std::span<const float> VertexSlices::operator[](std::size_t position) const {
    if (position >= size()) throw RangeError();
    const std::size_t start = std::size_t(indexes_[position]) * stride_;
    if (start + stride_ > vertices_->size()) throw RangeError();
    return {vertices_->data() + start, stride_};
}

namespace {

// ---- the icosahedron -------------------------------------------------------

const std::array<vec3, 12>& icosahedronPositions() {
    static const float t = float((std::sqrt(5.0L) + 1.0L) / 2.0L);
    static const std::array<vec3, 12> positions = {{
        {-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0},
        {0, -1, t}, {0, 1, t}, {0, -1, -t}, {0, 1, -t},
        {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1},
    }};
    return positions;
}

constexpr std::array<std::uint16_t, 60> icosahedronFaces = {
    0, 11, 5,  0, 5, 1,  0, 1, 7,   0, 7, 10,  0, 10, 11,
    1, 5, 9,   5, 11, 4, 11, 10, 2, 10, 7, 6,  7, 1, 8,
    3, 9, 4,   3, 4, 2,  3, 2, 6,   3, 6, 8,   3, 8, 9,
    4, 9, 5,   2, 4, 11, 6, 2, 10,  8, 6, 7,   9, 8, 1,
};

// Floats per icosahedron vertex: position and normal.
constexpr std::size_t icosahedronStride = 6;

// ---- subdivision -----------------------------------------------------------

// The points subdivideTriangle puts for n subdivisions.
constexpr std::uint64_t subdivisionPointCount(std::uint64_t n) { return (n * n + 3 * n + 4) / 2; }

// The most subdivisions whose points all get distinct 16-bit indexes.
constexpr std::uint32_t maxSubdivisions = 360;
static_assert(subdivisionPointCount(maxSubdivisions) <= 65536 && subdivisionPointCount(maxSubdivisions + 1) > 65536);

// v divided by its length, both taken in long double (the squares summed x, y,
// z from 0); a vector of length 0 is returned unchanged.
vec3 normaliseExtended(vec3 v) {
    long double sum = 0;
    sum += static_cast<long double>(v.x) * v.x;
    sum += static_cast<long double>(v.y) * v.y;
    sum += static_cast<long double>(v.z) * v.z;
    const long double length = std::sqrt(sum);
    if (length == 0) return v;
    return {float(v.x / length), float(v.y / length), float(v.z / length)};
}

// The points of one subdivided triangle: row m holds P(m, 0) … P(m, m), and
// each point's index as handed out by the creator is recorded beside it.
class Grid {
public:
    Grid(vec3 a, vec3 b, vec3 c, std::uint32_t n) : left_(n + 1), right_(n + 1), indexes_(flat(n + 1, 0)) {
        left_[0] = right_[0] = normaliseExtended(a);
        left_[n] = normaliseExtended(b);
        right_[n] = normaliseExtended(c);
        for (std::uint32_t m = 1; m < n; ++m) {
            const float f = float(m) / float(n);
            left_[m] = normaliseExtended(a + (b - a) * f);
            right_[m] = normaliseExtended(a + (c - a) * f);
        }
    }

    // Puts P(m, j) and records its index.
    void put(MeshCreator<vec3>& creator, std::uint32_t m, std::uint32_t j) {
        indexes_[flat(m, j)] = creator.putVertex(point(m, j));
    }

    std::uint16_t operator()(std::uint32_t m, std::uint32_t j) const { return indexes_[flat(m, j)]; }

    vec3 point(std::uint32_t m, std::uint32_t j) const {
        if (j == 0) return left_[m];
        if (j == m) return right_[m];
        const float g = float(j) / float(m);
        return normaliseExtended(left_[m] + (right_[m] - left_[m]) * g);
    }

private:
    static std::size_t flat(std::size_t m, std::size_t j) { return m * (m + 1) / 2 + j; }

    std::vector<vec3> left_, right_;  // the edge points P(m, 0) and P(m, m)
    std::vector<std::uint16_t> indexes_;
};

}  // namespace

void icosahedronGeometry(std::vector<float>& vertices, std::vector<std::uint16_t>& indexes) {
    vertices.clear();
    vertices.reserve(icosahedronPositions().size() * icosahedronStride);
    for (const vec3 p : icosahedronPositions()) vertices.insert(vertices.end(), {p.x, p.y, p.z, p.x, p.y, p.z});
    indexes.assign(icosahedronFaces.begin(), icosahedronFaces.end());
}

void subdivideTriangle(vec3 a, vec3 b, vec3 c, std::uint32_t n, MeshCreator<vec3>& creator) {
    if (n < 2 || n > maxSubdivisions)
        throw Exception("subdivideTriangle needs 2 to " + std::to_string(maxSubdivisions) + " subdivisions, not " +
                        std::to_string(n));
    Grid p(a, b, c, n);

    // The corners, with a second copy of the apex that no triangle uses, then
    // the edge points row by row, then the inner points from row n up.
    p.put(creator, 0, 0);
    p.put(creator, n, 0);
    creator.putVertex(p.point(0, 0));
    p.put(creator, n, n);
    for (std::uint32_t m = 1; m < n; ++m) {
        p.put(creator, m, 0);
        p.put(creator, m, m);
    }
    for (std::uint32_t m = n; m >= 2; --m)
        for (std::uint32_t j = 1; j < m; ++j) p.put(creator, m, j);

    auto triangle = [&](std::uint16_t i, std::uint16_t j, std::uint16_t k) { creator.putTriangle(i, j, k); };
    // Bands 0 and 1.
    triangle(p(0, 0), p(1, 0), p(1, 1));
    triangle(p(1, 0), p(2, 0), p(2, 1));
    triangle(p(1, 0), p(2, 1), p(1, 1));
    triangle(p(1, 1), p(2, 1), p(2, 2));
    // Iteration m fills the ends of band m and the inner cells of bands L − 1
    // and L, counting L down from n as m counts up.
    for (std::uint32_t m = 2; m < n; ++m) {
        triangle(p(m, 0), p(m + 1, 0), p(m + 1, 1));
        triangle(p(m, 0), p(m + 1, 1), p(m, 1));
        const std::uint32_t L = n - m + 2;
        for (std::uint32_t j = 1; j <= n - m; ++j) {
            triangle(p(L, j + 1), p(L - 1, j), p(L, j));
            if (m > 2) triangle(p(L, j + 1), p(L, j), p(L + 1, j + 1));
        }
        triangle(p(m, m), p(m + 1, m), p(m + 1, m + 1));
        triangle(p(m, m), p(m, m - 1), p(m + 1, m));
    }
}

// ---- spheres and the small primitives ---------------------------------------

vec2 unitSphereUV(vec3 p) {
    constexpr long double pi = std::numbers::pi_v<long double>;
    const vec3 q = -p;  // negating keeps the sign of zero that the wrap needs
    const long double y = q.y;
    const long double u = 0.5L + std::atan2(static_cast<long double>(q.z), static_cast<long double>(q.x)) / (2 * pi);
    const long double v = 0.5L - std::atan2(y, std::sqrt(1 - y * y)) / pi;
    return {float(u), float(v)};
}

void scaleVertices(std::vector<float>& vertices, int stride, float factor) {
    if (stride < 1) throw Exception("scaleVertices needs a stride of at least 1, not " + std::to_string(stride));
    const std::size_t step = std::size_t(stride);
    if (!vertices.empty() && (vertices.size() - 1) / step * step + 3 > vertices.size())
        throw Exception("scaleVertices: a vertex of " + std::to_string(vertices.size()) + " floats in steps of " +
                        std::to_string(stride) + " has fewer than three floats");
    for (std::size_t i = 0; i < vertices.size(); i += step) {
        vertices[i] *= factor;
        vertices[i + 1] *= factor;
        vertices[i + 2] *= factor;
    }
}

MeshData icosphereData(float radius, int levels) {
    if (levels < 2 || levels > 33)
        throw Exception("An icosphere needs 2 to 33 levels, not " + std::to_string(levels));
    const std::uint32_t n = std::uint32_t(levels);
    const std::size_t corners = 60 * std::size_t(n) * n;

    // Stage 1: the 20 faces subdivided onto the unit sphere.
    MeshData icosahedron;
    icosahedronGeometry(icosahedron.vertices, icosahedron.indexes);
    MeshCreator<vec3> points;
    points.vertices().reserve(20 * (n * n + 3 * n + 4) / 2 * 3);
    points.indexes().reserve(corners);
    auto corner = [&](std::size_t k) {
        const float* v = &icosahedron.vertices[icosahedron.indexes[k] * icosahedronStride];
        return vec3{v[0], v[1], v[2]};
    };
    for (std::size_t k = 0; k < icosahedron.indexes.size(); k += 3)
        subdivideTriangle(corner(k), corner(k + 1), corner(k + 2), n, points);

    // Texture coordinates of every point, computed once per point rather than
    // once per triangle corner that shares it.
    const std::vector<float>& pointData = points.vertices();
    std::vector<vec2> pointUVs(pointData.size() / 3);
    for (std::size_t i = 0; i < pointUVs.size(); ++i)
        pointUVs[i] = unitSphereUV({pointData[3 * i], pointData[3 * i + 1], pointData[3 * i + 2]});

    // Stage 2: one full vertex per triangle corner, in walk order. Where u or v
    // would jump by more than 0.8 from the vertex put just before, it is shifted
    // by one instead, so the coordinates stay continuous across the seam.
    MeshCreator<vec3, vec3, vec2> sphere;
    sphere.vertices().reserve(corners * sphere.stride());
    sphere.indexes().reserve(corners);
    const VertexSlices walk = points.eachVertex();
    const std::vector<std::uint16_t>& pointIndexes = points.indexes();
    bool havePrevious = false;
    vec2 previous;
    for (std::size_t k = 0; k < walk.size(); ++k) {
        const std::span<const float> slice = walk[k];
        const vec3 p{slice[0], slice[1], slice[2]};
        vec2 uv = pointUVs[pointIndexes[k]];
        if (havePrevious) {
            const vec2 d = uv - previous;
            if (std::fabs(d.x) > 0.8) uv.x -= d.x > 0 ? 1.0f : -1.0f;
            if (std::fabs(d.y) > 0.8) uv.y -= d.y > 0 ? 1.0f : -1.0f;
        }
        sphere.putIndex(sphere.putVertex(p * radius, p, uv));
        previous = uv;
        havePrevious = true;
    }
    return {std::move(sphere.vertices()), std::move(sphere.indexes())};
}

MeshData icosahedronData(float radius) {
    MeshData data;
    icosahedronGeometry(data.vertices, data.indexes);
    scaleVertices(data.vertices, int(icosahedronStride), radius);
    return data;
}

MeshData triangleData(float width, float height, bool withTexCoords) {
    const float w = width / 2, h = height / 2;
    if (!withTexCoords) return {{0, h, 0, -w, -h, 0, w, -h, 0}, {}};
    return {{0, h, 0, 0.5f, 1, -w, -h, 0, 0, 0, w, -h, 0, 1, 0}, {}};
}

MeshData quadData(float width, float height) {
    const float w = width / 2, h = height / 2;
    return {{
                -w, -h, 0, 0, 0, 1, 0, 0,
                w, -h, 0, 0, 0, 1, 1, 0,
                w, h, 0, 0, 0, 1, 1, 1,
                -w, h, 0, 0, 0, 1, 0, 1,
            },
            {0, 2, 3, 0, 1, 2}};
}

MeshData circleData(float radius, int segments) {
    MeshData data;
    if (segments <= 0) return data;
    const quat step = axisRotation(2 * std::numbers::pi_v<long double> / segments, {0, 0, 1});
    data.vertices.reserve(std::size_t(segments) * 3);
    vec3 p{0, radius, 0};
    for (int k = 0; k < segments; ++k) {
        data.vertices.insert(data.vertices.end(), {p.x, p.y, 0});
        p = step * p;
    }
    return data;
}

namespace {

std::shared_ptr<Mesh> upload(MeshData&& data, std::uint32_t mode, std::vector<MeshAttr> attributes) {
    return std::make_shared<Mesh>(std::move(data.vertices), std::move(data.indexes), mode, std::move(attributes));
}

}  // namespace

std::shared_ptr<Mesh> icosphere(float radius, int levels, MeshAttr position, MeshAttr normal, MeshAttr texCoords) {
    if (position.size != 3 || normal.size != 3 || texCoords.size != 2)
        throw Exception("An icosphere's position, normal and texCoords need 3, 3 and 2 components, not " +
                        std::to_string(position.size) + ", " + std::to_string(normal.size) + " and " +
                        std::to_string(texCoords.size));
    return upload(icosphereData(radius, levels), GL_TRIANGLES,
                  {std::move(position), std::move(normal), std::move(texCoords)});
}

std::shared_ptr<Mesh> icosahedron(float radius, MeshAttr position, MeshAttr normal) {
    if (position.size != 3 || normal.size != 3)
        throw Exception("An icosahedron's position and normal need 3 components each, not " +
                        std::to_string(position.size) + " and " + std::to_string(normal.size));
    return upload(icosahedronData(radius), GL_TRIANGLES, {std::move(position), std::move(normal)});
}

std::shared_ptr<Mesh> triangle(float width, float height, MeshAttr position, MeshAttr texCoords) {
    if (!texCoords.valid()) return upload(triangleData(width, height, false), GL_TRIANGLES, {std::move(position)});
    return upload(triangleData(width, height, true), GL_TRIANGLES, {std::move(position), std::move(texCoords)});
}

std::shared_ptr<Mesh> quad(float width, float height, MeshAttr position, MeshAttr normal, MeshAttr texCoords) {
    return upload(quadData(width, height), GL_TRIANGLES,
                  {std::move(position), std::move(normal), std::move(texCoords)});
}

std::shared_ptr<Mesh> circle(float radius, int segments) {
    return upload(circleData(radius, segments), GL_LINE_LOOP, {MeshAttr{"position", 3}});
}

}  // namespace tarnveld
