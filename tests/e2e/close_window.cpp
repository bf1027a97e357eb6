// close-window [-t SECONDS] NAME: asks the top-level window named NAME to close,
// as a window manager would, with a WM_DELETE_WINDOW client message. Waits for
// the window to appear for up to SECONDS (default 10). Exits with 0 once the
// message is sent, 1 when no such window appeared in time, 2 on bad use.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// The window's name: _NET_WM_NAME when set, else WM_NAME.
std::string nameOf(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        name.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!name.empty()) return name;
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        name = plain;
        XFree(plain);
    }
    return name;
}

// The first window named `name`, searched depth first below `window`.
Window find(Display* display, Window window, const std::string& name) {
    if (nameOf(display, window) == name) return window;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) found = find(display, children[i], name);
    if (children) XFree(children);
    return found;
}

void sendDelete(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

// A window that vanishes while it is searched makes requests fail: ignore that.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    int first = 1;
    if (argc == 4 && std::strcmp(argv[1], "-t") == 0) {
        seconds = std::atof(argv[2]);
        first = 3;
    }
    if (argc != first + 1) {
        std::fprintf(stderr, "usage: %s [-t SECONDS] NAME\n", argv[0]);
        return 2;
    }
    const std::string name = argv[first];
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        if (const Window window = find(display, DefaultRootWindow(display), name)) {
            sendDelete(display, window);
            XCloseDisplay(display);
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "%s: no window named \"%s\"\n", argv[0], name.c_str());
    XCloseDisplay(display);
    return 1;
}
