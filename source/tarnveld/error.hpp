// Failures and their outermost report, plus the OpenGL error-text table.
// Every failure carries a message, the source file and line that raised it, an
// optional chained failure and, once traces are enabled, a stack trace.
#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <source_location>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarnveld {

// The base of every failure the system raises.
class Exception : public std::exception {
public:
    explicit Exception(std::string message, std::source_location where = std::source_location::current(),
                       std::exception_ptr next = nullptr);

    // The qualified type name the report prints, "namespace.module.Type".
    virtual const char* typeName() const { return "tarnveld.error.Exception"; }

    const std::string& message() const { return message_; }
    const char* file() const { return file_; }
    unsigned line() const { return line_; }
    // The failure this one was raised in response to, or null.
    const std::exception_ptr& next() const { return next_; }
    // The stack trace, one description per frame, named from the symbol tables
    // and debug information when asked for (reading them is costly, and most
    // failures are caught without being reported); empty before traces are
    // enabled.
    std::vector<std::string> trace() const;

    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
    const char* file_;
    unsigned line_;
    std::exception_ptr next_;
    std::vector<void*> frames_;
};

// A failure of a system call: the message is " (" + strerror(errno) + ")".
class ErrnoException : public Exception {
public:
    explicit ErrnoException(int error, std::source_location where = std::source_location::current());
    const char* typeName() const override { return "tarnveld.error.ErrnoException"; }
};

// A failure to reach a file: the message is path + ": " + the system's text.
class FileException : public Exception {
public:
    FileException(const std::string& path, int error, std::source_location where = std::source_location::current());
    const char* typeName() const override { return "tarnveld.error.FileException"; }
};

// An index outside a sequence: "Range violation".
class RangeError : public Exception {
public:
    explicit RangeError(std::source_location where = std::source_location::current());
    const char* typeName() const override { return "tarnveld.error.RangeError"; }
};

// From now on every failure captures a stack trace; runApplication calls it
// after the start-up steps, before the application's main function.
void enableStackTraces();

// Writes the outermost report of a failure and of each failure chained to it.
void writeReport(std::ostream& out, const std::exception_ptr& failure);

// The description of GL_INVALID_ENUM, GL_INVALID_VALUE or GL_INVALID_OPERATION;
// empty for any other code.
std::string errorString(std::uint32_t code);

// Kept for callers that want an OpenGL error check; it deliberately does nothing
// (OpenGL's error state is never read).
void checkErrorsOpenGL(const std::string& text, const std::unordered_map<std::uint32_t, std::string>& errors,
                       const std::string& file, std::int32_t line);

}  // namespace tarnveld
