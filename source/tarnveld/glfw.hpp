// The windowing library and the OpenGL entry points: shared libraries opened by
// path with their two failure texts, the start-up step that opens the system's
// OpenGL library and GLFW (from the library directory) and initialises GLFW,
// the shut-down step, the GLFW entry points as pointers, the loading of the
// current context's OpenGL entry points, and Window, a copyable record of one
// GLFW window.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tarnveld/error.hpp"
#include "tarnveld/linalg.hpp"

// The X11 native-access pair, declared here without pulling in the Xlib and GLX
// headers: an X11 Window is an XID (unsigned long), a GLXContext a pointer.
extern "C" {
unsigned long glfwGetX11Window(GLFWwindow* window);
void* glfwGetGLXContext(GLFWwindow* window);
}

namespace tarnveld {

class Shell;

// ---- shared libraries --------------------------------------------------------

// "Failed to load one or more shared libraries:" and, per file tried, "\n\t",
// the path, " - " and the dynamic loader's reason.
class SharedLibLoadException : public Exception {
public:
    using Exception::Exception;
    const char* typeName() const override { return "tarnveld.glfw.SharedLibLoadException"; }
};

// "Failed to load symbol NAME from shared library PATH".
class SymbolLoadException : public Exception {
public:
    using Exception::Exception;
    const char* typeName() const override { return "tarnveld.glfw.SymbolLoadException"; }
};

// One entry point to look up: its name and where its address goes.
struct EntryPoint {
    const char* name;
    void (*store)(void* address);
};

// A shared library opened with all of its references bound at once
// (RTLD_NOW). It is never closed: its entry points stay valid for the run.
class SharedLibrary {
public:
    // Opens the first candidate that opens; raises SharedLibLoadException
    // naming every candidate tried when none does.
    static SharedLibrary open(const std::vector<std::string>& candidates);

    // Looks up every entry point and stores the address of each one found. A
    // missing one for which `required` answers true raises SymbolLoadException;
    // any other missing one is left as it was.
    void resolve(std::span<const EntryPoint> entryPoints, bool (*required)(std::string_view name)) const;

    // The address of the named entry point, or null.
    void* symbol(const char* name) const;

    // The path as it was given to open.
    const std::string& path() const { return path_; }

private:
    SharedLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

