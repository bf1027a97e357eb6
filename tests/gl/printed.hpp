// Standard output as the tests read it: what an action prints, captured while
// it runs, and the report renderers print for each shader that builds.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <functional>
#include <string>
#include <type_traits>

namespace gltest {

// What `action` prints on standard output. The capture ends even when the
// action throws, so that the next one can begin.
template <std::invocable Action>
std::string printedBy(Action&& action) {
    testing::internal::CaptureStdout();
    try {
        std::invoke(std::forward<Action>(action));
    } catch (...) {
        testing::internal::GetCapturedStdout();
        throw;
    }
    return testing::internal::GetCapturedStdout();
}

// What `action` returns, with what it prints left unread.
template <std::invocable Action>
std::invoke_result_t<Action> quietly(Action&& action) {
    std::invoke_result_t<Action> result;
    printedBy([&] { result = std::invoke(std::forward<Action>(action)); });
    return result;
}

// What renderers print when `count` shaders build: one line each.
inline std::string successReports(int count = 1) {
    std::string reports;
    for (int i = 0; i < count; ++i) reports += "Successfully recompiled shader\n";
    return reports;
}

}  // namespace gltest
