// A small application for the end-to-end tests, run like the viewer through
// runApplication. Its first argument picks what its main function does:
//   print        writes a line to standard output and returns 0;
//   print-much   writes 2000 lines through std::cout, as the renderer writes its
//                reports, more than stdout's buffer holds, and returns 0;
//   fail-update  writes a line to standard output, opens the window and runs
//                the loop with an update handler that fails at its second step.
// After fail-update's runApplication it writes "GLFW terminated" to standard
// error when GLFW is no longer initialised.
#include <cstdio>
#include <cstring>
#include <iostream>

#include "tarnveld/shell.hpp"

namespace {

int printLine() {
    std::printf("e2e_app output\n");
    return 0;
}

int printLines() {
    for (int i = 0; i < 2000; ++i) std::cout << "e2e_app output\n";
    return 0;
}

int failInUpdate() {
    std::printf("e2e_app output\n");
    tarnveld::Shell& shell = tarnveld::Shell::mainShell();
    int steps = 0;
    shell.updateQueue() += [&steps] {
        if (++steps == 2) throw tarnveld::Exception("update handler failed");
    };
    shell.run();
    return 0;
}

int glfwError = 0;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const bool fail = std::strcmp(argv[1], "fail-update") == 0;
    const bool much = std::strcmp(argv[1], "print-much") == 0;
    const int status = tarnveld::runApplication(fail ? failInUpdate : much ? printLines : printLine);
    if (fail && tarnveld::glfw::glfwSetErrorCallback && tarnveld::glfw::glfwGetPrimaryMonitor) {
        tarnveld::glfw::glfwSetErrorCallback([](int code, const char*) { glfwError = code; });
        tarnveld::glfw::glfwGetPrimaryMonitor();
        if (glfwError == GLFW_NOT_INITIALIZED) std::fprintf(stderr, "GLFW terminated\n");
    }
    return status;
}
