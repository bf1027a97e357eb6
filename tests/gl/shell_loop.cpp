// The shell's main loop and its input callbacks, on the real window.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "context.hpp"
#include "screen.hpp"

using namespace tarnveld;
using gltest::shell;

namespace {

// Every test leaves the shell as it found it: no handlers, close flag unset.
class ShellLoop : public testing::Test {
protected:
    void TearDown() override {
        shell().clearQueues();
        window().shouldClose(false);
    }

    static Window window() { return shell().window(); }

    // Ends the loop of `loop` after `steps` update steps, or after 5 s whatever
    // happens.
    static void closeAfter(int steps, Shell& loop = shell()) {
        auto count = std::make_shared<int>(0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        loop.updateQueue() += [count, steps, deadline] {
            if (++*count >= steps || std::chrono::steady_clock::now() > deadline) window().shouldClose(true);
        };
    }
};

}  // namespace

TEST_F(ShellLoop, CloseFlagSetByAHandlerEndsRunAfterThatStep) {
    std::vector<char> calls;
    shell().updateQueue() += [&] { calls.push_back('u'); };
    closeAfter(3);
    shell().renderQueue() += [&](float) { calls.push_back('r'); };
    shell().run();
    EXPECT_EQ(calls, (std::vector<char>{'u', 'r', 'u', 'r', 'u', 'r'}));

    // Called again with the flag still set, it returns without a step.
    shell().run();
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(ShellLoop, StepsFallDueAtMultiplesOfTheTimestepAndCatchUpAfterAStall) {
    // A timestep far longer than any step's poll, update, render and swap, on
    // a busy machine or in a sanitizer build alike, so that how late the steps
    // after the stall run depends on the loop's schedule alone.
    gltest::SceneShell loop(0.1f);
    const double timestep = loop.timestep();
    const double stall = 5 * timestep;  // in the first step
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;  // as the loop starts, which times its steps from then
    std::vector<double> stepTimes;
    std::vector<char> calls;
    loop.updateQueue() += [&] {
        calls.push_back('u');
        stepTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (stepTimes.size() == 1) std::this_thread::sleep_for(std::chrono::duration<double>(stall));
    };
    loop.renderQueue() += [&](float) { calls.push_back('r'); };
    constexpr std::size_t steps = 20;
    closeAfter(int(steps), loop);
    start = Clock::now();
    loop.run();
    ASSERT_EQ(stepTimes.size(), steps);
    // No step runs early.
    for (std::size_t k = 1; k <= steps; ++k) EXPECT_GT(stepTimes[k - 1], k * timestep) << "step " << k;
    // Each step renders once after its update: none is merged into another.
    for (std::size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i], i % 2 ? 'r' : 'u') << "call " << i;
    EXPECT_EQ(calls.size(), 2 * steps);
    // The steps that fell due during the stall ran after it, none skipped. A
    // loop that dropped them, or restarted its schedule after the stall, would
    // run every later step in the place of one due a stall later, at least the
    // stall less a timestep after its own due time. This loop runs the overdue
    // steps back to back, each in far less than a timestep, and is soon back
    // on time: some step after the stall starts less than half the stall after
    // its due time.
    double leastDelay = stall;
    for (std::size_t k = 2; k <= steps; ++k) leastDelay = std::min(leastDelay, stepTimes[k - 1] - k * timestep);
    EXPECT_LT(leastDelay, stall / 2);
}

TEST_F(ShellLoop, EachStepPollsEventsBeforeUpdating) {
    // A resize asked for in one step arrives through the framebuffer-size
    // callback in the poll of a later step, before that step's update.
    std::vector<ResizeEvent> resizes;
    int steps = 0, stepOfResize = 0;
    shell().resizeEventQueue() += [&](ResizeEvent event) {
        resizes.push_back(event);
        stepOfResize = steps + 1;
        window().shouldClose(true);
    };
    shell().updateQueue() += [&] {
        if (++steps == 1) glfw::glfwSetWindowSize(window().handle(), 800, 600);
    };
    closeAfter(600);
    shell().run();
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].size(), (vec2i{800, 600}));
    EXPECT_EQ(stepOfResize, steps);
    EXPECT_GT(steps, 1);
    EXPECT_EQ(window().framebufferSize(), (vec2i{800, 600}));

    shell().clearQueues();
    window().shouldClose(false);
    shell().resizeEventQueue() += [&](ResizeEvent) { window().shouldClose(true); };
    glfw::glfwSetWindowSize(window().handle(), 1024, 768);
    closeAfter(600);
    shell().run();
    EXPECT_EQ(window().framebufferSize(), (vec2i{1024, 768}));
}

