// The parts of the shader module that need no context: stage names, the type
// tables, text forms, name lookups in hand-made lists and the failure location.
#include <gtest/gtest.h>

#include <GL/glcorearb.h>

#include "tarnveld/mesh.hpp"
#include "tarnveld/shader.hpp"

using namespace tarnveld;

// shaderTypeName gives its own name only to the vertex, fragment and geometry stages; every other
// value, including the compute stage and zero, gets the plain word "Shader".
TEST(ShaderTypeName, NamesTheThreeStagesAndCallsAnythingElseShader) {
    EXPECT_EQ(Shader::shaderTypeName(GL_VERTEX_SHADER), "Vertex Shader");
    EXPECT_EQ(Shader::shaderTypeName(GL_FRAGMENT_SHADER), "Fragment Shader");
    EXPECT_EQ(Shader::shaderTypeName(GL_GEOMETRY_SHADER), "Geometry Shader");
    EXPECT_EQ(Shader::shaderTypeName(GL_COMPUTE_SHADER), "Shader");
    EXPECT_EQ(Shader::shaderTypeName(0), "Shader");
}

// A default handle and Shader::none are both invalid, while a program of 0 is valid, so validity
// is not a test for a nonzero program.
TEST(ShaderHandle, DefaultAndNoneAreNotValid) {
    EXPECT_FALSE(Shader().valid());
    EXPECT_EQ(Shader().program, -2147483647 - 1);
    EXPECT_FALSE(Shader(Shader::none).valid());
    EXPECT_TRUE(Shader(0).valid());
    EXPECT_TRUE(Shader(7).valid());
}

TEST(ShaderException, EveryInstanceReportsItsConstructorInTheShaderModule) {
    // Made on two lines of this file: both report the one line of the shader module.
    const ShaderException first("one");
    const unsigned firstLine = __LINE__ - 1;
    const ShaderException second("two");
    // typeName is a dotted module path, while file() is a source path relative to the project
    // root; the two are separate strings.
    EXPECT_STREQ(first.typeName(), "tarnveld.shader.ShaderException");
    EXPECT_STREQ(first.file(), "source/tarnveld/shader.cpp");
    EXPECT_STREQ(second.file(), "source/tarnveld/shader.cpp");
    EXPECT_EQ(first.line(), second.line());
    EXPECT_NE(first.line(), firstLine);
    EXPECT_EQ(second.message(), "two");
}

// typeName gives the GL_ spelling for scalar, vector and matrix types but drops the prefix for
// samplers. Types the table lacks, such as the cube sampler, the unsigned int vectors or zero,
// give an empty view rather than raising.
TEST(TypeName, UsesTheTableWithUnprefixedSamplers) {
    const std::pair<std::uint32_t, std::string_view> cases[] = {
        {GL_BYTE, "GL_BYTE"},           {GL_UNSIGNED_SHORT, "GL_UNSIGNED_SHORT"}, {GL_DOUBLE, "GL_DOUBLE"},
        {GL_FLOAT_VEC3, "GL_FLOAT_VEC3"}, {GL_INT_VEC4, "GL_INT_VEC4"},           {GL_BOOL, "GL_BOOL"},
        {GL_FLOAT_MAT4, "GL_FLOAT_MAT4"}, {GL_SAMPLER_2D, "SAMPLER_2D"},          {GL_SAMPLER_3D, "SAMPLER_3D"},
        {GL_SAMPLER_CUBE, ""},          {GL_UNSIGNED_INT_VEC2, ""},              {0, ""},
    };
    for (const auto& [type, name] : cases) EXPECT_EQ(typeName(type), name) << type;
}

// A type's stride is its component size times its component count. For example, GL_FLOAT_MAT3 is
// nine 4-byte floats, 36 bytes, and GL_BOOL_VEC3 is three 1-byte bools, 3 bytes.
TEST(Stride, GivesBytesPerValueAndRaisesForOtherTypes) {
    const std::pair<std::uint32_t, std::int32_t> cases[] = {
        {GL_BYTE, 1},       {GL_UNSIGNED_BYTE, 1}, {GL_SHORT, 2},       {GL_UNSIGNED_SHORT, 2},
        {GL_INT, 4},        {GL_UNSIGNED_INT, 4},  {GL_FLOAT, 4},       {GL_DOUBLE, 8},
        {GL_FLOAT_VEC2, 8}, {GL_FLOAT_VEC3, 12},   {GL_FLOAT_VEC4, 16}, {GL_INT_VEC2, 8},
        {GL_INT_VEC3, 12},  {GL_INT_VEC4, 16},     {GL_BOOL, 1},        {GL_BOOL_VEC2, 2},
        {GL_BOOL_VEC3, 3},  {GL_BOOL_VEC4, 4},     {GL_FLOAT_MAT2, 16}, {GL_FLOAT_MAT3, 36},
        {GL_FLOAT_MAT4, 64},
    };
    for (const auto& [type, bytes] : cases) EXPECT_EQ(stride(type), bytes) << typeName(type);

    // For types outside the table, stride raises the general Exception, not ShaderException, and
    // its message gives the type in decimal, so the all-ones value reads "Unknown type
    // 4294967295".
    for (const std::uint32_t type : {std::uint32_t(GL_SAMPLER_2D), std::uint32_t(GL_SAMPLER_3D), 0u, 0xFFFFFFFFu}) {
        try {
            stride(type);
            ADD_FAILURE() << type;
        } catch (const ShaderException&) {
            ADD_FAILURE() << "a shader failure for " << type;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), "Unknown type " + std::to_string(type));
            EXPECT_STREQ(e.typeName(), "tarnveld.error.Exception");
        }
    }
}

