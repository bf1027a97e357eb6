// Callback queues, event records, the loop's schedule and the shell's queues,
// all without a display.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "tarnveld/shell.hpp"

using namespace tarnveld;

// Calling a queue with no handlers does nothing. += returns the queue, so appends chain; handlers
// run in the order they were added, and one added twice runs twice.
TEST(CallbackQueue, CallsItsHandlersInOrderWithTheArguments) {
    CallbackQueue<int, std::string> queue;
    queue(1, "nobody listens");
    std::vector<std::string> calls;
    const auto record = [&](int n, std::string s) { calls.push_back(std::to_string(n) + s); };
    (queue += record) += [&](int n, std::string s) { calls.push_back(s + std::to_string(n)); };
    queue += record;
    queue(7, "x");
    EXPECT_EQ(calls, (std::vector<std::string>{"7x", "x7", "7x"}));
}

// A handler appended while the queue is running does not join that call. The first call records
// only 'a', and from the second call on 'b' runs after 'a'.
TEST(CallbackQueue, HandlerAppendedDuringACallRunsFromTheNextCall) {
    CallbackQueue<> queue;
    std::vector<char> calls;
    bool appended = false;
    queue += [&] {
        calls.push_back('a');
        if (!appended) queue += [&] { calls.push_back('b'); };
        appended = true;
    };
    queue();
    EXPECT_EQ(calls, (std::vector<char>{'a'}));
    queue();
    queue();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'a', 'b', 'a', 'b'}));
}

// clear inside a call still lets the rest of that call's handlers run, then leaves the queue
// empty. Later calls do nothing until new handlers are appended.
TEST(CallbackQueue, ClearDuringACallSkipsNothingOfThatCall) {
    CallbackQueue<> queue;
    std::vector<std::string> calls;
    queue += [&] {
        calls.push_back("clear");
        queue.clear();
    };
    // The handler's own state must outlive the clear while the call runs.
    const std::string payload(64, 'p');
    // At 64 characters the captured string lies beyond the usual small-string buffer, so
    // destroying the handler early would free heap memory that the running call still reads.
    queue += [&calls, payload] { calls.push_back(payload); };
    queue();
    EXPECT_EQ(calls, (std::vector<std::string>{"clear", payload}));
    EXPECT_EQ(queue.size(), 0u);
    queue();
    EXPECT_EQ(calls.size(), 2u);
    queue += [&] { calls.push_back("after"); };
    queue();
    EXPECT_EQ(calls.back(), "after");
}

// A throwing handler ends the call at once: the handlers after it are skipped and the exception
// reaches the caller.
TEST(CallbackQueue, FailureEndsTheCallAndPropagates) {
    CallbackQueue<float> queue;
    int later = 0;
    queue += [](float) { throw std::runtime_error("handler failed"); };
    queue += [&](float) { ++later; };
    EXPECT_THROW(queue(0.5f), std::runtime_error);
    EXPECT_EQ(later, 0);
}

// Defaults are zero key fields, NaN positions and offsets, a zero size and no focus, so an unset
// mouse or scroll value cannot pass for a real coordinate.
TEST(Events, DefaultsAndProperties) {
    EXPECT_EQ(KeyEvent().key | KeyEvent().scancode | KeyEvent().action | KeyEvent().mods, 0);
    EXPECT_TRUE(std::isnan(MouseMoveEvent().x) && std::isnan(MouseMoveEvent().y));
    EXPECT_TRUE(std::isnan(ScrollEvent().xoffset) && std::isnan(ScrollEvent().yoffset));
    EXPECT_EQ(ResizeEvent().size(), (vec2i{0, 0}));
    EXPECT_FALSE(FocusEvent().focused);

    struct Case {
        int action;
        bool press, release, repeat;
    };
    // Actions 1, 0 and 2 mean press, release and repeat for keys; mouse buttons use the same codes
    // for press and release.
    for (const auto& c : {Case{1, true, false, false}, Case{0, false, true, false}, Case{2, false, false, true}}) {
        const KeyEvent key{65, 38, c.action, 0};
        EXPECT_EQ(key.press(), c.press) << c.action;
        EXPECT_EQ(key.release(), c.release) << c.action;
        EXPECT_EQ(key.repeat(), c.repeat) << c.action;
        const MouseButtonEvent button{0, c.action, 0};
        EXPECT_EQ(button.press(), c.press) << c.action;
        EXPECT_EQ(button.release(), c.release) << c.action;
    }

    // The accessors narrow doubles to float, so a scroll offset of 1e40 overflows to infinity.
    EXPECT_EQ((MouseMoveEvent{0.1, -2.5}.position()), (vec2{0.1f, -2.5f}));
    EXPECT_EQ((ScrollEvent{1e40, 1.0 / 3}.delta()), (vec2{std::numeric_limits<float>::infinity(), 1.0f / 3}));
    EXPECT_EQ((ResizeEvent{1600, 1200}.size()), (vec2i{1600, 1200}));
}

