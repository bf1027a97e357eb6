// Spy: replaces one loaded entry point (an OpenGL or FreeImage function
// pointer) while it lives, counting the calls and keeping what they were given
// and what they returned, and passes every call on to the original (after the
// test's observer, when it set one). MadeNames does the same for a glGen*
// entry point and keeps the names it hands out.
#pragma once

#include <functional>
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
        observer_ = nullptr;
        Entry = &forward;
    }
    ~Spy() {
        Entry = saved_;
        observer_ = nullptr;
    }
    Spy(const Spy&) = delete;
    Spy& operator=(const Spy&) = delete;

    int calls() const { return calls_; }
    // The arguments of each call, in call order.
    const auto& arguments() const { return arguments_; }
    // What each call returned, in call order.
    const auto& results() const { return results_; }
    // Runs the observer at every call, before the original.
    void beforeEach(std::function<void()> observer) { observer_ = std::move(observer); }

private:
    using Result = std::conditional_t<std::is_void_v<R>, int, R>;

    static R forward(A... args) {
        ++calls_;
        arguments_.emplace_back(args...);
        if (observer_) observer_();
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
    static inline std::function<void()> observer_;
};

template <auto& Entry, typename = std::remove_reference_t<decltype(Entry)>>
class MadeNames;

template <auto& Entry, typename Count, typename Name>
class MadeNames<Entry, void (*)(Count, Name*)> {
public:
    MadeNames() : saved_(Entry) {
        original_ = Entry;
        names_.clear();
        Entry = &forward;
    }
    ~MadeNames() { Entry = saved_; }
    MadeNames(const MadeNames&) = delete;
    MadeNames& operator=(const MadeNames&) = delete;

    // Every name handed out, in order.
    const std::vector<Name>& names() const { return names_; }

private:
    static void forward(Count count, Name* names) {
        original_(count, names);
        names_.insert(names_.end(), names, names + count);
    }

    void (*saved_)(Count, Name*);
    static inline void (*original_)(Count, Name*) = nullptr;
    static inline std::vector<Name> names_;
};

}  // namespace gltest