// The span overload adds each attribute's stride in list order, including those at location -1.
// Here 3 floats are 12 bytes, 2 floats 8, one int 4 and three bytes 3, for 27 in total; an empty
// span gives 0.
TEST(Stride, SumsAttributesInOrderWhetherLocatedOrNot) {
    const Attribute attributes[] = {
        {"position", 0, GL_FLOAT, 3}, {"unused", -1, GL_FLOAT, 2}, {"id", 2, GL_INT, 1}, {"flags", -1, GL_BYTE, 3}};
    EXPECT_EQ(stride(attributes), 12 + 8 + 4 + 3);
    EXPECT_EQ(stride(std::span<const Attribute>()), 0);
}

// Attribute stride is computed in 32 bits and wraps modulo 2^32. For example, 2147483647 floats at
// 4 bytes is 2^33 - 4, which reads back as -4. 2^26 matrices at 64 bytes is exactly 2^32, which
// reads back as 0.
TEST(Stride, WrapsAroundIn32BitsForHugeSizes) {
    const struct {
        Attribute attribute;
        std::int32_t bytes;
    } cases[] = {
        {{"floats", 0, GL_FLOAT, 2147483647}, -4},            // 2^33 - 4
        {{"matrices", 0, GL_FLOAT_MAT4, 1 << 26}, 0},          // 2^32
        {{"negative", 0, GL_FLOAT_VEC3, -2147483647 - 1}, 0},  // -3 * 2^33
        {{"odd", 0, GL_BOOL_VEC3, 1 << 30}, -1073741824},      // 3 * 2^30
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.attribute.stride(), c.bytes) << c.attribute.name;
        // toString writes the same wrapped stride that stride() returns, not a widened value.
        EXPECT_NE(c.attribute.toString().find(",stride=" + std::to_string(c.bytes) + ","), std::string::npos)
            << c.attribute.toString();
    }
    // 2^30 + 2^30 = 2^31 wraps to -2^31; three more of 2^30 and one of -4 make
    // 5 * 2^30 - 4, which is 2^30 - 4 modulo 2^32.
    const Attribute halves[] = {{"a", 0, GL_BYTE, 1 << 30}, {"b", -1, GL_UNSIGNED_BYTE, 1 << 30}};
    // The sum wraps as well: two 2^30-byte attributes make 2^31, which reads back as the smallest
    // int32.
    EXPECT_EQ(stride(halves), -2147483647 - 1);
    const Attribute more[] = {halves[0], halves[1], {"c", 0, GL_FLOAT, 1 << 28}, {"d", 0, GL_FLOAT, 1 << 28},
                              {"e", 0, GL_FLOAT, 1 << 28}, {"f", 0, GL_FLOAT, -1}};
    EXPECT_EQ(stride(more), (1 << 30) - 4);
}

// toString leaves out ",size=" when size is 1, and it writes an empty type for types the table
// lacks. A default Uniform shows an empty name, location -1, an empty type and size -1.
TEST(UniformText, WritesSizeOnlyWhenNotOne) {
    const std::pair<Uniform, std::string> cases[] = {
        {{"light", 3, GL_FLOAT_VEC3, 1}, "light[location=3,type=GL_FLOAT_VEC3]"},
        {{"weights", 0, GL_FLOAT, 4}, "weights[location=0,type=GL_FLOAT,size=4]"},
        {{"image", 5, GL_SAMPLER_2D, 1}, "image[location=5,type=SAMPLER_2D]"},
        {{"odd", 1, GL_SAMPLER_CUBE, 1}, "odd[location=1,type=]"},
        {{}, "[location=-1,type=,size=-1]"},
    };
    for (const auto& [uniform, text] : cases) EXPECT_EQ(uniform.toString(), text);
}

// The sink overload hands over the text in several pieces, more than two here, and their
// concatenation equals the string form. An empty list still writes its name and brackets.
TEST(UniformText, GoesToTheSinkPieceByPiece) {
    std::vector<std::string> pieces;
    Uniforms{{{"a", 0, GL_INT, 1}, {"b", 1, GL_INT, 2}}}.toString(
        [&pieces](std::string_view piece) { pieces.emplace_back(piece); });
    std::string joined;
    for (const auto& piece : pieces) joined += piece;
    EXPECT_EQ(joined, "Uniforms[a[location=0,type=GL_INT],b[location=1,type=GL_INT,size=2]]");
    EXPECT_GT(pieces.size(), 2u);
    EXPECT_EQ(Uniforms{}.toString(), "Uniforms[]");
}

