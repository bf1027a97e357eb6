// OpenGL error texts and the deliberately empty error check.
#include <gtest/gtest.h>

#include "tarnveld/error.hpp"

using namespace tarnveld;

TEST(ErrorString, DescribesTheThreeCodesAndNothingElse) {
    const struct {
        std::uint32_t code;
        const char* text;
    } cases[] = {
        {0x500, "GL_INVALID_ENUM: An unacceptable value is specified for an enumerated argument. The offending "
                "command is ignored and has no other side effect than to set the error flag."},
        {0x501, "GL_INVALID_VALUE: A numeric argument is out of range. The offending command is ignored and has no "
                "other side effect than to set the error flag."},
        {0x502, "GL_INVALID_OPERATION: The specified operation is not allowed in the current state. The offending "
                "command is ignored and has no other side effect than to set the error flag."},
        {0x505, ""},  // GL_OUT_OF_MEMORY
        {0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(errorString(c.code), c.text) << c.code;
}

TEST(CheckErrorsOpenGL, ReturnsWithoutCallingOpenGL) {
    // No context and no entry points exist here: a call to glGetError would crash.
    checkErrorsOpenGL("after draw", {{0x500, "enum"}}, "file.cpp", 12);
    checkErrorsOpenGL("", {}, "", -1);
}
