/*
 * Builds and inspects OpenGL shader programs. Shader::create compiles each stage through
 * compileShader, attaches the stages and links them. On any failure it deletes the program and
 * every compiled stage before the ShaderException, carrying OpenGL's info log, propagates.
 * Uniforms::create and Attributes::create walk a program's active interface through forEachActive,
 * filling records whose text forms share writeHead and writeTail. Type tables map OpenGL type
 * enums to names and byte strides, which Attribute and the span overload of stride turn into
 * vertex sizes. uploadUniform overloads send values to the program in use.
 */
#include "tarnveld/shader.hpp"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

#include "tarnveld/gl.hpp"

namespace tarnveld {

ShaderException::ShaderException(std::string message) : Exception(std::move(message)) {}

namespace {

// ---- info logs ---------------------------------------------------------------

// Reads an info log the way both kinds of object need: a buffer of exactly
// GL_INFO_LOG_LENGTH characters (the terminating NUL included), filled by the log
// function; the text ends at that NUL.
template <typename GetLength, typename GetLog>
std::string readInfoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    // The reported length counts the terminating NUL; a program or stage with no log reports 0.
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // A negative length, or a query that wrote nothing, gives an empty buffer and an empty string.
    std::vector<char> buffer(std::max<GLint>(length, 0));
    if (buffer.empty()) return {};
    // length is reused to receive the count actually written, which excludes the NUL.
    getLog(object, length, &length, buffer.data());
    // strnlen stops at the NUL but never reads past the buffer, even if no NUL was written.
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::string shaderLog(GLuint stage) { return readInfoLog(stage, glGetShaderiv, glGetShaderInfoLog); }
std::string programLog(GLuint program) { return readInfoLog(program, glGetProgramiv, glGetProgramInfoLog); }

// Deletes a program and the stages made for it (deleting the program first also
// detaches them).
void deleteAttempt(GLuint program, std::span<const GLuint> stages) {
    glDeleteProgram(program);
    for (const GLuint stage : stages) glDeleteShader(stage);
}

// ---- introspection -------------------------------------------------------------

// OpenGL writes at most 127 characters and a NUL into a name buffer this long.
constexpr GLsizei nameBufferSize = 128;

// Calls read(index, name buffer) for every active index of the program's
// uniform or attribute interface. A program OpenGL rejects leaves the count
// unwritten at -1 and has no active indices.
template <typename Read>
void forEachActive(GLuint program, GLenum countQuery, Read read) {
    GLint count = -1;
    glGetProgramiv(program, countQuery, &count);
    // One buffer serves every index, so read must copy the name out before it returns.
    char name[nameBufferSize];
    for (GLint i = 0; i < count; ++i) read(GLuint(i), name);
}

// The first length characters of a name buffer OpenGL filled.
std::string nameIn(const char* buffer, GLsizei length) {
    // Clamping keeps the length inside the buffer. A length of -1 gives an empty name, and at most
    // 127 characters are ever taken.
    return std::string(buffer, std::size_t(std::clamp<GLsizei>(length, 0, nameBufferSize - 1)));
}

// The component type and count of an attribute of a vector or matrix type.
std::pair<std::uint32_t, std::int32_t> splitAttributeType(std::uint32_t type) {
    // Matrix types report their total float count, so a mat3 becomes GL_FLOAT with 9 components.
    // Scalars and unlisted types pass through with a count of 1.
    switch (type) {
    case GL_FLOAT_VEC2: return {GL_FLOAT, 2};
    case GL_FLOAT_VEC3: return {GL_FLOAT, 3};
    case GL_FLOAT_VEC4: return {GL_FLOAT, 4};
    case GL_INT_VEC2: return {GL_INT, 2};
    case GL_INT_VEC3: return {GL_INT, 3};
    case GL_INT_VEC4: return {GL_INT, 4};
    case GL_BOOL_VEC2: return {GL_BOOL, 2};
    case GL_BOOL_VEC3: return {GL_BOOL, 3};
    case GL_BOOL_VEC4: return {GL_BOOL, 4};
    case GL_FLOAT_MAT2: return {GL_FLOAT, 4};
    case GL_FLOAT_MAT3: return {GL_FLOAT, 9};
    case GL_FLOAT_MAT4: return {GL_FLOAT, 16};
    default: return {type, 1};
    }
}

// Writes "Prefix[" + each item's text form, separated by ",", + "]".
template <typename Item>
void listToString(const Sink& sink, std::string_view prefix, const std::vector<Item>& items) {
    // For example, two items written as "a" and "b" under the prefix "Uniforms" give
    // "Uniforms[a,b]".
    sink(prefix);
    sink("[");
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) sink(",");
        items[i].toString(sink);
    }
    sink("]");
}

