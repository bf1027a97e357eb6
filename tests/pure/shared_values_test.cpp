// Values that the viewer's C++ code, its shaders and the image generator each
// write down for themselves and must agree on, read from their source files:
// a change to one copy alone fails here instead of skewing the picture.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

namespace {

// The value of the float constant `name` in the project's file `path`:
// `const float name = 2.0;` in GLSL, `constexpr float name = 2.0f;` or
// `const float name = 2.0f;` in C++.
std::optional<double> constantIn(const std::string& path, const std::string& name) {
    std::ifstream file(std::string(VELQUOR_SOURCE_DIR) + "/" + path);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const std::regex declaration("\\bconst(?:expr)?\\s+float\\s+" + name + "\\s*=\\s*([0-9]+\\.?[0-9]*)f?\\s*;");
    std::smatch match;
    if (!std::regex_search(text, match, declaration)) return std::nullopt;
    return std::stod(match[1]);
}

struct Copy {
    const char* path;
    const char* name;
};

struct SharedValue {
    const char* what;
    Copy first, second;
};

// The ground tile is not among them: no value of it has two copies. Its width
// on the planet, 1 / groundRepeat model units, is the terrain shader's alone;
// the image generator sizes the ground patterns in lattice cells per tile and
// names that width only in a comment, and nothing in the shader depends on
// the image's texel count (groundSize). The two comments point at each other
// instead, so that a change of groundRepeat leads to the patterns' sizes.
const SharedValue sharedValues[] = {
    {"sea level", {"source/velquor/planet.hpp", "radius"}, {"resources/shaders/inc/terrain.glsl", "seaLevelRadius"}},
    {"the fine map's slope range", {"tools/imagegen.cpp", "fineSlopeRange"},
     {"resources/shaders/terrain/planetTerrain.frag.glsl", "fineSlopeRange"}},
    {"the fine height's lower bound", {"tools/imagegen.cpp", "fineLowest"},
     {"resources/shaders/inc/terrain.glsl", "fineLowest"}},
    {"the moon map's slope range", {"tools/imagegen.cpp", "moonSlopeRange"},
     {"resources/shaders/terrain/moonTerrain.frag.glsl", "moonSlopeRange"}},
};

TEST(SharedValues, EveryCopyHoldsTheSameValue) {
    for (const SharedValue& value : sharedValues) {
        SCOPED_TRACE(value.what);
        const std::optional<double> first = constantIn(value.first.path, value.first.name);
        const std::optional<double> second = constantIn(value.second.path, value.second.name);
        ASSERT_TRUE(first) << value.first.name << " not found in " << value.first.path;
        ASSERT_TRUE(second) << value.second.name << " not found in " << value.second.path;
        EXPECT_EQ(*first, *second) << value.first.path << " and " << value.second.path;
    }
}

// The atmosphere shader's shell is the sphere the planet builds its mesh with.
TEST(SharedValues, TheAtmospheresShellIsItsMesh) {
    const std::optional<double> radius = constantIn("source/velquor/planet.hpp", "radius");
    const std::optional<double> height = constantIn("source/velquor/planet.cpp", "atmosphereHeight");
    const std::optional<double> shell = constantIn("resources/shaders/atmosphere/atmosphere.frag.glsl", "shellRadius");
    ASSERT_TRUE(radius && height && shell);
    EXPECT_FLOAT_EQ(float(*radius) + float(*height), float(*shell));
}

}  // namespace
