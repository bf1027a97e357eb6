// Readable content that might change: Source, and the file sources, which read
// the whole file anew at every read and never report a change. Text files are
// checked to be well-formed UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tarnveld/error.hpp"

namespace tarnveld {

// A text file that is not well-formed UTF-8.
class UTFException : public Exception {
public:
    using Exception::Exception;
    const char* typeName() const override { return "tarnveld.source.UTFException"; }
};

template <typename T>
class Source {
public:
    virtual ~Source() = default;
    // The whole current content.
    virtual T read() = 0;
    // Whether the content changed.
    virtual bool didChange() const = 0;
    // What the content is, for failure messages: a file source gives its path.
    virtual std::string description() const { return "an unnamed source"; }
};

// A source for the file at a path. It holds only the path: nothing is read, and
// a missing file is not noticed, until read is called.
template <typename T>
class AbstractFile : public Source<T> {
public:
    explicit AbstractFile(std::string path) : path_(std::move(path)) {}

    // Reads the file again; nothing is cached. Raises FileException (the path,
    // ": " and the system's text) when the file cannot be read.
    T read() override { return doRead(); }
    // Always false.
    bool didChange() const override { return false; }
    // Has no effect.
    virtual void didChange(bool) {}
    // The path.
    std::string description() const override { return path_; }

    const std::string& path() const { return path_; }

protected:
    virtual T doRead() = 0;

private:
    std::string path_;
};

// The file's bytes as text; raises UTFException at the first bad UTF-8 sequence.
class TextFile : public AbstractFile<std::string> {
public:
    using AbstractFile::AbstractFile;

protected:
    std::string doRead() override;
};

// The file's bytes, whatever they are.
class DataFile : public AbstractFile<std::vector<std::uint8_t>> {
public:
    using AbstractFile::AbstractFile;

protected:
    std::vector<std::uint8_t> doRead() override;
};

std::shared_ptr<Source<std::string>> textFile(std::string path);
std::shared_ptr<Source<std::vector<std::uint8_t>>> dataFile(std::string path);
// Sources for resourcePath(name).
std::shared_ptr<Source<std::string>> textResource(std::string_view name);
std::shared_ptr<Source<std::vector<std::uint8_t>>> dataResource(std::string_view name);

// Checks the text as UTF-8 (RFC 3629): overlong forms, surrogates (U+D800 to
// U+DFFF), values above U+10FFFF, stray continuation bytes and sequences cut
// short are bad. The first bad sequence raises UTFException with "Invalid UTF-8
// sequence", or "Attempted to decode past the end of a string" when the text
// ends inside it, then " (at index N)", N being the number of bytes of that
// sequence examined, the one that showed it bad included.
void validateUtf8(std::string_view text);

}  // namespace tarnveld
