/*
 * Loads OpenGL and GLFW at run time with dlopen, fills their function pointers and wraps a GLFW
 * window. startUpWindowingLibrary must come first: it checks libGL's 1.0, 1.1 and GLX commands,
 * resolves the GLFW pointers and calls glfwInit. Each Window::newWindow or newFullscreen then
 * creates a window and makes its context current. It loads the core commands up to the context's
 * version and the commands of advertised extensions, and it refills the extension set that
 * hasGLExtension reads. shutDownWindowingLibrary ends GLFW.
 */
#include "tarnveld/glfw.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_set>

#include "tarnveld/gl.hpp"
#include "tarnveld/paths.hpp"

namespace tarnveld {

// ---- shared libraries --------------------------------------------------------

SharedLibrary SharedLibrary::open(const std::vector<std::string>& candidates) {
    // One line per failed candidate. The first path that opens is returned, and an empty list
    // throws with no reasons.
    std::string reasons;
    for (const auto& path : candidates) {
        if (void* handle = dlopen(path.c_str(), RTLD_NOW)) return SharedLibrary(handle, path);
        // Read straight after the failed dlopen, since dlerror reports only the latest failure.
        const char* reason = dlerror();
        reasons += "\n\t" + path + " - " + (reason ? reason : "Uknown Error");
    }
    throw SharedLibLoadException("Failed to load one or more shared libraries:" + reasons);
}

void SharedLibrary::resolve(std::span<const EntryPoint> entryPoints, bool (*required)(std::string_view name)) const {
    // A missing symbol is skipped unless required(name) says it is needed, in which case loading
    // fails.
    for (const auto& entry : entryPoints) {
        if (void* address = symbol(entry.name))
            entry.store(address);
        else if (required(entry.name))
            throw SymbolLoadException(std::string("Failed to load symbol ") + entry.name + " from shared library " +
                                      path_);
    }
}

void* SharedLibrary::symbol(const char* name) const { return dlsym(handle_, name); }

// ---- GLFW ----------------------------------------------------------------------

namespace glfw {

// One null pointer per GLFW function, typed like the declared function.
#define TARNVELD_DEFINE_GLFW(name) decltype(&::name) name = nullptr;
TARNVELD_GLFW_ENTRY_POINTS(TARNVELD_DEFINE_GLFW)
#undef TARNVELD_DEFINE_GLFW

bool missingSymFunc(std::string_view name) {
    // Only these must be present. The others stay null when absent, which is why callIfPresent and
    // contextAddress test the pointers before calling.
    static constexpr std::string_view requiredNames[] = {
        "glfwInit",                 "glfwTerminate",            "glfwWindowHint",
        "glfwCreateWindow",         "glfwSetInputMode",         "glfwMakeContextCurrent",
        "glfwGetVideoMode",         "glfwGetPrimaryMonitor",    "glfwGetMonitors",
        "glfwGetFramebufferSize",   "glfwWindowShouldClose",    "glfwSetWindowShouldClose",
        "glfwGetWindowUserPointer", "glfwSetWindowUserPointer", "glfwGetKey",
        "glfwDestroyWindow",        "glfwSwapBuffers",          "glfwPollEvents"};
    return std::ranges::find(requiredNames, name) != std::end(requiredNames);
}

}  // namespace glfw

namespace {

// A captureless lambda per entry casts the raw address to that pointer's type.
#define TARNVELD_GLFW_ENTRY(name) {#name, [](void* p) { glfw::name = reinterpret_cast<decltype(glfw::name)>(p); }},
constexpr EntryPoint glfwEntryPoints[] = {TARNVELD_GLFW_ENTRY_POINTS(TARNVELD_GLFW_ENTRY)};
#undef TARNVELD_GLFW_ENTRY

bool alwaysRequired(std::string_view) { return true; }

std::vector<EntryPoint> entryPointsOf(gl::CommandList commands) {
    std::vector<EntryPoint> entries;
    for (const auto& command : commands) entries.push_back({command.name, command.set});
    return entries;
}

// The OpenGL library must export the 1.0 and 1.1 commands and the GLX ones; the
// GLX addresses are only checked, not kept.
void openOpenGL() {
    const SharedLibrary library = SharedLibrary::open({"libGL.so.1"});
    // Only the first two versions must come from the library itself; later versions are loaded
    // from the context once a window exists.
    for (const auto& version : std::span(gl::versions, 2))
        library.resolve(entryPointsOf(version.commands), alwaysRequired);
    std::vector<EntryPoint> glx;
    // The setter discards the address, so resolve only checks that each name exists.
    for (const char* name : gl::glxCommands) glx.push_back({name, [](void*) {}});
    library.resolve(glx, alwaysRequired);
}

}  // namespace

void startUpWindowingLibrary() {
    openOpenGL();
    // GLFW is looked up in the library directory; a false result from glfwInit throws.
    SharedLibrary::open({libraryDirectory() + "libglfw.so.3"}).resolve(glfwEntryPoints, glfw::missingSymFunc);
    if (!glfw::glfwInit()) throw Exception("Could not init GLFW");
}

void shutDownWindowingLibrary() { glfw::glfwTerminate(); }

// ---- the context's OpenGL entry points -----------------------------------------

namespace {

// Looked up by string_view without making a string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// Cleared and refilled for each window's context.
std::unordered_set<std::string, TextHash, std::equal_to<>> advertisedExtensions;

struct GLVersion {
    // Stays 0.0 when GL_VERSION is missing or does not start with a number.
    int major = 0, minor = 0;
    // Compares major first, then minor, so 2.1 < 3.0 < 3.3.
    friend auto operator<=>(const GLVersion&, const GLVersion&) = default;
};

// The leading "major.minor" of GL_VERSION.
GLVersion contextVersion() {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    GLVersion version;
    if (!text) return version;
    const char* end = text + std::strlen(text);
    const auto [dot, error] = std::from_chars(text, end, version.major);
    // "4.6 …" gives 4 and 6. Without a dot after the major number, minor stays 0.
    if (error == std::errc() && dot != end && *dot == '.') std::from_chars(dot + 1, end, version.minor);
    return version;
}

void* contextAddress(const char* name) {
    // Null when GLFW lacks glfwGetProcAddress, which callers read as a missing command.
    return glfw::glfwGetProcAddress ? reinterpret_cast<void*>(glfw::glfwGetProcAddress(name)) : nullptr;
}

// Records the context's extension names: one by one from 3.0 on, else from the
// single space-separated list.
void recordExtensions(GLVersion version) {
    advertisedExtensions.clear();
    // Version 3.0 and later list extensions by index through glGetStringi, which the core loading
    // has just set.
    if (version >= GLVersion{3, 0}) {
        GLint count = 0;
        glGetIntegerv(GL_NUM_EXTENSIONS, &count);
        for (GLint i = 0; i < count; ++i)
            advertisedExtensions.insert(reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i))));
        return;
    }
    const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::string_view rest = list ? list : "";
    while (!rest.empty()) {
        const auto space = rest.find(' ');
        // A leading or doubled space yields an empty name, which is skipped. "A B" records "A",
        // then "B".
        if (space != 0) advertisedExtensions.emplace(rest.substr(0, space));
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    }
}

