// Shader programs and their introspection: Shader, a value handle on one linked
// OpenGL program; ShaderException for compile, link and lookup failures; the
// Uniform and Attribute records with the lists that read them from a program;
// the typed uniform uploads; and the type-name and stride tables.
// Every operation that calls OpenGL runs on the thread whose context is current.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnveld/error.hpp"
#include "tarnveld/linalg.hpp"

namespace tarnveld {

struct Shader;

// Receives successive pieces of a text form.
using Sink = std::function<void(std::string_view)>;

// A failure to compile, link or look something up in a shader program. Every
// instance reports the file and line of this constructor.
class ShaderException : public Exception {
public:
    explicit ShaderException(std::string message);
    const char* typeName() const override { return "tarnveld.shader.ShaderException"; }
};

// ---- type tables -------------------------------------------------------------

// The enumerator name of an OpenGL type ("GL_FLOAT_VEC3", "SAMPLER_2D"); empty
// for a type outside the table.
std::string_view typeName(std::uint32_t type);

// The size in bytes of one value of an OpenGL type. Raises "Unknown type " and the
// type's decimal value for any other type, the sampler types included.
std::int32_t stride(std::uint32_t type);

// ---- uniform uploads ---------------------------------------------------------

// The seven value types a uniform can be given.
template <typename T>
concept UniformValue = std::same_as<T, std::int32_t> || std::same_as<T, float> || std::same_as<T, vec2> ||
                       std::same_as<T, vec3> || std::same_as<T, vec4> || std::same_as<T, mat3> ||
                       std::same_as<T, mat4>;

// Uploads one value at a location of the current program: glUniform1i,
// glUniform1f, glUniform{2,3,4}fv with a count of 1, or glUniformMatrix{3,4}fv
// with a count of 1 and the transpose flag set (matrices go as stored, row by row).
void uploadUniform(std::int32_t location, std::int32_t value);
void uploadUniform(std::int32_t location, float value);
void uploadUniform(std::int32_t location, const vec2& value);
void uploadUniform(std::int32_t location, const vec3& value);
void uploadUniform(std::int32_t location, const vec4& value);
void uploadUniform(std::int32_t location, const mat3& value);
void uploadUniform(std::int32_t location, const mat4& value);

// ---- uniforms ----------------------------------------------------------------

// One active uniform of a program.
struct Uniform {
    std::string name;
    std::int32_t location = -1;
    std::uint32_t type = 0;
    // The array size OpenGL reports: 1 for a non-array.
    std::int32_t size = -1;

    // The program has the uniform (its location is not -1).
    bool valid() const { return location != -1; }

    // Orders by name alone, byte by byte, a prefix first: negative, 0 or positive.
    int compare(const Uniform& other) const { return name.compare(other.name); }

    // name[location=L,type=T] with ",size=S" before the "]" when the size is not 1.
    void toString(const Sink& sink) const;
    std::string toString() const;

    // Uploads the value at this location without testing it (OpenGL ignores
    // location -1) and returns it; the record is unchanged.
    template <UniformValue T>
    T operator=(const T& value) const {
        uploadUniform(location, value);
        return value;
    }
};

// The active uniforms of one program, sorted by name; a snapshot taken once.
struct Uniforms {
    std::vector<Uniform> uniforms;

    // Reads the program's active uniforms (glGetActiveUniform with a 128-character
    // name buffer, so a longer name is listed under its first 127 characters, and
    // glGetUniformLocation) and sorts them by name.
    static Uniforms create(const Shader& shader);

    // A copy of the uniform of exactly this name. When there is none: raises
    // "Uniform with name " + name + " was not found" with mustExist, otherwise
    // returns the default record (location -1).
    Uniform get(std::string_view name, bool mustExist) const;

    // Like get, then uploads the value when the uniform exists.
    template <UniformValue T>
    void set(std::string_view name, const T& value, bool mustExist) const {
        const Uniform uniform = get(name, mustExist);
        if (uniform.valid()) uploadUniform(uniform.location, value);
    }

    // uniforms[name] = value: uploads when the program has the uniform and does
    // nothing otherwise; the expression yields the value.
    class Slot {
    public:
        template <UniformValue T>
        T operator=(const T& value) const {
            list_.set(name_, value, false);
            return value;
        }