// Collects a text form into one string.
template <typename Value>
std::string collect(const Value& value) {
    std::string text;
    // Pieces are appended in the order toString writes them.
    value.toString([&text](std::string_view piece) { text += piece; });
    return text;
}

// Writes the fields common to both records' text forms: name[location=L,type=T
void writeHead(const Sink& sink, const std::string& name, std::int32_t location, std::uint32_t type) {
    // For example, a vec4 named color at location 2 writes "color[location=2,type=GL_FLOAT_VEC4"
    // and leaves the bracket open for the tail.
    sink(name);
    sink("[location=");
    sink(std::to_string(location));
    sink(",type=");
    sink(typeName(type));
}

// Writes ",size=S" when the size is not 1, then the closing "]".
void writeTail(const Sink& sink, std::int32_t size) {
    // A size of 1 is left out, so a float[3] uniform ends with ",size=3]" and a plain float with
    // "]".
    if (size != 1) {
        sink(",size=");
        sink(std::to_string(size));
    }
    sink("]");
}

}  // namespace

// ---- type tables -------------------------------------------------------------

std::string_view typeName(std::uint32_t type) {
    // A type missing from the table gives an empty view, so nothing is printed after "type=".
    switch (type) {
    case GL_BYTE: return "GL_BYTE";
    case GL_UNSIGNED_BYTE: return "GL_UNSIGNED_BYTE";
    case GL_SHORT: return "GL_SHORT";
    case GL_UNSIGNED_SHORT: return "GL_UNSIGNED_SHORT";
    case GL_INT: return "GL_INT";
    case GL_UNSIGNED_INT: return "GL_UNSIGNED_INT";
    case GL_FLOAT: return "GL_FLOAT";
    case GL_DOUBLE: return "GL_DOUBLE";
    case GL_FLOAT_VEC2: return "GL_FLOAT_VEC2";
    case GL_FLOAT_VEC3: return "GL_FLOAT_VEC3";
    case GL_FLOAT_VEC4: return "GL_FLOAT_VEC4";
    case GL_INT_VEC2: return "GL_INT_VEC2";
    case GL_INT_VEC3: return "GL_INT_VEC3";
    case GL_INT_VEC4: return "GL_INT_VEC4";
    case GL_BOOL: return "GL_BOOL";
    case GL_BOOL_VEC2: return "GL_BOOL_VEC2";
    case GL_BOOL_VEC3: return "GL_BOOL_VEC3";
    case GL_BOOL_VEC4: return "GL_BOOL_VEC4";
    case GL_FLOAT_MAT2: return "GL_FLOAT_MAT2";
    case GL_FLOAT_MAT3: return "GL_FLOAT_MAT3";
    case GL_FLOAT_MAT4: return "GL_FLOAT_MAT4";
    case GL_SAMPLER_2D: return "SAMPLER_2D";
    case GL_SAMPLER_3D: return "SAMPLER_3D";
    default: return {};
    }
}

std::int32_t stride(std::uint32_t type) {
    // Gives the bytes one element of the type takes in a vertex. Booleans count one byte per
    // component, and matrices four bytes per float, so a mat3 is 9 × 4 = 36. Any other type
    // raises, so Attribute::stride throws for an attribute of such a type.
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case GL_BOOL: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_BOOL_VEC2: return 2;
    case GL_BOOL_VEC3: return 3;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_BOOL_VEC4: return 4;
    case GL_DOUBLE:
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2: return 8;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3: return 12;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
    case GL_FLOAT_MAT2: return 16;
    case GL_FLOAT_MAT3: return 36;
    case GL_FLOAT_MAT4: return 64;
    default: throw Exception("Unknown type " + std::to_string(type));
    }
}

namespace {

// 32-bit signed products and sums that wrap around on overflow instead of being
// undefined: computed on the unsigned values, whose conversion back is modular.
std::int32_t wrappingProduct(std::int32_t a, std::int32_t b) {
    // For example, 65536 × 65536 is 2^32, which wraps to 0 instead of overflowing.
    return std::int32_t(std::uint32_t(a) * std::uint32_t(b));
}
std::int32_t wrappingSum(std::int32_t a, std::int32_t b) {
    return std::int32_t(std::uint32_t(a) + std::uint32_t(b));
}

}  // namespace

// Sums every attribute's stride. For vec3 position, vec3 normal and vec2 texCoords this gives 12 +
// 12 + 8 = 32 bytes per vertex.
std::int32_t stride(std::span<const Attribute> attributes) {
    std::int32_t total = 0;
    for (const Attribute& attribute : attributes) total = wrappingSum(total, attribute.stride());
    return total;
}

// ---- uniform uploads ---------------------------------------------------------