// Attribute text puts stride before size. Because stride raises for types without one, the sink
// has already received everything up to "stride=" when the exception leaves, so a sink must cope
// with partial output.
TEST(AttributeText, AddsTheStrideAndRaisesPartWayForTypesWithout) {
    EXPECT_EQ((Attribute{"position", 0, GL_FLOAT, 3}.toString()),
              "position[location=0,type=GL_FLOAT,stride=12,size=3]");
    EXPECT_EQ((Attribute{"id", -1, GL_INT, 1}.toString()), "id[location=-1,type=GL_INT,stride=4]");
    EXPECT_EQ((Attributes{{{"a", 0, GL_FLOAT, 2}, {"b", 1, GL_FLOAT, 1}}}.toString()),
              "Attributes[a[location=0,type=GL_FLOAT,stride=8,size=2],b[location=1,type=GL_FLOAT,stride=4]]");
    EXPECT_EQ(Attributes{}.toString(), "Attributes[]");

    std::string written;
    const Attribute sampler{"image", 2, GL_SAMPLER_2D, 1};
    EXPECT_THROW(sampler.toString([&written](std::string_view piece) { written += piece; }), Exception);
    EXPECT_EQ(written, "image[location=2,type=SAMPLER_2D,stride=");
}

// get compares whole names case-sensitively, so case variants, prefixes and extensions all miss.
// With false, a miss returns an invalid Uniform with an empty name, type 0 and size -1. With true,
// it raises ShaderException naming the uniform.
TEST(UniformLookup, MatchesWholeNamesExactly) {
    const Uniforms list{{{"color", 1, GL_FLOAT_VEC4, 1}, {"colorScale", 2, GL_FLOAT, 1}, {"model", 0, GL_FLOAT_MAT4, 1}}};
    EXPECT_EQ(list.get("colorScale", true).location, 2);
    EXPECT_EQ(list.get("color", false).location, 1);
    for (const char* miss : {"Color", "colo", "colorScaleX", "", "mod"}) {
        const Uniform none = list.get(miss, false);
        EXPECT_FALSE(none.valid()) << miss;
        EXPECT_EQ(none.name, "");
        EXPECT_EQ(none.type, 0u);
        EXPECT_EQ(none.size, -1);
        try {
            list.get(miss, true);
            ADD_FAILURE() << miss;
        } catch (const ShaderException& e) {
            EXPECT_EQ(e.message(), std::string("Uniform with name ") + miss + " was not found");
        }
    }
}

TEST(UniformLookup, SetWithMustExistRaisesBeforeAnyUpload) {
    // No context exists: an upload would crash, so raising first is required.
    const Uniforms list{{{"other", 0, GL_FLOAT, 1}}};
    // With the flag false, set returns quietly for an absent name. Assigning through operator[] to
    // an absent name also raises nothing and yields the assigned value.
    EXPECT_THROW(list.set("missing", 1.0f, true), ShaderException);
    list.set("missing", 1.0f, false);
    EXPECT_EQ(list["missing"] = 2.5f, 2.5f);
}

// compare orders by name alone, byte by byte as unsigned values. Uppercase therefore sorts before
// lowercase, a prefix before its extensions, and bytes above 0x7F after ASCII. Location plays no
// part, as the equal result for "same" at locations 1 and 2 shows.
TEST(UniformOrder, ComparesNamesBytewiseWithPrefixesFirst) {
    const auto order = [](const char* a, const char* b) { return Uniform{a}.compare(Uniform{b}); };
    EXPECT_LT(order("a", "b"), 0);
    EXPECT_LT(order("light", "lightColor"), 0);
    EXPECT_LT(order("Z", "a"), 0);
    EXPECT_GT(order("\xC3\xA9", "z"), 0);  // bytes compare unsigned
    EXPECT_EQ((Uniform{"same", 1}.compare(Uniform{"same", 2})), 0);
}

// Attributes::get has no lenient form: every miss raises ShaderException with the name in the
// message.
TEST(AttributeLookup, RaisesForAMissingName) {
    const Attributes list{{{"position", 0, GL_FLOAT, 3}, {"normal", 1, GL_FLOAT, 3}}};
    EXPECT_EQ(list.get("normal").location, 1);
    try {
        list.get("Normal");
        ADD_FAILURE();
    } catch (const ShaderException& e) {
        EXPECT_EQ(e.message(), "Attribute with name Normal was not found");
    }
    // The list converts to a span over its own vector storage, so the data pointers are identical
    // and nothing is copied.
    const std::span<const Attribute> all = list;
    EXPECT_EQ(all.data(), list.attributes.data());
}

// A MeshAttr is valid only when it has both a non-empty name and a size given explicitly; the
// default size does not count.
TEST(MeshAttr, IsValidWithANameAndASize) {
    EXPECT_FALSE(MeshAttr{}.valid());
    EXPECT_FALSE((MeshAttr{"", 3}.valid()));
    EXPECT_FALSE((MeshAttr{"position"}.valid()));
    EXPECT_TRUE((MeshAttr{"position", 3}.valid()));
}