    private:
        friend struct Uniforms;
        Slot(const Uniforms& list, std::string_view name) : list_(list), name_(name) {}
        const Uniforms& list_;
        std::string_view name_;
    };
    Slot operator[](std::string_view name) const { return Slot(*this, name); }

    // "Uniforms[" + the uniforms' text forms separated by "," + "]".
    void toString(const Sink& sink) const;
    std::string toString() const;
};

// ---- attributes --------------------------------------------------------------

// One vertex attribute: its component type and number of components.
struct Attribute {
    std::string name;
    std::int32_t location = -1;
    std::uint32_t type = 0;
    std::int32_t size = -1;

    // stride(type) × size, in bytes, in 32-bit signed arithmetic that wraps
    // around on overflow.
    std::int32_t stride() const;

    // name[location=L,type=T,stride=B] with ",size=S" before the "]" when the size
    // is not 1. Raises like stride(type) part-way for a type without a stride.
    void toString(const Sink& sink) const;
    std::string toString() const;
};

// The sum of the attributes' strides in order, those at location -1 included,
// wrapping around like each stride on overflow.
std::int32_t stride(std::span<const Attribute> attributes);

// The active vertex attributes of one program in OpenGL's index order, with
// vector and matrix types split into a component type and a count.
struct Attributes {
    std::vector<Attribute> attributes;

    // Reads the program's active attributes (glGetActiveAttrib with a 128-character
    // name buffer, and glGetAttribLocation).
    static Attributes create(const Shader& shader);

    // A copy of the attribute of exactly this name; raises
    // "Attribute with name " + name + " was not found" when there is none.
    Attribute get(std::string_view name) const;

    // The whole list, sharing its storage.
    operator std::span<const Attribute>() const { return attributes; }
    auto begin() const { return attributes.begin(); }
    auto end() const { return attributes.end(); }

    // "Attributes[" + the attributes' text forms separated by "," + "]".
    void toString(const Sink& sink) const;
    std::string toString() const;
};

// ---- programs ----------------------------------------------------------------

// A handle on one linked program, or on none. Copies name the same program; none
// owns it, and only dispose deletes it.
struct Shader {
    // The name a handle on no program holds.
    static constexpr std::int32_t none = std::numeric_limits<std::int32_t>::min();

    std::int32_t program = none;

    Shader() = default;
    // A handle on an existing program name, stored unchanged.
    explicit Shader(std::int32_t program) : program(program) {}

    // Compiles the vertex, fragment and (when present, even if empty) geometry
    // stages, in that order, and links them into a new program; the stages are
    // detached and deleted afterwards. A stage that does not compile raises
    // "<stage> could not be compiled:\n<log>"; a program that does not link raises
    // "Shader program could not be linked:\n<log>". On either failure every
    // OpenGL object made for the attempt is deleted first.
    static Shader create(std::string_view vertex, std::string_view fragment,
                         std::optional<std::string_view> geometry = std::nullopt);

    // Compiles one stage and returns the shader object's name. On failure the
    // stage is deleted and the exception carries its info log.
    static std::uint32_t compileShader(std::string_view source, std::uint32_t type);

    // "Vertex Shader", "Fragment Shader", "Geometry Shader", else "Shader".
    static std::string_view shaderTypeName(std::uint32_t type);

    // The program OpenGL reports as current (GL_CURRENT_PROGRAM); raises
    // "No shader is currently in use" when there is none.
    static Shader current();

    bool valid() const { return program != none; }
    // Whether this is the current program; raises like current().
    bool inUse() const;
    // glUseProgram(program).
    void use() const;
    // The program's active uniforms, read anew on every call.
    Uniforms uniforms() const;
    // The program's active attributes, read anew on every call.
    Attributes attributes() const;
    // glDeleteProgram(program), then holds none. Does not test valid first.
    void dispose();

    std::int32_t attributeLocation(std::string_view name) const;
    std::int32_t uniformLocation(std::string_view name) const;
    // The uniform's index in the program's uniform interface.
    std::uint32_t uniformIndex(std::string_view name) const;
    // The named uniform's location, type and array size, queried directly.
    Uniform getUniform(std::string_view name) const;
    // Uploads a matrix at a location of the current program (not necessarily this
    // one) as a transposed copy with the transpose flag clear.
    void uniformMatrix4f(std::int32_t location, const mat4& value) const;
};

}  // namespace tarnveld
