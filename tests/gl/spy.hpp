// Spy: replaces one loaded entry point (an OpenGL or FreeImage function
// pointer) while it lives, counting the calls and keeping what they were given
// and what they returned, and passes every call on to the original.
#pragma once

#include <tuple>
#include <type_traits>
#include <vector>

namespace gltest {

template <auto& Entry, typename = std::remove_reference_t<decltype(Entry)>>
class Spy;

template <auto& Entry, typename R, typename... A>
class Spy<Entry, R (*)(A...)> {
public:
    Spy() : saved_(Entry) {
        original_ = Entry;
        calls_ = 0;
        arguments_.clear();
        results_.clear();
        Entry = &forward;
    }
    ~Spy() { Entry = saved_; }
    Spy(const Spy&) = delete;
    Spy& operator=(const Spy&) = delete;

    int calls() const { return calls_; }
    // The arguments of each call, in call order.
    const auto& arguments() const { return arguments_; }
    // What each call returned, in call order.
    const auto& results() const { return results_; }

private:
    using Result = std::conditional_t<std::is_void_v<R>, int, R>;

    static R forward(A... args) {
        ++calls_;
        arguments_.emplace_back(args...);
        if constexpr (std::is_void_v<R>) {
            original_(args...);
        } else {
            R result = original_(args...);
            results_.push_back(result);
            return result;
        }
    }

    R (*saved_)(A...);
    static inline R (*original_)(A...) = nullptr;
    static inline int calls_ = 0;
    static inline std::vector<std::tuple<A...>> arguments_;
    static inline std::vector<Result> results_;
};

}  // namespace gltest
