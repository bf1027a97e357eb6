// The windowing library and the OpenGL entry points: the start-up step that
// opens the system's OpenGL library and GLFW (from the library directory) and
// initialises GLFW, the shut-down step, shared-library loading with its two
// failure texts, and Window, a copyable record of one GLFW window.
#pragma once

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <map>
#include <string>

#include "tarnveld/error.hpp"
#include "tarnveld/linalg.hpp"

namespace tarnveld {

class Shell;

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
    bool key(int key) const;
    bool keyUp(int key) const;
    // Destroys the window; the record keeps the stale handle.
    void dispose();
    void endFrame();
    void swapBuffers();
    void pollEvents();
    void setKeyCallback(GLFWkeyfun callback);
    void setCursorPosCallback(GLFWcursorposfun callback);
    void setMouseButtonCallback(GLFWmousebuttonfun callback);
    void setWindowFocusCallback(GLFWwindowfocusfun callback);
    void setFramebufferSizeCallback(GLFWframebuffersizefun callback);
    void setScrollCallback(GLFWscrollfun callback);
    void title(const std::string& text);

private:
    GLFWwindow* handle_ = nullptr;
};

}  // namespace tarnveld
