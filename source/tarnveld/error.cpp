#include "tarnveld/error.hpp"

#include <backtrace.h>
#include <cxxabi.h>
#include <execinfo.h>

#include <cstddef>
#include <cstdint>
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

// A file without debug information or symbols leaves its frames unnamed; that
// is no failure.
void ignoreSymbolisationError(void*, const char*, int) {}

// libbacktrace's view of the running program, made on first use. It reads the
// symbol tables and debug information of the executable and of each library
// when a frame first needs them, and keeps them.
backtrace_state* symboliser() {
    static backtrace_state* const state = backtrace_create_state(nullptr, 1, ignoreSymbolisationError, nullptr);
    return state;
}

// A function at a code address and the source position reached in it.
struct Position {
    std::string function;
    std::string file;
    int line;
};

int addPosition(void* positions, std::uintptr_t, const char* file, int line, const char* function) {
    if (function) static_cast<std::vector<Position>*>(positions)->push_back({demangle(function), file ? file : "", line});
    return 0;
}

void setSymbol(void* symbol, std::uintptr_t, const char* name, std::uintptr_t, std::uintptr_t) {
    if (name) *static_cast<std::string*>(symbol) = demangle(name);
}

// The functions that the debug information places at the address, innermost
// (inlined) first, the one whose frame it is last. That last one takes the
// symbol table's name, which, unlike the debug information's name of a function
// of internal linkage, is qualified and has the parameter types.
std::vector<Position> positionsAt(std::uintptr_t address) {
    std::vector<Position> positions;
    backtrace_pcinfo(symboliser(), address, addPosition, ignoreSymbolisationError, &positions);
    std::string symbol;
    if (!positions.empty()) backtrace_syminfo(symboliser(), address, setSymbol, ignoreSymbolisationError, &symbol);
    if (!symbol.empty()) positions.back().function = symbol;
    return positions;
}

// backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]": demangle the symbol part.
std::string describeSymbol(const char* symbol) {
    std::string frame(symbol);
    const auto open = frame.find('(');
    const auto plus = frame.find('+', open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return frame;
    return frame.substr(0, open + 1) + demangle(frame.substr(open + 1, plus - open - 1)) + frame.substr(plus);
}

// "function at file:line" for the frame's function and each function inlined
// into it, innermost first, joined by ", inlined into "; backtrace_symbols's
// text where there is no debug information.
std::string describeFrame(void* address, const char* symbol) {
    const std::vector<Position> positions = positionsAt(std::uintptr_t(address));
    if (positions.empty()) return describeSymbol(symbol);
    std::string text;
    for (const Position& position : positions) {
        if (!text.empty()) text += ", inlined into ";
        text += position.function;
        if (!position.file.empty()) text += " at " + position.file + ":" + std::to_string(position.line);
    }
    return text;
}

constexpr std::size_t maxFrames = 64;

// Adds one frame; the unwinder ends the stack with an instruction pointer of 0,
// handed on stepped back to all ones, which names no frame.
int addFrame(void* frames, std::uintptr_t address) {
    auto& list = *static_cast<std::vector<void*>*>(frames);
    if (address != std::uintptr_t(-1)) list.push_back(reinterpret_cast<void*>(address));
    return list.size() == maxFrames;
}

// The addresses of the calls in the callers of the Exception constructor,
// innermost first. Each lies in its call instruction (libbacktrace steps back
// from the return address), so it has the call's source line. libbacktrace's
// unwinder, unlike glibc's backtrace, is not wrapped by AddressSanitizer, so the
// frames to skip are the same in every build. Not inlined, so that its own
// frame is always there to be skipped.
[[gnu::noinline]] std::vector<void*> captureFrames() {
    std::vector<void*> frames;
    if (tracesEnabled) {
        // Skipped: captureFrames itself and the Exception constructor.
        backtrace_simple(symboliser(), 2, addFrame, ignoreSymbolisationError, &frames);
    }
    return frames;
}

void writeOne(std::ostream& out, const Exception& e) {
    out << e.typeName() << '@' << e.file() << '(' << e.line() << ')';
    if (!e.message().empty()) out << ": " << e.message();
    const std::vector<std::string> trace = e.trace();
    if (!trace.empty()) {
        out << "\n----------------";
        for (const auto& frame : trace) out << '\n' << frame;
    }
    out << '\n';
}

}  // namespace

Exception::Exception(std::string message, std::source_location where, std::exception_ptr next)
    : message_(std::move(message)), file_(where.file_name()), line_(where.line()), next_(std::move(next)),
      frames_(captureFrames()) {}

std::vector<std::string> Exception::trace() const {
    if (frames_.empty()) return {};
    const int count = int(frames_.size());
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames_.data(), count), &std::free);
    std::vector<std::string> trace;
    if (!symbols) return trace;
    for (int i = 0; i < count; ++i) trace.push_back(describeFrame(frames_[i], symbols.get()[i]));
    return trace;
}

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
