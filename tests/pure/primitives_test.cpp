// The mesh builder, triangle subdivision, the icosphere's data and the small
// primitives, all built without OpenGL.
#include "tarnveld/primitives.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "tarnveld/error.hpp"

using namespace tarnveld;

namespace {

using PositionCreator = MeshCreator<vec3>;
using FullCreator = MeshCreator<vec3, vec3, vec2>;

// This is a corner coordinate of the icosahedron. The tests compare geometry against it with exact
// equality, so it must match the float that icosahedronGeometry stores bit for bit.
const float t = 1.618034f;

// Icosahedron face 0 as the icosphere passes it: raw corners, length about 1.902.
const vec3 face0[3] = {{-1, t, 0}, {-t, 0, 1}, {0, 1, t}};

// Reads one vertex's three consecutive floats out of an interleaved array. stride is the number of
// floats per vertex, and offset picks the attribute; for example, stride 8 with offset 3 gives the
// normal.
vec3 at(const std::vector<float>& floats, std::size_t vertex, std::size_t stride, std::size_t offset = 0) {
    const float* v = &floats[vertex * stride + offset];
    return {v[0], v[1], v[2]};
}

// Compares each component separately. The default 1e-6 is close to float precision for values near
// unit length.
void expectNear(vec3 actual, vec3 expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- MeshCreator -------------------------------------------------------------

TEST(MeshCreator, StrideIsTheSumOfTheComponentCounts) {
    EXPECT_EQ(PositionCreator::stride(), 3);
    // 3 + 3 + 2 floats: position, normal and texture coordinates.
    EXPECT_EQ(FullCreator::stride(), 8);
}

// putVertex returns a 16-bit vertex number. After 65536 vertices the number wraps to 0, but the
// vertex array keeps growing, so 65537 vertices still occupy 65537 × 8 floats.
TEST(MeshCreator, VertexCounterStartsAtZeroAndWrapsAt65536) {
    FullCreator creator;
    EXPECT_TRUE(creator.vertices().empty());
    EXPECT_TRUE(creator.indexes().empty());
    EXPECT_EQ(creator.putVertex({1, 2, 3}, {4, 5, 6}, {7, 8}), 0);
    EXPECT_EQ(creator.putVertex({}, {}, {}), 1);
    for (int i = 2; i < 65536; ++i) creator.putVertex({}, {}, {});
    EXPECT_EQ(creator.putVertex({}, {}, {}), 0);
    EXPECT_EQ(creator.vertices().size(), 65537u * 8);
    // Attributes are interleaved in the order of the creator's template arguments.
    EXPECT_EQ(std::vector<float>(creator.vertices().begin(), creator.vertices().begin() + 8),
              (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Every way of putting indexes appends to the same list in call order. An empty span adds nothing,
// and no form creates vertices.
TEST(MeshCreator, IndexFormsAppendInOrder) {
    PositionCreator creator;
    creator.putTriangle(std::uint16_t(7), std::uint16_t(8), std::uint16_t(9));
    creator.putTriangle(vec3i{7, 8, 9});
    creator.putIndex(65535);
    creator.putIndexes({});
    const std::uint16_t more[] = {1, 2};
    creator.putIndexes(more);
    EXPECT_EQ(creator.indexes(), (std::vector<std::uint16_t>{7, 8, 9, 7, 8, 9, 65535, 1, 2}));
    EXPECT_TRUE(creator.vertices().empty());
}

TEST(MeshCreator, IntegerTriangleOutsideTheIndexRangeIsRejected) {
    // Each case has one component just outside 0..65535. The check comes before anything is
    // appended, so a throw leaves the index list empty.
    for (const vec3i triangle : {vec3i{-1, 0, 0}, vec3i{0, 65536, 0}, vec3i{0, 0, -65536}}) {
        PositionCreator creator;
        EXPECT_THROW(creator.putTriangle(triangle), Exception);
        EXPECT_TRUE(creator.indexes().empty());
    }
}

TEST(MeshCreator, VertexTrianglePutsThreeVerticesAndNoIndexes) {
    PositionCreator creator;
    // The vertex form appends three vertices and returns their numbers, leaving the index list
    // untouched.
    const auto indexes = creator.putTriangle(vec3{1, 2, 3}, vec3{4, 5, 6}, vec3{7, 8, 9});
    EXPECT_EQ(indexes, (std::array<std::uint16_t, 3>{0, 1, 2}));
    EXPECT_TRUE(creator.indexes().empty());
    EXPECT_EQ(creator.vertices(), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    FullCreator full;
    full.putVertex({}, {}, {});
    // After one earlier vertex the numbering continues at 1. That makes 4 vertices × 8 floats =
    // 32: float 16 starts the third vertex's position {4, 4, 4}, and float 31 is the fourth
    // vertex's last texture coordinate.
    const auto next = full.putTriangle({1, 1, 1}, {2, 2, 2}, {3, 3}, {4, 4, 4}, {5, 5, 5}, {6, 6}, {7, 7, 7},
                                       {8, 8, 8}, {9, 9});
    EXPECT_EQ(next, (std::array<std::uint16_t, 3>{1, 2, 3}));
    EXPECT_EQ(full.vertices().size(), 32u);
    EXPECT_EQ(full.vertices()[16], 4);
    EXPECT_EQ(full.vertices()[31], 9);
}

// Vertex 0 holds floats 0..7 and vertex 1 holds floats 8..15, so the contents of a slice show
// which vertex it came from.
FullCreator twoNumberedVertices() {
    FullCreator creator;
    creator.putVertex({0, 1, 2}, {3, 4, 5}, {6, 7});
    creator.putVertex({8, 9, 10}, {11, 12, 13}, {14, 15});
    return creator;
}

// Copies a slice into a vector so that EXPECT_EQ can compare and print it.
std::vector<float> floats(std::span<const float> slice) { return {slice.begin(), slice.end()}; }

TEST(MeshCreator, EachVertexYieldsTheSliceOfEveryIndex) {
    FullCreator creator = twoNumberedVertices();
    const std::uint16_t list[] = {1, 0, 1};
    creator.putIndexes(list);
    const std::vector<float> first{0, 1, 2, 3, 4, 5, 6, 7}, second{8, 9, 10, 11, 12, 13, 14, 15};

    std::vector<std::vector<float>> walked;
    // For each index, in order, eachVertex yields the stride-long slice of the vertex that index
    // names, so the repeated index 1 yields the same slice twice.
    for (const auto slice : creator.eachVertex()) walked.push_back(floats(slice));
    EXPECT_EQ(walked, (std::vector<std::vector<float>>{second, first, second}));

    const VertexSlices slices = creator.eachVertex();
    ASSERT_EQ(slices.size(), 3u);
    EXPECT_EQ(floats(slices[1]), first);
    // The slice points into the creator's own vertex array, 8 floats in for vertex 1.
    EXPECT_EQ(slices[2].data(), creator.vertices().data() + 8);  // a view, not a copy
    // Asking past the index list's length (3) throws RangeError.
    EXPECT_THROW(slices[3], RangeError);
}

TEST(MeshCreator, EachVertexRaisesPastTheVertexArray) {
    FullCreator creator = twoNumberedVertices();
    creator.putIndex(2);
    const VertexSlices slices = creator.eachVertex();
    try {
        // An index naming a vertex beyond the array fails only when that slice is read, not at
        // putIndex or eachVertex, and nothing is added to the vertex array.
        slices[0];
        FAIL() << "no range error";
    } catch (const RangeError& e) {
        EXPECT_EQ(e.message(), "Range violation");
    }
    EXPECT_EQ(creator.vertices().size(), 16u);
}

TEST(MeshCreator, EachVertexKeepsTheIndexListAsItStoodAndReadsVerticesLate) {
    PositionCreator creator;
    creator.putVertex({1, 1, 1});
    creator.putIndex(1);  // names a vertex that does not exist yet
    // The index list is copied here, so the later putIndex(0) is not seen. Vertices are looked up
    // only when a slice is read, so index 1 resolves to the vertex added afterwards.
    const VertexSlices slices = creator.eachVertex();
    creator.putIndex(0);
    creator.putVertex({2, 2, 2});
    ASSERT_EQ(slices.size(), 1u);
    EXPECT_EQ(floats(slices[0]), (std::vector<float>{2, 2, 2}));
}

TEST(MeshCreator, EachVertexWalksItsOwnCopyOfTheIndexList) {
    FullCreator creator = twoNumberedVertices();
    const std::uint16_t list[] = {1, 0};
    creator.putIndexes(list);
    const VertexSlices slices = creator.eachVertex();
    // The list is handed on, and another takes its place.
    const std::vector<std::uint16_t> handedOn = std::move(creator.indexes());
    creator.indexes() = {0, 0, 0};

    std::vector<std::vector<float>> walked;
    for (const auto slice : slices) walked.push_back(floats(slice));
    EXPECT_EQ(walked, (std::vector<std::vector<float>>{{8, 9, 10, 11, 12, 13, 14, 15}, {0, 1, 2, 3, 4, 5, 6, 7}}));
    EXPECT_EQ(handedOn, (std::vector<std::uint16_t>{1, 0}));
}

// ---- the icosahedron -----------------------------------------------------------

TEST(Icosahedron, GeometryReplacesBothArrays) {
    // Both arrays are prefilled with junk to show they are replaced, not appended to. The result
    // is 12 vertices × 6 floats = 72 and 20 faces × 3 = 60 indexes.
    std::vector<float> vertices(5, 9.0f);
    std::vector<std::uint16_t> indexes(100, 9);
    icosahedronGeometry(vertices, indexes);
    ASSERT_EQ(vertices.size(), 72u);
    ASSERT_EQ(indexes.size(), 60u);
    EXPECT_EQ(vertices[1], t);
    // Each vertex is a position followed by a normal equal to that same raw position.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(vertices[3 + i], vertices[i]);
    EXPECT_EQ(at(vertices, 11, 6), (vec3{-t, 0, 1}));
    EXPECT_EQ(std::vector<std::uint16_t>(indexes.begin(), indexes.begin() + 6),
              (std::vector<std::uint16_t>{0, 11, 5, 0, 5, 1}));
    EXPECT_EQ(std::vector<std::uint16_t>(indexes.end() - 3, indexes.end()), (std::vector<std::uint16_t>{9, 8, 1}));
}

TEST(Icosahedron, FacesWindOutwardAndShareEveryEdgeOppositely) {
    std::vector<float> vertices;
    std::vector<std::uint16_t> indexes;
    icosahedronGeometry(vertices, indexes);
    std::map<std::pair<int, int>, int> directedEdges;
    for (std::size_t k = 0; k < indexes.size(); k += 3) {
        const vec3 a = at(vertices, indexes[k], 6), b = at(vertices, indexes[k + 1], 6),
                   c = at(vertices, indexes[k + 2], 6);
        // Outward winding means the cross product of two edges points the same way as the sum of
        // the corners, which points away from the origin.
        EXPECT_GT(dot(cross(b - a, c - a), a + b + c), 0) << "face " << k / 3;
        for (int e = 0; e < 3; ++e) ++directedEdges[{indexes[k + e], indexes[k + (e + 1) % 3]}];
    }
    // 30 undirected edges, each run once in each direction by its two faces, give 60 directed
    // edges. The reverse of every edge must also be present.
    EXPECT_EQ(directedEdges.size(), 60u);
    for (const auto& [edge, uses] : directedEdges) {
        EXPECT_EQ(uses, 1);
        EXPECT_TRUE(directedEdges.contains({edge.second, edge.first}));
    }
}

TEST(Icosahedron, DataScalesPositionsButNotNormals) {
    // The radius scales positions, so -1 becomes -2 and t becomes 2t, while the normal at offset 3
    // keeps the raw corner.
    const MeshData data = icosahedronData(2);
    ASSERT_EQ(data.vertices.size(), 72u);
    EXPECT_EQ(data.vertices[0], -2);
    EXPECT_EQ(data.vertices[1], 2 * t);
    EXPECT_EQ(at(data.vertices, 0, 6, 3), (vec3{-1, t, 0}));
    EXPECT_EQ(at(data.vertices, 11, 6), (vec3{-2 * t, 0, 2}));
    EXPECT_EQ(data.indexes.size(), 60u);
}

// ---- subdivideTriangle --------------------------------------------------------

struct GridPoint {
    // m is the row, counted from corner 0 (row 0 is that corner), and j is the place along the
    // row, from 0 on the edge to corner 1 up to m on the edge to corner 2.
    unsigned m, j;
};

// P(m, j) of the triangle, worked out in double from the grid's definition.
vec3 expectedPoint(const vec3 (&corners)[3], unsigned n, GridPoint p) {
    // The reference goes m/n of the way from corner 0 along each of the two edges and projects
    // each point onto the unit sphere. It then goes j/m of the way between those two points and
    // projects again.
    auto normalised = [](double x, double y, double z) {
        const double l = std::sqrt(x * x + y * y + z * z);
        return std::array<double, 3>{x / l, y / l, z / l};
    };
    auto edge = [&](vec3 to, unsigned m) {
        const double f = double(m) / n;
        const vec3 a = corners[0];
        return normalised(a.x + (to.x - a.x) * f, a.y + (to.y - a.y) * f, a.z + (to.z - a.z) * f);
    };
    const auto left = edge(corners[1], p.m), right = edge(corners[2], p.m);
    // Row 0 is corner 0 alone, so g is set to 0 there instead of dividing by zero.
    const double g = p.m == 0 ? 0 : double(p.j) / p.m;
    const auto point = normalised(left[0] + (right[0] - left[0]) * g, left[1] + (right[1] - left[1]) * g,
                                  left[2] + (right[2] - left[2]) * g);
    return {float(point[0]), float(point[1]), float(point[2])};
}

struct SubdivisionCase {
    unsigned n;
    std::vector<GridPoint> vertices;  // the grid point of each vertex, in order
    std::vector<std::uint16_t> indexes;
};

TEST(SubdivideTriangle, EmitsVerticesAndTrianglesInTheirFixedOrder) {
    // The emission order follows. First come four corner entries, with corner 0 twice. Then, for
    // each row m from 1 to n − 1, the pair P(m, 0) and P(m, m). Then the inner points of the last
    // row, and finally the interior points. n = 2 gives 7 vertices and n² = 4 triangles; n = 4
    // gives 16 vertices and 16 triangles.
    const SubdivisionCase cases[] = {
        {2,
         {{0, 0}, {2, 0}, {0, 0}, {2, 2}, {1, 0}, {1, 1}, {2, 1}},
         {0, 4, 5, 4, 1, 6, 4, 6, 5, 5, 6, 3}},
        {4,
         {{0, 0}, {4, 0}, {0, 0}, {4, 4}, {1, 0}, {1, 1}, {2, 0}, {2, 2}, {3, 0}, {3, 3}, {4, 1}, {4, 2}, {4, 3},
          {3, 1}, {3, 2}, {2, 1}},
         {0, 4,  5,  4, 6,  15, 4,  15, 5,  5,  15, 7, 6,  8,  13, 6,  13, 15, 11, 13, 10, 12, 14, 11,
          7, 14, 9,  7, 15, 14, 8,  1,  10, 8,  10, 13, 14, 15, 13, 14, 13, 11, 9,  12, 3,  9,  14, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("n = " + std::to_string(c.n));
        PositionCreator creator;
        subdivideTriangle(face0[0], face0[1], face0[2], c.n, creator);
        ASSERT_EQ(creator.vertices().size(), c.vertices.size() * 3);
        for (std::size_t v = 0; v < c.vertices.size(); ++v) {
            SCOPED_TRACE("vertex " + std::to_string(v));
            // The float output is compared against the double reference rounded to float.
            expectNear(at(creator.vertices(), v, 3), expectedPoint(face0, c.n, c.vertices[v]));
        }
        EXPECT_EQ(creator.indexes(), c.indexes);
    }
}

TEST(SubdivideTriangle, CountsGrowWithTheSubdivisionsAndContinueTheCreator) {
    const struct {
        unsigned n;
        std::size_t vertices, triangles;
    } cases[] = {{14, 121, 196}, {28, 436, 784}};
    for (const auto& c : cases) {
        PositionCreator creator;
        creator.putVertex({});
        subdivideTriangle(face0[0], face0[1], face0[2], c.n, creator);
        EXPECT_EQ(creator.vertices().size(), (1 + c.vertices) * 3) << c.n;
        EXPECT_EQ(creator.indexes().size(), c.triangles * 3) << c.n;
        EXPECT_EQ(creator.indexes().front(), 1) << c.n;  // numbering goes on after the earlier vertex
    }
}

TEST(SubdivideTriangle, TrianglesTileTheFaceWoundOutward) {
    const unsigned n = 28;
    PositionCreator creator;
    subdivideTriangle(face0[0], face0[1], face0[2], n, creator);
    const auto& indexes = creator.indexes();
    std::map<std::pair<int, int>, int> directedEdges;
    for (std::size_t k = 0; k < indexes.size(); k += 3) {
        const vec3 a = at(creator.vertices(), indexes[k], 3), b = at(creator.vertices(), indexes[k + 1], 3),
                   c = at(creator.vertices(), indexes[k + 2], 3);
        // As for the icosahedron's faces, each small triangle's normal must point away from the
        // centre.
        EXPECT_GT(dot(cross(b - a, c - a), a + b + c), 0) << "triangle " << k / 3;
        for (int e = 0; e < 3; ++e) ++directedEdges[{indexes[k + e], indexes[k + (e + 1) % 3]}];
    }
    // No edge is run twice the same way, and only the 3n edges of the face's
    // border lack a neighbour running the other way.
    std::size_t border = 0;
    for (const auto& [edge, uses] : directedEdges) {
        EXPECT_EQ(uses, 1);
        border += !directedEdges.contains({edge.second, edge.first});
    }
    EXPECT_EQ(border, 3 * n);
}

TEST(SubdivideTriangle, EveryPointOfTheIcosahedronLiesOnTheUnitSphere) {
    std::vector<float> vertices;
    std::vector<std::uint16_t> faces;
    // Each face is subdivided on its own, so shared edges are emitted once per face: 20 × 436 =
    // 8720 vertices.
    icosahedronGeometry(vertices, faces);
    PositionCreator creator;
    for (std::size_t k = 0; k < faces.size(); k += 3)
        subdivideTriangle(at(vertices, faces[k], 6), at(vertices, faces[k + 1], 6), at(vertices, faces[k + 2], 6), 28,
                          creator);
    ASSERT_EQ(creator.vertices().size(), 8720u * 3);
    // The corners are passed unnormalised, at a length of about 1.902, so this checks that
    // subdivideTriangle itself projects every point onto the unit sphere.
    for (std::size_t v = 0; v < 8720; ++v) EXPECT_NEAR(length(at(creator.vertices(), v, 3)), 1.0, 1e-6) << v;
}

TEST(SubdivideTriangle, EvenSubdivisionPutsTheEdgeMidpoint) {
    // Face 2 runs from icosahedron vertex 0 to vertex 1 first; P(14, 0) is put
    // fifth of the edge points, after the four corners and 13 pairs.
    PositionCreator creator;
    subdivideTriangle({-1, t, 0}, {1, t, 0}, {0, 1, -t}, 28, creator);
    const vec3 midpoint = at(creator.vertices(), 4 + 2 * 13, 3);
    // The midpoint of (-1, t, 0) and (1, t, 0) is (0, t, 0), which normalises to exactly (0, 1,
    // 0).
    EXPECT_EQ(midpoint, (vec3{0, 1, 0}));
    // -0 compares equal to 0, so signbit is what shows that x came out as +0.
    EXPECT_FALSE(std::signbit(midpoint.x));
}

TEST(SubdivideTriangle, RejectsCountsOutsideTwoTo360) {
    for (const std::uint32_t n : {0u, 1u, 361u, 65535u, 4294967295u}) {
        SCOPED_TRACE(n);
        PositionCreator creator;
        try {
            // Zero, one and anything over 360 throw with the count in the message before any
            // vertex or index is put.
            subdivideTriangle(face0[0], face0[1], face0[2], n, creator);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "subdivideTriangle needs 2 to 360 subdivisions, not " + std::to_string(n));
        }
        EXPECT_TRUE(creator.vertices().empty());
        EXPECT_TRUE(creator.indexes().empty());
    }
    // The largest grid: 65342 points, each with its own index.
    PositionCreator creator;
    subdivideTriangle(face0[0], face0[1], face0[2], 360, creator);
    EXPECT_EQ(creator.vertices().size(), 65342u * 3);
    EXPECT_EQ(creator.indexes().size(), 3u * 360 * 360);
    // 360 is the largest count whose grid fits 16-bit indexes. 361 would need 362 · 363 / 2 + 1 =
    // 65704 vertices, beyond index 65535.
    EXPECT_EQ(std::ranges::max(creator.indexes()), 65341);
}

// ---- unitSphereUV ---------------------------------------------------------------

TEST(UnitSphereUV, MapsTheAxesExactly) {
    const struct {
        vec3 p;
        vec2 uv;
    } cases[] = {
        {{-1, 0, 0}, {0.5f, 0.5f}}, {{1, 0, 0}, {0, 0.5f}},  {{0, 0, 1}, {0.25f, 0.5f}},
        {{0, 0, -1}, {0.75f, 0.5f}}, {{0, 1, 0}, {0, 1}},    {{0, -1, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        // Exact results: u is 0 at +x, 0.25 at +z, 0.5 at -x and 0.75 at -z. v is 0 at -y, 1 at +y
        // and 0.5 on the equator, and u is 0 at both poles.
        const vec2 uv = unitSphereUV(c.p);
        EXPECT_EQ(uv, c.uv) << c.p.x << ' ' << c.p.y << ' ' << c.p.z << " gives " << uv.x << ' ' << uv.y;
    }
}

// ---- the icosphere ----------------------------------------------------------------

TEST(Icosphere, HasOneVertexPerTriangleCornerNumberedInOrder) {
    const struct {
        int levels;
        std::size_t corners;
    } cases[] = {{2, 240}, {14, 11760}, {28, 47040}, {33, 65340}};
    for (const auto& c : cases) {
        const MeshData data = icosphereData(2, c.levels);
        EXPECT_EQ(data.vertices.size(), c.corners * 8) << c.levels;
        ASSERT_EQ(data.indexes.size(), c.corners) << c.levels;
        for (std::size_t k = 0; k < c.corners; ++k) ASSERT_EQ(data.indexes[k], k) << c.levels;
    }
}

TEST(Icosphere, StartsAtTheFirstCornerOfFaceZero) {
    // The walk starts at (-1, t, 0), of length about 1.902. Normalised that is about (-0.5257,
    // 0.8507, 0), and the position is twice that for radius 2. Floats 6 and 7 are the texture
    // coordinates, with u = 0.5 on the -x side.
    const MeshData data = icosphereData(2, 28);
    expectNear(at(data.vertices, 0, 8), {-1.0514622f, 1.7013016f, 0});
    expectNear(at(data.vertices, 0, 8, 3), {-0.5257311f, 0.8506508f, 0});
    EXPECT_FLOAT_EQ(data.vertices[6], 0.5f);
    EXPECT_NEAR(data.vertices[7], 0.8237918f, 1e-6f);
    // Vertices 1 and 2 lie close to vertex 0, so the first triangle emitted is a small one at that
    // corner.
    expectNear(at(data.vertices, 1, 8, 3), {-0.5478665f, 0.8363467f, 0.0191441f});
    expectNear(at(data.vertices, 2, 8, 3), {-0.5168907f, 0.8554908f, 0.0309758f});
}

TEST(Icosphere, VerticesLieOnTheSphereWithSeamShiftedTextureCoordinates) {
    for (const int levels : {14, 28}) {
        SCOPED_TRACE("levels " + std::to_string(levels));
        const float radius = 2.2f;
        const MeshData data = icosphereData(radius, levels);
        bool belowZero = false, aboveOne = false;
        for (std::size_t v = 0; v < data.vertices.size() / 8; ++v) {
            const vec3 position = at(data.vertices, v, 8), normal = at(data.vertices, v, 8, 3);
            const float u = data.vertices[v * 8 + 6], w = data.vertices[v * 8 + 7];
            ASSERT_NEAR(length(normal), 1.0, 1e-6) << v;
            // The position must equal the normal times the radius exactly, with no separate
            // rounding.
            ASSERT_EQ(position, normal * radius) << v;
            ASSERT_TRUE(u >= -1 && u <= 2) << v << ": u " << u;
            ASSERT_TRUE(w >= 0 && w <= 1) << v << ": v " << w;
            // u goes below 0 and above 1, but stays within [-1, 2], for vertices near the seam,
            // while v always stays in [0, 1].
            belowZero |= u < 0;
            aboveOne |= u > 1;
        }
        EXPECT_TRUE(belowZero);
        EXPECT_TRUE(aboveOne);
    }
}

TEST(Icosphere, SeamShiftKeepsNeighboursInTheWalkClose) {
    // Consecutive vertices of the walk differ by less than a wrap of u; without
    // the shift the seam would leave jumps of almost 1.
    const MeshData data = icosphereData(1, 14);
    // Float v · 8 − 2 is the u of the previous vertex.
    for (std::size_t v = 1; v < data.vertices.size() / 8; ++v)
        ASSERT_LE(std::fabs(data.vertices[v * 8 + 6] - data.vertices[v * 8 - 2]), 0.8) << v;
}

TEST(Icosphere, RejectsLevelsOutsideTwoToThirtyThree) {
    // Levels outside 2..33 throw. Both ends follow from the corner count above.
    for (const int levels : {-1, 0, 1, 34}) EXPECT_THROW(icosphereData(1, levels), Exception) << levels;
}

TEST(Icosphere, RejectsAttributeSizesOtherThanThreeThreeTwo) {
    // Raised before any OpenGL call, so no context is needed.
    const struct {
        std::int32_t position, normal, texCoords;
    } cases[] = {{4, 3, 2}, {3, 2, 2}, {3, 3, 3}, {-1, -1, -1}};
    // icosphere needs attribute sizes 3, 3 and 2; a wrong or negative size on any one of them
    // throws.
    for (const auto& c : cases)
        EXPECT_THROW(icosphere(1, 14, {"position", c.position}, {"normal", c.normal}, {"texCoords", c.texCoords}),
                     Exception)
            << c.position << ' ' << c.normal << ' ' << c.texCoords;
    // icosahedron takes only position and normal, each of size 3.
    for (const auto& [position, normal] : {std::pair{0, 0}, std::pair{3, 4}, std::pair{-1, -1}})
        EXPECT_THROW(icosahedron(1, {"position", position}, {"normal", normal}), Exception) << position << ' ' << normal;
}

// ---- the small primitives ---------------------------------------------------------

TEST(Primitives, TriangleWithAndWithoutTextureCoordinates) {
    // With texture coordinates each vertex is 5 floats (position, then u and v); without them, 3.
    // Width 2 and height 4 place the apex at (0, 2) and the base at x = ±1, y = -2. No indexes are
    // made.
    EXPECT_EQ(triangleData(2, 4, true).vertices,
              (std::vector<float>{0, 2, 0, 0.5f, 1, -1, -2, 0, 0, 0, 1, -2, 0, 1, 0}));
    EXPECT_EQ(triangleData(2, 4, false).vertices, (std::vector<float>{0, 2, 0, -1, -2, 0, 1, -2, 0}));
    EXPECT_TRUE(triangleData(2, 4, true).indexes.empty());
}

TEST(Primitives, QuadFacesPlusZ) {
    const MeshData quad = quadData(2, 2);
    // There are 4 vertices × 8 floats, each with the normal (0, 0, 1). The corner (-1, -1) gets uv
    // (0, 0) and (1, 1) gets (1, 1), and the two triangles share the diagonal from vertex 0 to
    // vertex 2.
    ASSERT_EQ(quad.vertices.size(), 32u);
    EXPECT_EQ(std::vector<float>(quad.vertices.begin() + 16, quad.vertices.begin() + 24),
              (std::vector<float>{1, 1, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(std::vector<float>(quad.vertices.begin(), quad.vertices.begin() + 8),
              (std::vector<float>{-1, -1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(quad.indexes, (std::vector<std::uint16_t>{0, 2, 3, 0, 1, 2}));
}

TEST(Primitives, CircleRunsCounterClockwiseFromTheTop) {
    const MeshData circle = circleData(1, 4);
    ASSERT_EQ(circle.vertices.size(), 12u);
    const vec3 expected[] = {{0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
    // The points start at +y and go counterclockwise, a quarter turn apart for 4 segments. The
    // results are compared with a tolerance because of sin and cos rounding.
    for (std::size_t k = 0; k < 4; ++k) expectNear(at(circle.vertices, k, 3), expected[k]);
    EXPECT_TRUE(circle.indexes.empty());
    // Zero or negative segment counts give no vertices and no error.
    for (const int segments : {0, -3}) EXPECT_TRUE(circleData(1, segments).vertices.empty());
}

TEST(Primitives, ScaleVerticesScalesTheFirstThreeFloatsOfEach) {
    std::vector<float> vertices{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // With stride 5 over 10 floats, floats 0–2 and 5–7 are doubled, and floats 3, 4, 8 and 9 stay
    // as they were.
    scaleVertices(vertices, 5, 2);
    EXPECT_EQ(vertices, (std::vector<float>{2, 4, 6, 4, 5, 12, 14, 16, 9, 10}));
    std::vector<float> empty;
    scaleVertices(empty, 3, 2);
    EXPECT_TRUE(empty.empty());
}

TEST(Primitives, ScaleVerticesRejectsStridesThatLeaveAShortVertex) {
    const struct {
        std::size_t floats;
        int stride;
    } cases[] = {{6, 0}, {6, -3}, {4, 2}, {10, 8}, {7, 3}};
    for (const auto& c : cases) {
        std::vector<float> vertices(c.floats, 1.0f);
        // A stride of 0 or below, a stride of 2 (shorter than a position), and a float count that
        // is not a whole number of vertices all throw, leaving the floats untouched.
        EXPECT_THROW(scaleVertices(vertices, c.stride, 2), Exception) << c.floats << " / " << c.stride;
        EXPECT_EQ(vertices, std::vector<float>(c.floats, 1.0f));
    }
}

}  // namespace
