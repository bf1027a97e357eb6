// The application shell: callback queues, the six input event records, the
// per-thread Shell with its window, fixed timestep and fixed-step main loop, and
// the process's start-up and shut-down around the application's main function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

#include "tarnveld/glfw.hpp"
#include "tarnveld/linalg.hpp"

namespace tarnveld {

// ---- callback queues -------------------------------------------------------

// An ordered list of handlers of one signature. A call runs the handlers the
// queue held when the call began: handlers appended meanwhile run from the next
// call on, and a clear meanwhile neither stops nor skips the rest. Calling
// allocates nothing; an append during a call copies the list once.
template <typename... Args>
class CallbackQueue {
public:
    using Handler = std::function<void(Args...)>;

    // Adds the handler at the end.
    CallbackQueue& operator+=(Handler handler) {
        if (handlers_.use_count() > 1) handlers_ = std::make_shared<List>(*handlers_);
        handlers_->push_back(std::move(handler));
        return *this;
    }

    // Calls every handler of the snapshot taken at entry, in insertion order.
    void operator()(Args... args) const {
        const std::shared_ptr<const List> snapshot = handlers_;
        const std::size_t count = snapshot->size();
        for (std::size_t i = 0; i < count; ++i) (*snapshot)[i](args...);
    }

    void clear() {
        if (handlers_.use_count() > 1)
            handlers_ = std::make_shared<List>();
        else
            handlers_->clear();
    }

    std::size_t size() const { return handlers_->size(); }

private:
    using List = std::vector<Handler>;
    std::shared_ptr<List> handlers_ = std::make_shared<List>();
};

// ---- input events (GLFW's values) ------------------------------------------

struct KeyEvent {
    int key = 0, scancode = 0, action = 0, mods = 0;
    bool press() const { return action == 1; }
    bool release() const { return action == 0; }
    bool repeat() const { return action == 2; }
};

struct MouseButtonEvent {
    int button = 0, action = 0, mods = 0;
    bool press() const { return action == 1; }
    bool release() const { return action == 0; }
};

// Cursor position in screen coordinates.
struct MouseMoveEvent {
    double x = std::numeric_limits<double>::quiet_NaN();
    double y = std::numeric_limits<double>::quiet_NaN();
    vec2 position() const { return {float(x), float(y)}; }
};

struct ScrollEvent {
    double xoffset = std::numeric_limits<double>::quiet_NaN();
    double yoffset = std::numeric_limits<double>::quiet_NaN();
    vec2 delta() const { return {float(xoffset), float(yoffset)}; }
};

// The new framebuffer size in pixels.
struct ResizeEvent {
    int width = 0, height = 0;
    vec2i size() const { return {width, height}; }
};

struct FocusEvent {
    bool focused = false;
};

// ---- the shell ---------------------------------------------------------------

class Shell {
public:
    // Opens the 1024 × 768 window with its 3.3 core context, sets the user
    // pointer and installs the six input callbacks.
    explicit Shell(float timestep);
    virtual ~Shell() = default;
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // The thread's shell, made on first use with a timestep of 1/60 s and never
    // destroyed.
    static Shell& mainShell();

    // The fixed-timestep loop: while the close flag is not set, whenever a
    // step is due (stepDue) it polls the events, calls the update queue, calls
    // the render queue with the seconds since the previous step (since the
    // start of the loop for the first) and swaps the buffers. One step per
    // iteration at most; it spins without sleeping.
    virtual void run();
    // Empties all eight queues, in field order.
    virtual void clearQueues();
    virtual float timestep() const;
    virtual Window window() const;
    virtual CallbackQueue<>& updateQueue();
    virtual CallbackQueue<float>& renderQueue();
    virtual CallbackQueue<KeyEvent>& keyEventQueue();
    virtual CallbackQueue<MouseButtonEvent>& mouseButtonEventQueue();
    virtual CallbackQueue<MouseMoveEvent>& mouseMoveEventQueue();
    virtual CallbackQueue<ResizeEvent>& resizeEventQueue();
    virtual CallbackQueue<ScrollEvent>& scrollEventQueue();
    virtual CallbackQueue<FocusEvent>& focusEventQueue();

protected:
    // Adopts an existing window record (possibly without a handle) and installs
    // nothing: for shells that are driven without a display, as in tests.
    Shell(float timestep, Window window);

private:
    Window window_;
    float timestep_;
    CallbackQueue<> updateQueue_;
    CallbackQueue<float> renderQueue_;
    CallbackQueue<KeyEvent> keyEventQueue_;
    CallbackQueue<MouseButtonEvent> mouseButtonEventQueue_;
    CallbackQueue<MouseMoveEvent> mouseMoveEventQueue_;
    CallbackQueue<ResizeEvent> resizeEventQueue_;
    CallbackQueue<ScrollEvent> scrollEventQueue_;
    CallbackQueue<FocusEvent> focusEventQueue_;

    static thread_local Shell* mainShell_;
};

// The loop's schedule: step number `step` (the first is 1) falls due once more
// than step × timestep seconds (the product in double) have passed since the
// loop started. A NaN timestep is never due; a timestep of 0 is due as soon as
// any time has passed. A loop that is behind runs the due steps one per
// iteration, neither skipping nor merging them.
bool stepDue(double elapsedSeconds, std::int64_t step, float timestep);

// Runs the process around the application's main function: the start-up steps
// (directories, OpenGL and GLFW, FreeImage), stack traces from then on, main,
// then GLFW's termination and the flush of standard output. A failure is
// reported on standard error. Returns the exit status.
// Before the start-up steps it opens /dev/null onto whichever of descriptors 0,
// 1 and 2 is closed, so that no file it opens later (the X connection) takes a
// standard stream's place, and it ignores SIGPIPE, so that a write to a pipe
// without a reader fails with EPIPE and is reported at shut-down.
int runApplication(int (*main)());

// Writes the text and a line break to standard output and flushes it, so that
// a reader sees it at once. A failure raises nothing: standard output keeps its
// error flag, and the shut-down's report names this failure's reason.
void writeOutputLine(std::string_view text);

}  // namespace tarnveld