// Every core command of each version up to the context's (4.5 at most), then
// the commands of the advertised extensions. Mesa hands out an address for any
// name, so extensions are taken from the context's list, not from addresses.
void loadContextEntryPoints() {
    const GLVersion version = contextVersion();
    for (const auto& core : gl::versions) {
        // Stops at the first version newer than the context: a 3.3 context stops at 4.0, so no
        // later entry is loaded.
        if (GLVersion{core.major, core.minor} > version) break;
        for (const auto& command : core.commands) {
            void* address = contextAddress(command.name);
            // A core command the context should have but lacks is fatal.
            if (!address) throw Exception(std::string("Failed to load OpenGL symbol [") + command.name + "]");
            command.set(address);
        }
    }
    recordExtensions(version);
    for (const auto& extension : gl::extensions) {
        if (!advertisedExtensions.contains(extension.name)) continue;
        for (const auto& command : extension.commands)
            if (void* address = contextAddress(command.name)) command.set(address);
    }
}

// Makes the new window's context current, loads its entry points and binds the
// vertex array object that stays bound for the run.
Window finishWindow(GLFWwindow* handle) {
    // glfwCreateWindow returns null on failure.
    if (!handle) throw Exception("Could not create window");
    glfw::glfwSetInputMode(handle, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
    // Must precede the loading, since the addresses and version strings belong to the current
    // context.
    glfw::glfwMakeContextCurrent(handle);
    loadContextEntryPoints();
    // These exist only when the context's version supplied them; otherwise no vertex array object
    // is made.
    if (glGenVertexArrays && glBindVertexArray) {
        GLuint vertexArray = 0;
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
    }
    return Window(handle);
}

void applyHints(const std::map<int, int>& hints) {
    // GLFW keeps hints set until they are changed, so they also apply to later windows.
    for (const auto& [hint, value] : hints) glfw::glfwWindowHint(hint, value);
}

}  // namespace

