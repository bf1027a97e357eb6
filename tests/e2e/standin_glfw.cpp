// A stand-in for the GLFW library that exports the names the system requires
// as dummies, and nothing else. Built without glfwGetKey when
// STANDIN_WITHOUT_GET_KEY is defined. Its glfwInit succeeds, it creates no
// window, and its glfwTerminate says that it ran.
#include <cstdio>

extern "C" {

int glfwInit() { return 1; }
void glfwTerminate() { std::fputs("stand-in glfwTerminate\n", stderr); }
void glfwWindowHint(int, int) {}
void* glfwCreateWindow(int, int, const char*, void*, void*) { return nullptr; }
void glfwSetInputMode(void*, int, int) {}
void glfwMakeContextCurrent(void*) {}
const void* glfwGetVideoMode(void*) { return nullptr; }
void* glfwGetPrimaryMonitor() { return nullptr; }
void** glfwGetMonitors(int* count) {
    *count = 0;
    return nullptr;
}
void glfwGetFramebufferSize(void*, int* width, int* height) { *width = *height = 0; }
int glfwWindowShouldClose(void*) { return 1; }
void glfwSetWindowShouldClose(void*, int) {}
void* glfwGetWindowUserPointer(void*) { return nullptr; }
void glfwSetWindowUserPointer(void*, void*) {}
#ifndef STANDIN_WITHOUT_GET_KEY
int glfwGetKey(void*, int) { return 0; }
#endif
void glfwDestroyWindow(void*) {}
void glfwSwapBuffers(void*) {}
void glfwPollEvents() {}
}
