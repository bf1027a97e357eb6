// Shader programs against the real driver: building, failures and what they
// leave behind, the current program, and the uniform and attribute lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "context.hpp"
#include "spy.hpp"
#include "tarnveld/shader.hpp"

using namespace tarnveld;

namespace {

// Passes positions straight through to clip space; it has one input and no uniforms.
constexpr const char* vertexSource = R"(#version 330 core
in vec3 position;
void main() { gl_Position = vec4(position, 1); }
)";

constexpr const char* fragmentSource = R"(#version 330 core
out vec4 color;
void main() { color = vec4(1); }
)";

constexpr const char* geometrySource = R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
void main() {
    for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }
    EndPrimitive();
}
)";

// Each broken stage uses its own undefined identifier, so a message can be matched to the stage
// whose log it carries.
constexpr const char* brokenVertex = "#version 330 core\nvoid main() { gl_Position = undefinedVertexThing; }\n";
constexpr const char* brokenFragment = "#version 330 core\nout vec4 c;\nvoid main() { c = undefinedFragmentThing; }\n";
constexpr const char* brokenGeometry = "#version 330 core\nlayout(points) in;\nvoid main() { undefinedGeometryThing; }\n";
// Compiles, but a program needs a main.
constexpr const char* vertexWithoutMain = "#version 330 core\nvoid helper() {}\n";

class ShaderPrograms : public testing::Test {
protected:
    void SetUp() override {
        gltest::shell();
        // Starts each test with no program bound, which the current-program test relies on to see
        // its failures.
        glUseProgram(0);
    }
    void TearDown() override { glUseProgram(0); }
};

}  // namespace

TEST_F(ShaderPrograms, LinkTwoOrThreeStagesAndKeepNoStageObjects) {
    for (const bool withGeometry : {false, true}) {
        // The spy records each stage object created, so the stages can be counted and checked
        // afterwards.
        gltest::Spy<glCreateShader> created;
        Shader shader = withGeometry ? Shader::create(vertexSource, fragmentSource, geometrySource)
                                     : Shader::create(vertexSource, fragmentSource);
        ASSERT_TRUE(shader.valid());
        EXPECT_TRUE(glIsProgram(GLuint(shader.program)));
        EXPECT_EQ(created.calls(), withGeometry ? 3 : 2);
        GLint attached = -1;
        glGetProgramiv(GLuint(shader.program), GL_ATTACHED_SHADERS, &attached);
        // After linking, the program has no stage attached and none of the stage objects still
        // exists.
        EXPECT_EQ(attached, 0);
        for (const GLuint stage : created.results()) EXPECT_FALSE(glIsShader(stage));

        // Only a program with a geometry stage answers the geometry queries.
        GLint verticesOut = -7;
        glGetProgramiv(GLuint(shader.program), GL_GEOMETRY_VERTICES_OUT, &verticesOut);
        EXPECT_EQ(verticesOut, withGeometry ? 3 : -7);
        while (glGetError() != GL_NO_ERROR) {}

        shader.dispose();
        EXPECT_FALSE(shader.valid());
    }
}