bool hasGLExtension(std::string_view name) { return advertisedExtensions.contains(name); }

// ---- the window ----------------------------------------------------------------

Window Window::newWindow(vec2i size, const std::string& title, const std::map<int, int>& hints) {
    applyHints(hints);
    return finishWindow(glfw::glfwCreateWindow(size.x, size.y, title.c_str(), nullptr, nullptr));
}

Window Window::newFullscreen(const std::map<int, int>& hints) {
    GLFWmonitor* primary = glfw::glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = primary ? glfw::glfwGetVideoMode(primary) : nullptr;
    int count = 0;
    GLFWmonitor** monitors = glfw::glfwGetMonitors(&count);
    // Without a monitor there is nothing to be full-screen on.
    if (!mode || !monitors || count <= 0) throw Exception("Could not create window");
    applyHints(hints);
    // Uses the primary monitor's mode size but the last monitor in GLFW's list, with an empty
    // title.
    return finishWindow(glfw::glfwCreateWindow(mode->width, mode->height, "", monitors[count - 1], nullptr));
}

vec2i Window::framebufferSize() const {
    vec2i size;
    glfw::glfwGetFramebufferSize(handle_, &size.x, &size.y);
    return size;
}

bool Window::shouldClose() const { return glfw::glfwWindowShouldClose(handle_) != 0; }
void Window::shouldClose(bool close) { glfw::glfwSetWindowShouldClose(handle_, close ? 1 : 0); }

Shell* Window::userPointer() const { return static_cast<Shell*>(glfw::glfwGetWindowUserPointer(handle_)); }
void Window::userPointer(Shell* shell) { glfw::glfwSetWindowUserPointer(handle_, shell); }

bool Window::key(int key) const { return glfw::glfwGetKey(handle_, key) == GLFW_PRESS; }
bool Window::keyUp(int key) const { return glfw::glfwGetKey(handle_, key) == GLFW_RELEASE; }

void Window::dispose() { glfw::glfwDestroyWindow(handle_); }

void Window::endFrame() {
    // Shows the finished frame, then gathers input for the next one.
    swapBuffers();
    pollEvents();
}

void Window::swapBuffers() { glfw::glfwSwapBuffers(handle_); }
void Window::pollEvents() { glfw::glfwPollEvents(); }

namespace {
// Calls an optional GLFW setter when the library has it.
template <typename Setter, typename... Args>
void callIfPresent(Setter setter, Args... args) {
    // A null setter, one the library lacks, turns the call into a no-op.
    if (setter) setter(args...);
}
}  // namespace

void Window::setKeyCallback(GLFWkeyfun callback) { callIfPresent(glfw::glfwSetKeyCallback, handle_, callback); }
void Window::setCursorPosCallback(GLFWcursorposfun callback) {
    callIfPresent(glfw::glfwSetCursorPosCallback, handle_, callback);
}
void Window::setMouseButtonCallback(GLFWmousebuttonfun callback) {
    callIfPresent(glfw::glfwSetMouseButtonCallback, handle_, callback);
}
void Window::setWindowFocusCallback(GLFWwindowfocusfun callback) {
    callIfPresent(glfw::glfwSetWindowFocusCallback, handle_, callback);
}
void Window::setFramebufferSizeCallback(GLFWframebuffersizefun callback) {
    callIfPresent(glfw::glfwSetFramebufferSizeCallback, handle_, callback);
}
void Window::setScrollCallback(GLFWscrollfun callback) { callIfPresent(glfw::glfwSetScrollCallback, handle_, callback); }
void Window::title(const std::string& text) { callIfPresent(glfw::glfwSetWindowTitle, handle_, text.c_str()); }

}  // namespace tarnveld
