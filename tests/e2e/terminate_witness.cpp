// A libglfw.so.3 for tests that is the real GLFW with one difference: its
// glfwTerminate calls the real one, then writes "glfwTerminate returned" to
// standard error. Every other name is found in the real library, which this
// one depends on (a search through a library's handle covers its dependencies).
#include <dlfcn.h>

#include <cstdio>

extern "C" void glfwTerminate() {
    void* real = dlopen(REAL_GLFW, RTLD_LAZY | RTLD_NOLOAD);
    auto terminate = real ? reinterpret_cast<void (*)()>(dlsym(real, "glfwTerminate")) : nullptr;
    if (!terminate) {
        std::fputs("terminate witness: the real glfwTerminate was not found\n", stderr);
        return;
    }
    terminate();
    dlclose(real);
    std::fputs("glfwTerminate returned\n", stderr);
}
