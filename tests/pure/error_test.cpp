// The outermost failure report.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "tarnveld/error.hpp"
#include "tarnveld/glfw.hpp"
#include "tarnveld/source.hpp"

using namespace tarnveld;

namespace {

// Runs writeReport into a string stream so the whole report can be compared as text.
std::string report(const std::exception_ptr& failure) {
    std::ostringstream out;
    writeReport(out, failure);
    return out.str();
}

// Builds the file(line) form that the report prints after each type name.
std::string at(const std::source_location& where) {
    return std::string(where.file_name()) + "(" + std::to_string(where.line()) + ")";
}

}  // namespace

// The report lists the chain outermost first, one line each: qualified type name, @, source
// location, and ': message' only when the message is not empty, as the middle failure shows; the
// file failure's message joins the path with the error text of ENOENT.
TEST(Report, NamesEachChainedFailureWithItsSourceAndMessage) {
    const auto innerAt = std::source_location::current();
    const auto inner = std::make_exception_ptr(FileException("/no/file", ENOENT, innerAt));
    const auto middleAt = std::source_location::current();
    const auto middle = std::make_exception_ptr(Exception("", middleAt, inner));
    const auto outerAt = std::source_location::current();
    const auto outer = std::make_exception_ptr(UTFException("Invalid UTF-8 sequence (at index 1)", outerAt, middle));
    EXPECT_EQ(report(outer), "tarnveld.source.UTFException@" + at(outerAt) + ": Invalid UTF-8 sequence (at index 1)\n" +
                                 "tarnveld.error.Exception@" + at(middleAt) + "\n" +
                                 "tarnveld.error.FileException@" + at(innerAt) + ": /no/file: No such file or directory\n");
}

TEST(Report, FailureCarriesTheFileAndLineOfItsRaiseSite) {
    // The throw sits two lines below, and the recorded file is the relative path
    // tests/pure/error_test.cpp.
    const unsigned line = __LINE__ + 2;
    try {
        throw Exception("raised here");
    } catch (const Exception& e) {
        EXPECT_EQ(e.line(), line);
        EXPECT_STREQ(e.file(), "tests/pure/error_test.cpp");
        // With traces left off in this process, the failure carries none.
        EXPECT_TRUE(e.trace().empty());
    }
}

TEST(Report, QualifiedTypeNames) {
    EXPECT_STREQ(Exception("").typeName(), "tarnveld.error.Exception");
    EXPECT_STREQ(ErrnoException(ENOENT).typeName(), "tarnveld.error.ErrnoException");
    // With no message of its own, the errno text comes in parentheses after a single space.
    EXPECT_EQ(ErrnoException(ENOENT).message(), " (No such file or directory)");
    EXPECT_STREQ(RangeError().typeName(), "tarnveld.error.RangeError");
    // The dotted prefix follows the header each class comes from, here glfw and source.
    EXPECT_STREQ(SharedLibLoadException("").typeName(), "tarnveld.glfw.SharedLibLoadException");
    EXPECT_STREQ(SymbolLoadException("").typeName(), "tarnveld.glfw.SymbolLoadException");
    EXPECT_STREQ(UTFException("").typeName(), "tarnveld.source.UTFException");
}

namespace {

// Not exported: its frame is named from the debug information.
const unsigned tracedLine = __LINE__ + 1;
// noinline keeps this function as its own frame, so the trace's first line can name it with
// tracedLine.
[[gnu::noinline]] void raiseTracedFailure() { throw Exception("traced"); }

}  // namespace

// Traces stay on once enabled, so this runs in a child process; the child
// exits with 0 when the report has the expected shape and shows it otherwise.
// The first frame is the function that raised the failure, named with its
// source line.
TEST(Report, TraceFollowsTheHyphenLineOneFramePerLine) {
    // The empty pattern accepts any standard error output; only the exit code, set by the shape
    // check inside, decides the test.
    EXPECT_EXIT(
        {
            enableStackTraces();
            std::string text;
            try {
                raiseTracedFailure();
            } catch (...) {
                // The report is built inside the catch, while current_exception still refers to
                // the traced failure.
                text = report(std::current_exception());
            }
            const std::string head = "tarnveld.error.Exception@tests/pure/error_test.cpp(";
            const std::string hyphenLine = "): traced\n----------------\n";
            const auto hyphens = text.find(hyphenLine);
            const auto frameStart = hyphens + hyphenLine.size();
            const std::string frame =
                hyphens == std::string::npos ? "" : text.substr(frameStart, text.find('\n', frameStart) - frameStart);
            const bool shaped = text.starts_with(head) && hyphens != std::string::npos &&
                                frame.starts_with("(anonymous namespace)::raiseTracedFailure() at ") &&
                                frame.ends_with("tests/pure/error_test.cpp:" + std::to_string(tracedLine)) &&
                                text.ends_with("\n") && text.find("\n\n") == std::string::npos;
            std::cerr << text;
            std::exit(shaped ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