TEST_F(ShellLoop, EachStepSwapsTheBuffersAfterRendering) {
    // Draw into the window whatever framebuffer another test left bound.
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    int step = 0;
    shell().renderQueue() += [&](float) {
        ++step;
        glClearColor(step == 3 ? 1.0f : 0.0f, step == 2 ? 1.0f : 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    closeAfter(3);
    shell().run();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(bound));
    ASSERT_EQ(step, 3);
    // What step 3 drew has reached the screen.
    EXPECT_EQ(gltest::screenPixel(window().handle(), 10, 10, 0xFF0000), 0xFF0000u);
    EXPECT_EQ(gltest::screenPixel(window().handle(), 1000, 700, 0xFF0000), 0xFF0000u);
}

TEST_F(ShellLoop, InputCallbacksHandEveryEventToItsQueue) {
    GLFWwindow* handle = window().handle();
    std::vector<KeyEvent> keys;
    std::vector<MouseButtonEvent> buttons;
    std::vector<MouseMoveEvent> moves;
    std::vector<ScrollEvent> scrolls;
    std::vector<ResizeEvent> resizes;
    std::vector<FocusEvent> focus;
    shell().keyEventQueue() += [&](KeyEvent e) { keys.push_back(e); };
    shell().mouseButtonEventQueue() += [&](MouseButtonEvent e) { buttons.push_back(e); };
    shell().mouseMoveEventQueue() += [&](MouseMoveEvent e) { moves.push_back(e); };
    shell().scrollEventQueue() += [&](ScrollEvent e) { scrolls.push_back(e); };
    shell().resizeEventQueue() += [&](ResizeEvent e) { resizes.push_back(e); };
    shell().focusEventQueue() += [&](FocusEvent e) { focus.push_back(e); };

    // Take each installed callback back from GLFW, call it as GLFW would, then
    // put it back.
    const auto key = glfw::glfwSetKeyCallback(handle, nullptr);
    const auto button = glfw::glfwSetMouseButtonCallback(handle, nullptr);
    const auto move = glfw::glfwSetCursorPosCallback(handle, nullptr);
    const auto scroll = glfw::glfwSetScrollCallback(handle, nullptr);
    const auto resize = glfw::glfwSetFramebufferSizeCallback(handle, nullptr);
    const auto focused = glfw::glfwSetWindowFocusCallback(handle, nullptr);
    ASSERT_TRUE(key && button && move && scroll && resize && focused);
    key(handle, GLFW_KEY_A, 38, GLFW_PRESS, GLFW_MOD_SHIFT);
    key(handle, GLFW_KEY_A, 38, GLFW_REPEAT, 0);
    button(handle, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, GLFW_MOD_CONTROL);
    move(handle, 12.25, -3.5);
    scroll(handle, 0.0, -1.0);
    resize(handle, 1600, 1200);
    focused(handle, 1);
    focused(handle, 0);
    focused(handle, 0x100);  // only the low byte counts
    window().setKeyCallback(key);
    window().setMouseButtonCallback(button);
    window().setCursorPosCallback(move);
    window().setScrollCallback(scroll);
    window().setFramebufferSizeCallback(resize);
    window().setWindowFocusCallback(focused);

    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ((std::array{keys[0].key, keys[0].scancode, keys[0].action, keys[0].mods}),
              (std::array{GLFW_KEY_A, 38, GLFW_PRESS, GLFW_MOD_SHIFT}));
    EXPECT_TRUE(keys[1].repeat());
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ((std::array{buttons[0].button, buttons[0].action, buttons[0].mods}),
              (std::array{GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, GLFW_MOD_CONTROL}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].position(), (vec2{12.25f, -3.5f}));
    ASSERT_EQ(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0].yoffset, -1.0);
    EXPECT_EQ(scrolls[0].xoffset, 0.0);
    ASSERT_EQ(resizes.size(), 1u);
    EXPECT_EQ(resizes[0].size(), (vec2i{1600, 1200}));
    ASSERT_EQ(focus.size(), 3u);
    EXPECT_TRUE(focus[0].focused);
    EXPECT_FALSE(focus[1].focused);
    EXPECT_FALSE(focus[2].focused);
}
