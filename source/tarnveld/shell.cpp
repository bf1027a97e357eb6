#include "tarnveld/shell.hpp"

#include <fcntl.h>

#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "tarnveld/error.hpp"
#include "tarnveld/img.hpp"
#include "tarnveld/paths.hpp"

namespace tarnveld {

// ---- input callbacks -------------------------------------------------------------

namespace {

// Hands the record to the queue that the accessor names, on the shell that the
// window's user pointer holds.
template <auto queueOf, typename Event>
void deliver(GLFWwindow* handle, const Event& event) {
    (Window(handle).userPointer()->*queueOf)()(event);
}

void keyCallback(GLFWwindow* window, int key, int scancode, int action, int mods) {
    deliver<&Shell::keyEventQueue>(window, KeyEvent{key, scancode, action, mods});
}

void cursorPosCallback(GLFWwindow* window, double x, double y) {
    deliver<&Shell::mouseMoveEventQueue>(window, MouseMoveEvent{x, y});
}

void mouseButtonCallback(GLFWwindow* window, int button, int action, int mods) {
    deliver<&Shell::mouseButtonEventQueue>(window, MouseButtonEvent{button, action, mods});
}

void scrollCallback(GLFWwindow* window, double xoffset, double yoffset) {
    deliver<&Shell::scrollEventQueue>(window, ScrollEvent{xoffset, yoffset});
}

void framebufferSizeCallback(GLFWwindow* window, int width, int height) {
    deliver<&Shell::resizeEventQueue>(window, ResizeEvent{width, height});
}

void windowFocusCallback(GLFWwindow* window, int focused) {
    deliver<&Shell::focusEventQueue>(window, FocusEvent{(focused & 0xFF) != 0});
}

// The context the shell's window asks for: 3.3 core, forward-compatible, 4x
// multisampled.
const std::map<int, int> windowHints = {
    {GLFW_SAMPLES, 4},
    {GLFW_REFRESH_RATE, 0},
    {GLFW_CONTEXT_VERSION_MAJOR, 3},
    {GLFW_CONTEXT_VERSION_MINOR, 3},
    {GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE},
    {GLFW_OPENGL_FORWARD_COMPAT, 1},
};

}  // namespace

// ---- the shell ---------------------------------------------------------------------

thread_local Shell* Shell::mainShell_ = nullptr;

Shell::Shell(float timestep) : Shell(timestep, Window::newWindow({1024, 768}, "Window", windowHints)) {
    window_.userPointer(this);
    window_.setKeyCallback(keyCallback);
    window_.setCursorPosCallback(cursorPosCallback);
    window_.setMouseButtonCallback(mouseButtonCallback);
    window_.setScrollCallback(scrollCallback);
    window_.setFramebufferSizeCallback(framebufferSizeCallback);
    window_.setWindowFocusCallback(windowFocusCallback);
}

Shell::Shell(float timestep, Window window) : window_(window), timestep_(timestep) {}

Shell& Shell::mainShell() {
    if (!mainShell_) mainShell_ = new Shell(1.0f / 60.0f);
    return *mainShell_;
}

bool stepDue(double elapsedSeconds, std::int64_t step, float timestep) {
    return elapsedSeconds > double(step) * double(timestep);
}

void Shell::run() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    std::int64_t stepsRun = 0;
    double previousStep = 0;
    while (!window_.shouldClose()) {
        const std::int64_t ticks = std::chrono::nanoseconds(Clock::now() - start).count();
        const double elapsed = double(ticks) / 1e9;
        if (!stepDue(elapsed, stepsRun + 1, timestep())) continue;
        ++stepsRun;
        window_.pollEvents();
        updateQueue_();
        renderQueue_(float(elapsed - previousStep));
        previousStep = elapsed;
        window_.swapBuffers();
    }
}

void Shell::clearQueues() {
    updateQueue_.clear();
    renderQueue_.clear();
    keyEventQueue_.clear();
    mouseButtonEventQueue_.clear();
    mouseMoveEventQueue_.clear();
    resizeEventQueue_.clear();
    scrollEventQueue_.clear();
    focusEventQueue_.clear();
}

float Shell::timestep() const { return timestep_; }
Window Shell::window() const { return window_; }
CallbackQueue<>& Shell::updateQueue() { return updateQueue_; }
CallbackQueue<float>& Shell::renderQueue() { return renderQueue_; }
CallbackQueue<KeyEvent>& Shell::keyEventQueue() { return keyEventQueue_; }
CallbackQueue<MouseButtonEvent>& Shell::mouseButtonEventQueue() { return mouseButtonEventQueue_; }
CallbackQueue<MouseMoveEvent>& Shell::mouseMoveEventQueue() { return mouseMoveEventQueue_; }
CallbackQueue<ResizeEvent>& Shell::resizeEventQueue() { return resizeEventQueue_; }
CallbackQueue<ScrollEvent>& Shell::scrollEventQueue() { return scrollEventQueue_; }
CallbackQueue<FocusEvent>& Shell::focusEventQueue() { return focusEventQueue_; }

// ---- the process ---------------------------------------------------------------------

namespace {

// The reason of the first failed writeOutputLine; 0 while none failed.
int outputLineError = 0;

void report(const std::exception_ptr& failure) { writeReport(std::cerr, failure); }

// Flushes standard output; a failure to do so is reported and turns a status of
// 0 into 1. So does an earlier failed write to it: the stream then holds an
// error flag, and the bytes of that write are gone, so the flush itself may
// succeed; the reason is that of the failed writeOutputLine, or, for a write
// elsewhere whose reason is no longer known, an input/output error.
int flushStandardOutput(int status) {
    // std::cout writes through stdout's buffer (it is synchronised with stdio),
    // so flushing stdout flushes both; flushing std::cout first would flush
    // stdout and swallow its failure.
    const bool flushed = std::fflush(stdout) == 0;
    if (!flushed || std::ferror(stdout)) {
        const int error = !flushed ? errno : outputLineError ? outputLineError : EIO;
        std::fprintf(stderr, "Failed to flush stdout: %s\n", std::strerror(error));
        if (status == 0) status = 1;
    }
    return status;
}

// Opens /dev/null onto each of descriptors 0, 1 and 2 that is closed. They are
// taken in order and open gives the lowest free descriptor, so each opening
// lands on the descriptor it fills.
void openClosedStandardStreams() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor)
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF) open("/dev/null", O_RDWR);
}

}  // namespace

void writeOutputLine(std::string_view text) {
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
                         std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
    if (!written && outputLineError == 0) outputLineError = errno;
}

int runApplication(int (*main)()) {
    openClosedStandardStreams();
    std::signal(SIGPIPE, SIG_IGN);
    try {
        startUpPaths();
        startUpWindowingLibrary();
        startUpImageLibrary();
    } catch (...) {
        report(std::current_exception());
        return flushStandardOutput(1);
    }
    enableStackTraces();
    int status;
    try {
        status = main();
    } catch (...) {
        report(std::current_exception());
        status = 1;
    }
    shutDownWindowingLibrary();
    return flushStandardOutput(status);
}

}  // namespace tarnveld
