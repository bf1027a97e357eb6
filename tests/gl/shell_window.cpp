// The thread's shell and its window: the timestep, the context, its entry
// points and the window's operations.
#include <gtest/gtest.h>

#include "context.hpp"

using namespace tarnveld;
using gltest::shell;

TEST(ShellWindow, OpensAMultisampledCoreContextOfAtLeast33) {
    const Window window = shell().window();
    GLint major = 0, minor = 0, profile = 0, flags = 0, samples = 0, vertexArray = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    // Version 3.3 gives 33 and 4.6 gives 46, so one number orders the versions while the minor
    // number stays below 10.
    EXPECT_GE(major * 10 + minor, 33);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    EXPECT_TRUE(flags & GL_CONTEXT_FLAG_FORWARD_COMPATIBLE_BIT);
    EXPECT_EQ(samples, 4);
    // A core profile draws nothing without a bound vertex array object, so the shell must have
    // bound one of its own.
    EXPECT_NE(vertexArray, 0);
    EXPECT_EQ(window.framebufferSize(), (vec2i{1024, 768}));
    EXPECT_EQ(window.userPointer(), &shell());
    EXPECT_EQ(glfw::glfwGetInputMode(window.handle(), GLFW_CURSOR), GLFW_CURSOR_HIDDEN);
    EXPECT_EQ(glfw::glfwGetCurrentContext(), window.handle());
}

// The thread's shell, the one main runs the viewer on, steps 60 times a second.
TEST(ShellWindow, TheThreadsShellStepsSixtyTimesASecond) {
    // Compared exactly, so the timestep must be the float quotient 1.0f / 60.0f itself.
    EXPECT_EQ(Shell::mainShell().timestep(), 1.0f / 60.0f);
}

TEST(ShellWindow, LoadsTheCoreAndAdvertisedExtensionEntryPoints) {
    // Called only so that the shell and its current context exist before any entry point is
    // checked.
    shell();
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    // One command from each version a 3.3 context has, and 4.5's when present.
    EXPECT_NE(glClear, nullptr);
    EXPECT_NE(glBindTexture, nullptr);
    EXPECT_NE(glActiveTexture, nullptr);
    EXPECT_NE(glBlendFuncSeparate, nullptr);
    EXPECT_NE(glGenBuffers, nullptr);
    EXPECT_NE(glCreateProgram, nullptr);
    EXPECT_NE(glUniformMatrix2x3fv, nullptr);
    EXPECT_NE(glGenVertexArrays, nullptr);
    EXPECT_NE(glDrawElementsInstanced, nullptr);
    EXPECT_NE(glFramebufferTexture, nullptr);
    EXPECT_NE(glVertexAttribDivisor, nullptr);
    // glCreateTextures belongs to 4.5, so it is asked for only there and above, as in 4.6 (46).
    if (major * 10 + minor >= 45) {
        EXPECT_NE(glCreateTextures, nullptr);
    }

    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    // The first name the driver advertises must be found; the made-up name after it must not.
    const std::string first = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, 0));
    EXPECT_TRUE(hasGLExtension(first));
    EXPECT_FALSE(hasGLExtension("GL_TARNVELD_no_such_extension"));
    EXPECT_FALSE(hasGLExtension(""));
    // The include entry point is looked for only where its extension is advertised.
    if (hasGLExtension("GL_ARB_shading_language_include")) {
        EXPECT_NE(glNamedStringARB, nullptr);
    }
}

TEST(ShellWindow, KeysThatAreNotHeldAreUp) {
    const Window window = shell().window();
    // For keys nobody presses, key() and keyUp() must each give the opposite of the other.
    for (const int key : {GLFW_KEY_A, GLFW_KEY_SPACE, GLFW_KEY_ESCAPE}) {
        EXPECT_FALSE(window.key(key)) << key;
        EXPECT_TRUE(window.keyUp(key)) << key;
    }
}

TEST(ShellWindow, BackBufferReadsBackResolvedRowsBottomFirst) {
    shell();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // With the scissor box on, the second clear paints only the 10 x 10 square at the bottom left.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The clear colour is context state that the next test inherits, so it is put back to zero.
    glClearColor(0, 0, 0, 0);
    const auto pixels = gltest::readWindowPixels();
    ASSERT_EQ(pixels.size, (vec2i{1024, 768}));
    // Rows come bottom first: (5, 5) lies in the red square at the window's bottom, while (5,
    // 700), near the top, and the last pixel stay blue.
    EXPECT_EQ(pixels.at(5, 5), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixels.at(5, 700), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixels.at(1023, 767), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
}