TEST_F(ShaderPrograms, FailuresNameTheFirstFailingStageWithItsLogAndReleaseEverything) {
    const struct {
        const char *vertex, *fragment;
        // An engaged optional asks for a geometry stage, even when its text is empty.
        std::optional<std::string_view> geometry;
        std::string_view prefix, inLog, notInLog;
    } cases[] = {
        {brokenVertex, fragmentSource, {}, "Vertex Shader could not be compiled:\n", "undefinedVertexThing", ""},
        {vertexSource, brokenFragment, {}, "Fragment Shader could not be compiled:\n", "undefinedFragmentThing", ""},
        {brokenVertex, brokenFragment, {}, "Vertex Shader could not be compiled:\n", "undefinedVertexThing",
         "undefinedFragmentThing"},
        {vertexSource, fragmentSource, brokenGeometry, "Geometry Shader could not be compiled:\n",
         "undefinedGeometryThing", ""},
        {vertexSource, fragmentSource, "", "Geometry Shader could not be compiled:\n", "", ""},
        {vertexWithoutMain, fragmentSource, {}, "Shader program could not be linked:\n", "main", ""},
    };
    // With both vertex and fragment broken only the vertex log appears, since building stops at
    // the first failure. An empty geometry text still fails as a geometry stage, and its empty
    // inLog matches any message. The last case compiles but fails to link.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        gltest::Spy<glCreateProgram> programs;
        gltest::Spy<glCreateShader> stages;
        try {
            Shader::create(c.vertex, c.fragment, c.geometry);
            ADD_FAILURE() << "no failure";
        } catch (const ShaderException& e) {
            const std::string& message = e.message();
            EXPECT_EQ(message.substr(0, c.prefix.size()), c.prefix);
            EXPECT_NE(message.find(c.inLog), std::string::npos) << message;
            if (!c.notInLog.empty()) {
                EXPECT_EQ(message.find(c.notInLog), std::string::npos) << message;
            }
            // No terminating NUL from the driver's log may reach the message.
            EXPECT_EQ(message.find('\0'), std::string::npos);
        }
        // Exactly one program is created, and after the failure neither it nor any stage object
        // made on the way remains.
        ASSERT_EQ(programs.calls(), 1);
        EXPECT_FALSE(glIsProgram(programs.results()[0]));
        for (const GLuint stage : stages.results()) EXPECT_FALSE(glIsShader(stage));
    }
}

TEST_F(ShaderPrograms, CurrentAndInUseFollowTheBoundProgram) {
    Shader a = Shader::create(vertexSource, fragmentSource);
    Shader b = Shader::create(vertexSource, fragmentSource);
    // Both questions are wrapped alike so one try block checks each: with no program bound, both
    // throw with the same message.
    for (const auto& ask : {std::function<void()>([] { Shader::current(); }), std::function<void()>([&] { a.inUse(); })}) {
        try {
            ask();
            ADD_FAILURE();
        } catch (const ShaderException& e) {
            EXPECT_EQ(e.message(), "No shader is currently in use");
        }
    }
    a.use();
    EXPECT_EQ(Shader::current().program, a.program);
    EXPECT_TRUE(a.inUse());
    // inUse is true only for the shader whose program is bound.
    EXPECT_FALSE(b.inUse());
    glUseProgram(0);
    a.dispose();
    b.dispose();
}

TEST_F(ShaderPrograms, UniformsAreListedByNameWithLongNamesCutTo127Characters) {
    // A name of 130 characters, longer than the 127 the list keeps; the listed name is its first
    // 127, u then 126 x.
    const std::string longName = "u" + std::string(129, 'x');
    const std::string fragment = "#version 330 core\nout vec4 c;\nuniform float zeta, alpha, mid;\nuniform vec2 " +
                                 longName + ";\nvoid main() { c = vec4(zeta, alpha, mid, " + longName + ".x); }\n";
    Shader shader = Shader::create(vertexSource, fragment);
    const Uniforms list = shader.uniforms();
    std::vector<std::string> names;
    for (const Uniform& u : list.uniforms) names.push_back(u.name);
    // Listed in name order, not declaration order.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "mid", "u" + std::string(126, 'x'), "zeta"}));
    EXPECT_EQ(list.get("mid", true).location, shader.uniformLocation("mid"));
    EXPECT_EQ(list.get("zeta", true).type, std::uint32_t(GL_FLOAT));
    EXPECT_EQ(list.get("zeta", true).size, 1);

    Shader plain = Shader::create(vertexSource, fragmentSource);
    EXPECT_EQ(plain.uniforms().toString(), "Uniforms[]");
    // A copy keeps the program number after dispose, giving a shader whose program has been
    // deleted.
    const Shader stale = plain;
    shader.dispose();
    plain.dispose();

    // Names OpenGL rejects, the none value and a deleted program, list nothing.
    for (const Shader& rejected : {Shader(), stale}) {
        EXPECT_TRUE(rejected.uniforms().uniforms.empty());
        EXPECT_TRUE(rejected.attributes().attributes.empty());
    }
    // Any GL errors those queries raised are drained so they do not reach later tests.
    while (glGetError() != GL_NO_ERROR) {}
}