    void* handle_;
    std::string path_;
};

// ---- GLFW ----------------------------------------------------------------------

// The 81 entry points of the GLFW 3.1 interface, with the X11 native pair in
// place of the Cocoa one, listed once: X(name) per entry point.
#define TARNVELD_GLFW_ENTRY_POINTS(X)                                                                           \
    X(glfwInit) X(glfwTerminate) X(glfwGetVersion) X(glfwGetVersionString) X(glfwSetErrorCallback)            \
    X(glfwGetMonitors) X(glfwGetPrimaryMonitor) X(glfwGetMonitorPos) X(glfwGetMonitorPhysicalSize)             \
    X(glfwGetMonitorName) X(glfwSetMonitorCallback) X(glfwGetVideoModes) X(glfwGetVideoMode) X(glfwSetGamma)   \
    X(glfwGetGammaRamp) X(glfwSetGammaRamp) X(glfwDefaultWindowHints) X(glfwWindowHint) X(glfwCreateWindow)    \
    X(glfwDestroyWindow) X(glfwWindowShouldClose) X(glfwSetWindowShouldClose) X(glfwSetWindowTitle)            \
    X(glfwGetWindowPos) X(glfwSetWindowPos) X(glfwGetWindowSize) X(glfwSetWindowSize) X(glfwGetFramebufferSize) \
    X(glfwGetWindowFrameSize) X(glfwIconifyWindow) X(glfwRestoreWindow) X(glfwShowWindow) X(glfwHideWindow)    \
    X(glfwGetWindowMonitor) X(glfwGetWindowAttrib) X(glfwSetWindowUserPointer) X(glfwGetWindowUserPointer)     \
    X(glfwSetWindowPosCallback) X(glfwSetWindowSizeCallback) X(glfwSetWindowCloseCallback)                     \
    X(glfwSetWindowRefreshCallback) X(glfwSetWindowFocusCallback) X(glfwSetWindowIconifyCallback)              \
    X(glfwSetFramebufferSizeCallback) X(glfwPollEvents) X(glfwWaitEvents) X(glfwPostEmptyEvent)                \
    X(glfwGetInputMode) X(glfwSetInputMode) X(glfwGetKey) X(glfwGetMouseButton) X(glfwGetCursorPos)            \
    X(glfwSetCursorPos) X(glfwCreateCursor) X(glfwCreateStandardCursor) X(glfwDestroyCursor) X(glfwSetCursor)  \
    X(glfwSetKeyCallback) X(glfwSetCharCallback) X(glfwSetCharModsCallback) X(glfwSetMouseButtonCallback)      \
    X(glfwSetCursorPosCallback) X(glfwSetCursorEnterCallback) X(glfwSetScrollCallback) X(glfwSetDropCallback)  \
    X(glfwJoystickPresent) X(glfwGetJoystickAxes) X(glfwGetJoystickButtons) X(glfwGetJoystickName)             \
    X(glfwSetClipboardString) X(glfwGetClipboardString) X(glfwGetTime) X(glfwSetTime) X(glfwMakeContextCurrent) \
    X(glfwGetCurrentContext) X(glfwSwapBuffers) X(glfwSwapInterval) X(glfwExtensionSupported)                  \
    X(glfwGetProcAddress) X(glfwGetX11Window) X(glfwGetGLXContext)

// The GLFW entry points, resolved by the start-up step; an optional one that
// the library lacks stays null and is never called.
namespace glfw {
#define TARNVELD_DECLARE_GLFW(name) extern decltype(&::name) name;
TARNVELD_GLFW_ENTRY_POINTS(TARNVELD_DECLARE_GLFW)
#undef TARNVELD_DECLARE_GLFW

// True for exactly the 18 entry points without which the system cannot run.
bool missingSymFunc(std::string_view name);
}  // namespace glfw

// Start-up step: opens "libGL.so.1" and resolves its OpenGL 1.0 and 1.1 and GLX
// entry points (all required), opens libraryDirectory() + "libglfw.so.3" and
// resolves the GLFW entry points, then calls glfwInit ("Could not init GLFW").
void startUpWindowingLibrary();

// Shut-down step: glfwTerminate, which destroys the window and its context.
void shutDownWindowingLibrary();

// True when the context whose entry points were loaded last advertised the
// extension.
bool hasGLExtension(std::string_view name);

// ---- the window ----------------------------------------------------------------

// A record of one GLFW window: copies name the same window, and copying creates
// or destroys nothing.
class Window {
public:
    Window() = default;
    explicit Window(GLFWwindow* handle) : handle_(handle) {}

    // Applies the hints in map order, creates a windowed window of size screen
    // units with a hidden cursor, makes its context current, loads the context's
    // OpenGL entry points and binds the one vertex array object of the run.
    static Window newWindow(vec2i size, const std::string& title, const std::map<int, int>& hints);
    // The same on the last monitor, sized by the primary monitor's video mode.
    static Window newFullscreen(const std::map<int, int>& hints);

    GLFWwindow* handle() const { return handle_; }
    // The framebuffer size in pixels.
    vec2i framebufferSize() const;
    bool shouldClose() const;
    void shouldClose(bool close);
    Shell* userPointer() const;
    void userPointer(Shell* shell);
    // Whether the key is held (GLFW_PRESS), and whether it is up (GLFW_RELEASE).
    bool key(int key) const;
    bool keyUp(int key) const;
    // Destroys the window; the record keeps the stale handle.
    void dispose();
    // Swaps the buffers, then polls the events.
    void endFrame();
    void swapBuffers();
    // Polls the events of every window.
    void pollEvents();
    // Install a callback; the one it replaces is dropped. Nothing happens when
    // the library lacks the setter.
    void setKeyCallback(GLFWkeyfun callback);
    void setCursorPosCallback(GLFWcursorposfun callback);
    void setMouseButtonCallback(GLFWmousebuttonfun callback);
    void setWindowFocusCallback(GLFWwindowfocusfun callback);
    void setFramebufferSizeCallback(GLFWframebuffersizefun callback);
    void setScrollCallback(GLFWscrollfun callback);
    // Sets the window title; nothing happens when the library lacks the setter.
    void title(const std::string& text);

private:
    GLFWwindow* handle_ = nullptr;
};

}  // namespace tarnveld
