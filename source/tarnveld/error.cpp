#include "tarnveld/error.hpp"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <typeinfo>

namespace tarnveld {

namespace {

bool tracesEnabled = false;

// "name" demangled when it is a mangled C++ name, else unchanged.
std::string demangle(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> plain(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status),
                                                      &std::free);
    return status == 0 ? std::string(plain.get()) : name;
}

// backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]": demangle the symbol part.
std::string describeFrame(const char* symbol) {
    std::string frame(symbol);
    const auto open = frame.find('(');
    const auto plus = frame.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
    return frame.substr(0, open + 1) + demangle(frame.substr(open + 1, plus - open - 1)) + frame.substr(plus);
}

std::vector<std::string> captureTrace() {
    if (!tracesEnabled) return {};
    void* frames[64];
    const int count = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    std::vector<std::string> trace;
    if (!symbols) return trace;
    // Frame 0 is captureTrace itself and frame 1 the Exception constructor.
    for (int i = 2; i < count; ++i) trace.push_back(describeFrame(symbols.get()[i]));
    return trace;
}

void writeOne(std::ostream& out, const Exception& e) {
    out << e.typeName() << '@' << e.file() << '(' << e.line() << ')';
    if (!e.message().empty()) out << ": " << e.message();
    if (!e.trace().empty()) {
        out << "\n----------------";
        for (const auto& frame : e.trace()) out << '\n' << frame;
    }
    out << '\n';
}

}  // namespace

Exception::Exception(std::string message, std::source_location where, std::exception_ptr next)
    : message_(std::move(message)), file_(where.file_name()), line_(where.line()), next_(std::move(next)),
      trace_(captureTrace()) {}

ErrnoException::ErrnoException(int error, std::source_location where)
    : Exception(std::string(" (") + std::strerror(error) + ")", where) {}

FileException::FileException(const std::string& path, int error, std::source_location where)
    : Exception(path + ": " + std::strerror(error), where) {}

RangeError::RangeError(std::source_location where) : Exception("Range violation", where) {}

void enableStackTraces() { tracesEnabled = true; }

void writeReport(std::ostream& out, const std::exception_ptr& failure) {
    for (std::exception_ptr current = failure; current;) {
        try {
            std::rethrow_exception(current);
        } catch (const Exception& e) {
            writeOne(out, e);
            current = e.next();
        } catch (const std::exception& e) {
            out << demangle(typeid(e).name()) << ": " << e.what() << '\n';
            current = nullptr;
        } catch (...) {
            out << "unknown failure\n";
            current = nullptr;
        }
    }
}

std::string errorString(std::uint32_t code) {
    switch (code) {
    case 0x500:
        return "GL_INVALID_ENUM: An unacceptable value is specified for an enumerated argument. The offending "
               "command is ignored and has no other side effect than to set the error flag.";
    case 0x501:
        return "GL_INVALID_VALUE: A numeric argument is out of range. The offending command is ignored and has no "
               "other side effect than to set the error flag.";
    case 0x502:
        return "GL_INVALID_OPERATION: The specified operation is not allowed in the current state. The offending "
               "command is ignored and has no other side effect than to set the error flag.";
    default:
        return {};
    }
}

void checkErrorsOpenGL(const std::string&, const std::unordered_map<std::uint32_t, std::string>&,
                       const std::string&, std::int32_t) {}

}  // namespace tarnveld