// Each listed uniform carries the location OpenGL gives its name, which need not
// be its index among the active uniforms: an array takes a location for each
// element.
TEST_F(ShaderPrograms, UniformsCarryTheirLocationsNotTheirIndices) {
    const char* fragment = R"(#version 330 core
out vec4 c;
uniform vec4 lights[4];
uniform float gain;
uniform vec2 offset;
void main() { c = lights[0] + lights[3] + vec4(gain, offset, 1); }
)";
    Shader shader = Shader::create(vertexSource, fragment);
    const Uniforms list = shader.uniforms();
    ASSERT_EQ(list.uniforms.size(), 3u);
    // Array elements take a location each, so here some listed uniform's location differs from its
    // index; the count shows that case was actually met.
    std::size_t elsewhere = 0;
    for (const Uniform& uniform : list.uniforms) {
        const GLint location = glGetUniformLocation(GLuint(shader.program), uniform.name.c_str());
        EXPECT_EQ(uniform.location, location) << uniform.name;
        if (GLuint(location) != shader.uniformIndex(uniform.name)) ++elsewhere;
    }
    EXPECT_GT(elsewhere, 0u) << "every location equals its index here, so the test shows nothing";
    shader.dispose();
}

TEST_F(ShaderPrograms, SettersUploadEachTypeAndSkipMissingNames) {
    const char* fragment = R"(#version 330 core
out vec4 c;
uniform int i; uniform float f; uniform vec2 v2; uniform vec3 v3; uniform vec4 v4;
uniform mat3 m3; uniform mat4 m4, byCopy;
void main() { c = vec4(float(i) + f + v2.x + v3.x + v4.x + m3[0][0], m4[0]) + byCopy[1]; }
)";
    Shader shader = Shader::create(vertexSource, fragment);
    shader.use();
    const Uniforms uniforms = shader.uniforms();
    const GLuint program = GLuint(shader.program);
    const auto floats = [&](const char* name, int count) {
        std::vector<float> values(16);
        glGetUniformfv(program, shader.uniformLocation(name), values.data());
        values.resize(count);
        return values;
    };
    mat3 m3;
    mat4 m4;
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            // Element [r][c] holds 10r + c, so every value is distinct and a transposed upload
            // shows: [1][2] holds 12 and [2][1] holds 21.
            m4[r][col] = float(10 * r + col);
            if (r < 3 && col < 3) m3[r][col] = float(10 * r + col);
        }

    // Assignment through the list uploads and yields the assigned value.
    EXPECT_EQ(uniforms["i"] = 7, 7);
    uniforms["f"] = 2.5f;
    uniforms.set("v2", vec2{1, 2}, true);
    uniforms.get("v3", true) = vec3{3, 4, 5};
    uniforms["v4"] = vec4{6, 7, 8, 9};
    uniforms["m3"] = m3;
    uniforms["m4"] = m4;
    // byCopy is set through the shader directly, by location, rather than through the list.
    shader.uniformMatrix4f(shader.uniformLocation("byCopy"), m4);

    GLint i = 0;
    glGetUniformiv(program, shader.uniformLocation("i"), &i);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(floats("f", 1), std::vector<float>{2.5f});
    EXPECT_EQ(floats("v2", 2), (std::vector<float>{1, 2}));
    EXPECT_EQ(floats("v3", 3), (std::vector<float>{3, 4, 5}));
    EXPECT_EQ(floats("v4", 4), (std::vector<float>{6, 7, 8, 9}));
    // OpenGL answers column by column: element [row][column] sits at column × n + row.
    const std::vector<float> got3 = floats("m3", 9), got4 = floats("m4", 16), copy4 = floats("byCopy", 16);
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(got4[col * 4 + r], m4[r][col]);
            EXPECT_EQ(copy4[col * 4 + r], m4[r][col]);
            if (r < 3 && col < 3) {
                EXPECT_EQ(got3[col * 3 + r], m3[r][col]);
            }
        }

    gltest::Spy<glUniform1f> uploads;
    // A missing name still yields the assigned value but uploads nothing; F differs from f by
    // case, so a non-required set of it is skipped too.
    EXPECT_EQ(uniforms["missing"] = 1.5f, 1.5f);
    uniforms.set("F", 1.5f, false);
    EXPECT_EQ(uploads.calls(), 0);
    EXPECT_FALSE(uniforms.get("missing", false).valid());
    // Only a required set of a missing name throws.
    EXPECT_THROW(uniforms.set("missing", 1.5f, true), ShaderException);
    shader.dispose();
}