namespace {

constexpr float sixtieth = 1.0f / 60.0f;

// Runs the loop's schedule over `seconds` of iterations 1 ms apart, starting at
// `start` with every step due by then already run; returns the steps run.
std::int64_t stepsDuring(double start, double seconds, float timestep) {
    // Starting two below the truncated quotient, then advancing while the next step is due, leaves
    // run at the last step due at start, whatever rounding the division had.
    std::int64_t run = std::int64_t(start / timestep) - 2;
    while (stepDue(start, run + 1, timestep)) ++run;
    const std::int64_t before = run;
    // Each 1 ms check runs at most one step, as a frame loop would; at 60 steps per second this
    // never falls behind.
    for (int ms = 1; ms <= int(seconds * 1000); ++ms)
        if (stepDue(start + ms / 1000.0, run + 1, timestep)) ++run;
    return run - before;
}

}  // namespace

// A step is due only when elapsed strictly exceeds step times timestep, so elapsed equal to the
// float 1/60 is not due for step 1. NaN in elapsed or timestep is never due. A zero timestep makes
// any positive elapsed due, even for step 10^12.
TEST(StepSchedule, StepKFallsDueStrictlyAfterKTimesTheTimestep) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double elapsed;
        std::int64_t step;
        float timestep;
        bool due;
    };
    const Case cases[] = {
        {0.0166, 1, sixtieth, false},
        {double(sixtieth), 1, sixtieth, false},
        {0.01667, 1, sixtieth, true},
        {0.0333, 2, sixtieth, false},
        {0.0334, 2, sixtieth, true},
        {1e9, 1, float(nan), false},
        {nan, 1, sixtieth, false},
        {0, 1, 0.0f, false},
        {1e-9, 1, 0.0f, true},
        {1e-9, 1'000'000'000'000, 0.0f, true},
        // Six days in: step k + 1 is not due where step k just fell due.
        {31'104'000 * double(sixtieth) + 1e-6, 31'104'000, sixtieth, true},
        {31'104'000 * double(sixtieth) + 1e-6, 31'104'001, sixtieth, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stepDue(c.elapsed, c.step, c.timestep), c.due)
            << "elapsed " << c.elapsed << " step " << c.step << " timestep " << c.timestep;
}

// Over 10 seconds from each start, the schedule must run 600 steps give or take one. Precision
// lost in large step times would show up as a different count.
TEST(StepSchedule, KeepsSixtyStepsPerSecondInLongRuns) {
    // Starting times: the first second, 4.6 hours, 9.1 hours, 3 days, 6 days, a year.
    for (const double start : {0.0, 16384.5, 32768.5, 262144.5, 524288.5, 31557600.0})
        EXPECT_NEAR(double(stepsDuring(start, 10.0, sixtieth)), 600.0, 1.0) << "from " << start << " s";
}

namespace {

// A shell over a window record without a handle: its queues, without a display.
class DetachedShell : public Shell {
public:
    // A default Window has a null handle, so this shell's queues can be exercised without a
    // display.
    DetachedShell() : Shell(0.25f, Window()) {}
};

}  // namespace

// Each of the eight accessors returns the shell's own queue, so additions persist, and a single
// clearQueues call empties every one of them.
TEST(Shell, QueuesAreTheShellsOwnAndClearQueuesEmptiesAllEight) {
    DetachedShell shell;
    EXPECT_EQ(shell.timestep(), 0.25f);
    EXPECT_EQ(shell.window().handle(), nullptr);
    const auto nothing = [](auto&&...) {};
    shell.updateQueue() += nothing;
    shell.renderQueue() += nothing;
    shell.keyEventQueue() += nothing;
    shell.mouseButtonEventQueue() += nothing;
    shell.mouseMoveEventQueue() += nothing;
    shell.resizeEventQueue() += nothing;
    shell.scrollEventQueue() += nothing;
    shell.focusEventQueue() += nothing;
    const auto sizes = [&] {
        return std::vector<std::size_t>{
            shell.updateQueue().size(),         shell.renderQueue().size(),
            shell.keyEventQueue().size(),       shell.mouseButtonEventQueue().size(),
            shell.mouseMoveEventQueue().size(), shell.resizeEventQueue().size(),
            shell.scrollEventQueue().size(),    shell.focusEventQueue().size()};
    };
    EXPECT_EQ(sizes(), std::vector<std::size_t>(8, 1));
    shell.clearQueues();
    EXPECT_EQ(sizes(), std::vector<std::size_t>(8, 0));
}
