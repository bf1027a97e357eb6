/*
 * Reads one pixel of a window as the X server shows it, over its own display connection, asking
 * again until it matches.
 */
#include "screen.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace gltest {

unsigned long screenPixel(GLFWwindow* window, int x, int y, unsigned long expected) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return ~0ul;
    const ::Window drawable = tarnveld::glfw::glfwGetX11Window(window);
    unsigned long pixel = ~0ul;
    // 100 tries spaced 10 ms apart bound the wait to about a second.
    for (int attempt = 0; attempt < 100 && pixel != expected; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        XSync(display, False);
        if (XImage* image = XGetImage(display, drawable, x, y, 1, 1, AllPlanes, ZPixmap)) {
            pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return pixel;
}

}  // namespace gltest
