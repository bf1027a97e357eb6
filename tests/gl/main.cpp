// The OpenGL tests run inside the application's own start-up and shut-down:
// directories, OpenGL and GLFW, FreeImage, stack traces, then the tests, then
// glfwTerminate.
#include <gtest/gtest.h>

#include "tarnveld/shell.hpp"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return tarnveld::runApplication([] { return RUN_ALL_TESTS(); });
}