void uploadUniform(std::int32_t location, std::int32_t value) { glUniform1i(location, value); }
void uploadUniform(std::int32_t location, float value) { glUniform1f(location, value); }
// The address of x is read as an array of two floats, so the vector's components must lie next to
// each other in memory.
void uploadUniform(std::int32_t location, const vec2& value) { glUniform2fv(location, 1, &value.x); }
void uploadUniform(std::int32_t location, const vec3& value) { glUniform3fv(location, 1, &value.x); }
void uploadUniform(std::int32_t location, const vec4& value) { glUniform4fv(location, 1, &value.x); }
void uploadUniform(std::int32_t location, const mat3& value) {
    // GL_TRUE has OpenGL transpose on upload, so data() is read as rows; the same holds for mat4
    // below.
    glUniformMatrix3fv(location, 1, GL_TRUE, value.data());
}
void uploadUniform(std::int32_t location, const mat4& value) {
    glUniformMatrix4fv(location, 1, GL_TRUE, value.data());
}

// ---- uniforms ----------------------------------------------------------------

void Uniform::toString(const Sink& sink) const {
    writeHead(sink, name, location, type);
    writeTail(sink, size);
}

std::string Uniform::toString() const { return collect(*this); }

// A program OpenGL rejects has no active uniforms, so the list comes out empty.
Uniforms Uniforms::create(const Shader& shader) {
    const GLuint program = GLuint(shader.program);
    Uniforms list;
    forEachActive(program, GL_ACTIVE_UNIFORMS, [&](GLuint index, char* name) {
        Uniform uniform;
        GLsizei length = 0;
        GLenum type = 0;
        // The name goes into forEachActive's shared buffer, and nameIn copies it out before the
        // next index.
        glGetActiveUniform(program, index, nameBufferSize, &length, &uniform.size, &type, name);
        uniform.type = type;
        uniform.name = nameIn(name, length);
        // The location is looked up by name separately; uniforms inside a named block report -1.
        uniform.location = glGetUniformLocation(program, uniform.name.c_str());
        list.uniforms.push_back(std::move(uniform));
    });
    // The list is sorted with Uniform::compare, so its order does not follow OpenGL's index order.
    std::sort(list.uniforms.begin(), list.uniforms.end(),
              [](const Uniform& a, const Uniform& b) { return a.compare(b) < 0; });
    return list;
}

// A linear search where the first match wins. When nothing matches and mustExist is false, a
// default-constructed Uniform is returned.
Uniform Uniforms::get(std::string_view name, bool mustExist) const {
    for (const Uniform& uniform : uniforms)
        if (uniform.name == name) return uniform;
    if (mustExist) throw ShaderException("Uniform with name " + std::string(name) + " was not found");
    return {};
}

void Uniforms::toString(const Sink& sink) const { listToString(sink, "Uniforms", uniforms); }

std::string Uniforms::toString() const { return collect(*this); }

// ---- attributes --------------------------------------------------------------

std::int32_t Attribute::stride() const { return wrappingProduct(tarnveld::stride(type), size); }

void Attribute::toString(const Sink& sink) const {
    writeHead(sink, name, location, type);
    sink(",stride=");
    sink(std::to_string(stride()));
    writeTail(sink, size);
}

std::string Attribute::toString() const { return collect(*this); }

Attributes Attributes::create(const Shader& shader) {
    const GLuint program = GLuint(shader.program);
    Attributes list;
    forEachActive(program, GL_ACTIVE_ATTRIBUTES, [&](GLuint index, char* name) {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum reported = 0;
        glGetActiveAttrib(program, index, nameBufferSize, &length, &arraySize, &reported, name);
        Attribute attribute;
        attribute.name = nameIn(name, length);
        attribute.location = glGetAttribLocation(program, attribute.name.c_str());
        // The component split replaces the reported type and size. A mat4 attribute is stored as
        // GL_FLOAT with size 16, so its stride comes to 4 × 16 = 64.
        std::tie(attribute.type, attribute.size) = splitAttributeType(reported);
        list.attributes.push_back(std::move(attribute));
    });
    return list;
}

// Unlike Uniforms::get, a missing name always raises.
Attribute Attributes::get(std::string_view name) const {
    for (const Attribute& attribute : attributes)
        if (attribute.name == name) return attribute;
    throw ShaderException("Attribute with name " + std::string(name) + " was not found");
}

void Attributes::toString(const Sink& sink) const { listToString(sink, "Attributes", attributes); }

std::string Attributes::toString() const { return collect(*this); }

// ---- programs ----------------------------------------------------------------