TEST_F(ShaderPrograms, GetUniformQueriesLocationTypeAndArraySize) {
    const char* fragment = R"(#version 330 core
out vec4 c;
uniform vec3 lights[4];
uniform float gain;
void main() { c = vec4(lights[0] + lights[3], gain); }
)";
    Shader shader = Shader::create(vertexSource, fragment);
    // For an array, getUniform reports the element type and the element count, 4, under the bare
    // name.
    const Uniform lights = shader.getUniform("lights");
    EXPECT_EQ(lights.name, "lights");
    EXPECT_EQ(lights.location, shader.uniformLocation("lights"));
    EXPECT_EQ(lights.type, std::uint32_t(GL_FLOAT_VEC3));
    EXPECT_EQ(lights.size, 4);

    // Without the program-interface query of OpenGL 4.3 the index comes from the
    // older uniform-index query.
    const std::uint32_t index = shader.uniformIndex("gain");
    EXPECT_NE(index, GL_INVALID_INDEX);
    // Clearing the function pointer forces the older query; both paths must give the same index,
    // and the pointer is restored before the test ends.
    const auto resourceIndex = glGetProgramResourceIndex;
    glGetProgramResourceIndex = nullptr;
    EXPECT_EQ(shader.uniformIndex("gain"), index);
    EXPECT_EQ(shader.getUniform("gain").type, std::uint32_t(GL_FLOAT));
    glGetProgramResourceIndex = resourceIndex;
    shader.dispose();
}

TEST_F(ShaderPrograms, AttributesSplitVectorAndMatrixTypes) {
    const char* vertex = R"(#version 330 core
in vec3 position;
in mat4 instance;
in int id;
in vec2 uv;
flat out int passId;
out vec2 passUv;
void main() { gl_Position = instance * vec4(position, 1); passId = id; passUv = uv; }
)";
    const char* fragment = R"(#version 330 core
flat in int passId;
in vec2 passUv;
out vec4 c;
void main() { c = vec4(passUv, float(passId), 1); }
)";
    Shader shader = Shader::create(vertex, fragment);
    const Attributes list = shader.attributes();
    const struct {
        const char* name;
        std::uint32_t type;
        std::int32_t size, stride;
    } expected[] = {
        {"position", GL_FLOAT, 3, 12},
        {"instance", GL_FLOAT, 16, 64},
        {"id", GL_INT, 1, 4},
        {"uv", GL_FLOAT, 2, 8},
    };
    // A mat4 input is listed as GL_FLOAT with size 16; for these four-byte types each stride is
    // size × 4 bytes: 3 × 4 = 12, 16 × 4 = 64, 1 × 4 = 4, 2 × 4 = 8.
    EXPECT_EQ(list.attributes.size(), std::size(expected));
    for (const auto& e : expected) {
        const Attribute a = list.get(e.name);
        EXPECT_EQ(a.type, e.type) << e.name;
        EXPECT_EQ(a.size, e.size) << e.name;
        EXPECT_EQ(a.stride(), e.stride) << e.name;
        EXPECT_EQ(a.location, shader.attributeLocation(e.name)) << e.name;
    }
    // toString gives the name, then location, type name, stride and size in brackets.
    EXPECT_EQ(list.get("position").toString(),
              "position[location=" + std::to_string(shader.attributeLocation("position")) +
                  ",type=GL_FLOAT,stride=12,size=3]");
    shader.dispose();
}
