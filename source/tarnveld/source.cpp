/*
 * Reads files whole for the Source classes: TextFile and DataFile each pass their path to the
 * readFile template, and TextFile then runs validateUtf8 over the text before returning it. The
 * factory functions wrap a path, or resourcePath of a name, in a shared source, and no file is
 * opened until read is called.
 */
#include "tarnveld/source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tarnveld/paths.hpp"

namespace tarnveld {

namespace {

// The whole file, read until its end; the size found first only sets the
// initial capacity.
template <typename Bytes>
Bytes readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileException(path, errno);
    // Closes the descriptor on every exit, including the throws that follow open.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0) throw FileException(path, errno);
    // One byte past the reported size, so an unchanged file ends with a read returning 0 and no
    // resize: a 100-byte file gets 101 bytes, reads 100, then 0, and is cut to 100.
    Bytes bytes(std::size_t(info.st_size) + 1, 0);
    std::size_t filled = 0;
    for (;;) {
        // A file that has grown since fstat doubles the buffer as often as needed.
        if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count == 0) break;
        if (count < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR) continue;
            throw FileException(path, errno);
        }
        filled += std::size_t(count);
    }
    bytes.resize(filled);
    return bytes;
}

[[noreturn]] void badSequence(const char* what, std::size_t examined) {
    throw UTFException(std::string(what) + " (at index " + std::to_string(examined) + ")");
}

// The bytes a sequence with this lead byte has in all, and the range its second
// byte must lie in (RFC 3629's table, which rules out overlong forms,
// surrogates and values above U+10FFFF); 0 for a byte that cannot lead.
struct Lead {
    std::size_t length;
    unsigned char secondLow, secondHigh;
};

// Example: 0xE0 demands a second byte of 0xA0 or more, so E0 80 80 is rejected as an overlong
// form; 0xC0, 0xC1, continuation bytes and 0xF5 upward fall through to 0.
Lead leadOf(unsigned char byte) {
    if (byte < 0x80) return {1, 0, 0};
    if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

}  // namespace

void validateUtf8(std::string_view text) {
    constexpr const char* invalid = "Invalid UTF-8 sequence";
    for (std::size_t i = 0; i < text.size();) {
        const Lead lead = leadOf(static_cast<unsigned char>(text[i]));
        if (lead.length == 0) badSequence(invalid, 1);
        for (std::size_t k = 1; k < lead.length; ++k) {
            // For the lone byte C3, the check at k = 1 finds the text over and reports index 1.
            if (i + k >= text.size()) badSequence("Attempted to decode past the end of a string", k);
            const auto byte = static_cast<unsigned char>(text[i + k]);
            // Only the second byte has a range of its own; later ones are plain continuation
            // bytes.
            const unsigned char low = k == 1 ? lead.secondLow : 0x80, high = k == 1 ? lead.secondHigh : 0xBF;
            if (byte < low || byte > high) badSequence(invalid, k + 1);
        }
        i += lead.length;
    }
}

std::string TextFile::doRead() {
    std::string text = readFile<std::string>(path());
    validateUtf8(text);
    return text;
}

std::vector<std::uint8_t> DataFile::doRead() { return readFile<std::vector<std::uint8_t>>(path()); }

std::shared_ptr<Source<std::string>> textFile(std::string path) { return std::make_shared<TextFile>(std::move(path)); }

std::shared_ptr<Source<std::vector<std::uint8_t>>> dataFile(std::string path) {
    return std::make_shared<DataFile>(std::move(path));
}

std::shared_ptr<Source<std::string>> textResource(std::string_view name) { return textFile(resourcePath(name)); }

std::shared_ptr<Source<std::vector<std::uint8_t>>> dataResource(std::string_view name) {
    return dataFile(resourcePath(name));
}

}  // namespace tarnveld