Shader Shader::create(std::string_view vertex, std::string_view fragment, std::optional<std::string_view> geometry) {
    // The program is created first so every failure path below has it to delete.
    const GLuint program = glCreateProgram();
    std::vector<GLuint> stages;
    try {
        // stages holds only the stages that compiled. A failing compile throws before its push,
        // and compileShader deletes that stage itself.
        stages.push_back(compileShader(vertex, GL_VERTEX_SHADER));
        stages.push_back(compileShader(fragment, GL_FRAGMENT_SHADER));
        // Nothing is attached until both required stages have compiled.
        glAttachShader(program, stages[0]);
        glAttachShader(program, stages[1]);
        if (geometry) {
            stages.push_back(compileShader(*geometry, GL_GEOMETRY_SHADER));
            glAttachShader(program, stages[2]);
        }
    } catch (...) {
        deleteAttempt(program, stages);
        throw;
    }

    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == 0) {
        // The log is read before deleteAttempt, because it belongs to the program about to be
        // deleted.
        const std::string log = programLog(program);
        deleteAttempt(program, stages);
        throw ShaderException("Shader program could not be linked:\n" + log);
    }
    // An attached stage is only flagged for deletion, so detaching it first lets OpenGL free it
    // now rather than when the program goes.
    for (const GLuint stage : stages) {
        glDetachShader(program, stage);
        glDeleteShader(stage);
    }
    return Shader(std::int32_t(program));
}

std::uint32_t Shader::compileShader(std::string_view source, std::uint32_t type) {
    const GLuint stage = glCreateShader(type);
    // The text is copied into a std::string because a string_view need not end in a NUL. The null
    // length array tells OpenGL to read up to that NUL.
    const std::string text(source);
    const char* const texts[] = {text.c_str()};
    glShaderSource(stage, 1, texts, nullptr);
    glCompileShader(stage);
    GLint status = 0;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    if (status != 0) return stage;

    const std::string log = shaderLog(stage);
    glDeleteShader(stage);
    // For example, a broken fragment stage raises "Fragment Shader could not be compiled:"
    // followed by the log on the next line.
    throw ShaderException(std::string(shaderTypeName(type)) + " could not be compiled:\n" + log);
}

std::string_view Shader::shaderTypeName(std::uint32_t type) {
    switch (type) {
    case GL_VERTEX_SHADER: return "Vertex Shader";
    case GL_FRAGMENT_SHADER: return "Fragment Shader";
    case GL_GEOMETRY_SHADER: return "Geometry Shader";
    default: return "Shader";
    }
}

Shader Shader::current() {
    GLint value = 0;
    // Asks OpenGL for the bound program rather than using any stored state; 0 means none is bound.
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    if (value == 0) throw ShaderException("No shader is currently in use");
    return Shader(value);
}

// Raises when no program is in use instead of returning false.
bool Shader::inUse() const { return current().program == program; }

void Shader::use() const { glUseProgram(GLuint(program)); }

Uniforms Shader::uniforms() const { return Uniforms::create(*this); }

Attributes Shader::attributes() const { return Attributes::create(*this); }

void Shader::dispose() {
    // OpenGL defers deleting a program that is still current until it stops being used.
    glDeleteProgram(GLuint(program));
    program = none;
}

std::int32_t Shader::attributeLocation(std::string_view name) const {
    return glGetAttribLocation(GLuint(program), std::string(name).c_str());
}

std::int32_t Shader::uniformLocation(std::string_view name) const {
    return glGetUniformLocation(GLuint(program), std::string(name).c_str());
}

std::uint32_t Shader::uniformIndex(std::string_view name) const {
    const std::string text(name);
    // The program-interface query came with OpenGL 4.3; a 3.3 context answers the
    // same question through glGetUniformIndices.
    if (glGetProgramResourceIndex) return glGetProgramResourceIndex(GLuint(program), GL_UNIFORM, text.c_str());
    const char* const names[] = {text.c_str()};
    GLuint index = GL_INVALID_INDEX;
    // For a name the program does not have, GL_INVALID_INDEX is written.
    glGetUniformIndices(GLuint(program), 1, names, &index);
    return index;
}

Uniform Shader::getUniform(std::string_view name) const {
    Uniform uniform;
    uniform.location = uniformLocation(name);
    uniform.name = std::string(name);
    GLenum type = 0;
    // A buffer size of zero and null name pointers ask only for the size and the type.
    glGetActiveUniform(GLuint(program), uniformIndex(name), 0, nullptr, &uniform.size, &type, nullptr);
    uniform.type = type;
    return uniform;
}

void Shader::uniformMatrix4f(std::int32_t location, const mat4& value) const {
    // Transposing here and passing GL_FALSE uploads the same values that uploadUniform sends with
    // GL_TRUE.
    const mat4 copy = transpose(value);
    glUniformMatrix4fv(location, 1, GL_FALSE, copy.data());
}

}  // namespace tarnveld
