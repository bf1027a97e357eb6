// File sources and the UTF-8 check.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tarnveld/paths.hpp"
#include "tarnveld/source.hpp"

using namespace tarnveld;

namespace {

// Expects the callable to raise an exception of type E with exactly this message.
template <typename E, typename F>
void expectFailure(F&& f, const std::string& message, const char* typeName) {
    // If f returns normally, ADD_FAILURE records a failure and the test goes on; an exception of
    // any type other than E is not caught here, so gtest reports the test as failed with an
    // uncaught exception.
    try {
        f();
        ADD_FAILURE() << "no failure, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.message(), message);
        // typeName returns a C string, so EXPECT_STREQ compares its characters rather than its
        // pointer.
        EXPECT_STREQ(e.typeName(), typeName);
    }
}

// Each test of this fixture gets a fresh temporary directory of its own, so files written by one
// test never meet another.
class FileSources : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "sourcesXXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place and returns null on failure; ASSERT in
        // SetUp then stops the test before it uses an empty dir_.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        // The trailing slash lets every path be built as dir_ + name; it also shows up in the "Is
        // a directory" message below.
        dir_ = pattern + "/";
    }
    // Removes the directory with everything the test wrote; the command's status is ignored.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string write(const std::string& name, const std::string& bytes) {
        // The temporary stream is opened in binary mode, so CR LF and NUL bytes reach the file
        // unchanged, and it is closed at the end of this statement, so the file is complete before
        // its path is returned and read.
        std::ofstream(dir_ + name, std::ios::binary) << bytes;
        return dir_ + name;
    }

    std::string dir_;
};

}  // namespace

TEST(Utf8, AcceptsWellFormedText) {
    const char* texts[] = {
        "",
        "plain ASCII\r\n",
        "\xC3\xA9",          // U+00E9
        "\xE2\x82\xAC",      // U+20AC
        "\xED\x9F\xBF",      // U+D7FF, just below the surrogates
        "\xEE\x80\x80",      // U+E000, just above them
        "\xEF\xBB\xBF" "a",  // a byte-order mark
        "\xF0\x9F\x98\x80",  // U+1F600
        "\xF4\x8F\xBF\xBF",  // U+10FFFF
    };
    for (const char* text : texts) EXPECT_NO_THROW(validateUtf8(text)) << text;
    // The explicit length keeps the embedded NUL; passed as a C string, the text would end at it.
    EXPECT_NO_THROW(validateUtf8(std::string_view("a\0b", 3)));
}

TEST(Utf8, RejectsTheFirstBadSequence) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"\x80", "Invalid UTF-8 sequence (at index 1)"},              // stray continuation byte
        {"ok\xBF", "Invalid UTF-8 sequence (at index 1)"},
        {"\xC0\x80", "Invalid UTF-8 sequence (at index 1)"},          // overlong NUL
        {"\xC1\xBF", "Invalid UTF-8 sequence (at index 1)"},          // overlong
        {"\xE0\x80\x80", "Invalid UTF-8 sequence (at index 2)"},      // overlong three-byte form
        {"\xF0\x8F\xBF\xBF", "Invalid UTF-8 sequence (at index 2)"},  // overlong four-byte form
        {"\xED\xA0\x80", "Invalid UTF-8 sequence (at index 2)"},      // U+D800
        {"\xED\xBF\xBF", "Invalid UTF-8 sequence (at index 2)"},      // U+DFFF
        {"\xF4\x90\x80\x80", "Invalid UTF-8 sequence (at index 2)"},  // U+110000
        {"\xF5\x80\x80\x80", "Invalid UTF-8 sequence (at index 1)"},
        {"\xFF", "Invalid UTF-8 sequence (at index 1)"},
        {"\xC3\x41", "Invalid UTF-8 sequence (at index 2)"},          // second byte not a continuation
        {"\xE2\x82\x41", "Invalid UTF-8 sequence (at index 3)"},
        {"\xF4\x90", "Invalid UTF-8 sequence (at index 2)"},          // bad before it is short
        {"ab\xE2\x82", "Attempted to decode past the end of a string (at index 2)"},
        {"\xC3", "Attempted to decode past the end of a string (at index 1)"},
        {"\xF0\x9F\x98", "Attempted to decode past the end of a string (at index 3)"},
        {"\xE2\x82\xAC\x80", "Invalid UTF-8 sequence (at index 1)"},  // good, then a stray byte
    };
    // Each case must fail with exactly its message, index included, and with the UTF type name.
    for (const auto& c : cases)
        expectFailure<UTFException>([&] { validateUtf8(c.text); }, c.message, "tarnveld.source.UTFException");
}

TEST_F(FileSources, ReadExactlyTheFilesBytes) {
    // The length 6 keeps the NUL byte; the bytes 0xFF and 0x80, which are not valid UTF-8, must
    // come back unchanged from a DataFile.
    const std::string bytes("\xFF\x00\r\nz\x80", 6);
    EXPECT_EQ(DataFile(write("data", bytes)).read(), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(TextFile(write("text", "line\r\nnext")).read(), "line\r\nnext");
    EXPECT_EQ(TextFile(write("empty", "")).read(), "");
    // Reads the empty file written by the line above, so these two lines must stay in this order.
    EXPECT_TRUE(DataFile(dir_ + "empty").read().empty());
    const std::string large(100000, 'x');
    EXPECT_EQ(textFile(write("large", large))->read(), large);
}

TEST_F(FileSources, ReadAgainAtEveryCallWithoutReportingAChange) {
    const auto source = textFile(write("changing", "old"));
    EXPECT_EQ(source->read(), "old");
    // The same source must see the rewritten content, so a read never reuses an earlier one.
    write("changing", "new content");
    EXPECT_EQ(source->read(), "new content");
    EXPECT_FALSE(source->didChange());

    TextFile file(dir_ + "changing");
    // A file source does not keep a change flag set by its caller: it reads false right after it
    // is set to true.
    file.didChange(true);
    EXPECT_FALSE(file.didChange());
}

TEST_F(FileSources, UnreadableFilesFailWithThePathAndTheSystemsText) {
    expectFailure<FileException>([&] { TextFile(dir_ + "missing").read(); },
                                 dir_ + "missing: No such file or directory", "tarnveld.error.FileException");
    expectFailure<FileException>([&] { dataFile(dir_)->read(); }, dir_ + ": Is a directory",
                                 "tarnveld.error.FileException");
    // Bad UTF-8 in a text file fails as a UTF error, not as a file error, with the same message
    // that validateUtf8 gives.
    expectFailure<UTFException>([&] { TextFile(write("bad", "a\xC0\x80")).read(); },
                                "Invalid UTF-8 sequence (at index 1)", "tarnveld.source.UTFException");
}

TEST(Resources, FailOnlyWhenReadWithTheFullPath) {
    // Runs before any resource is made, since the expected paths below are built from
    // resourcesDirectory().
    startUpPaths();
    const auto text = textResource("shaders/no-such-file.glsl");
    const auto data = dataResource("images/no-such-file.png");
    // Making the two resources did not throw, even though their files are missing; only reading
    // them fails.
    expectFailure<FileException>([&] { text->read(); },
                                 resourcesDirectory() + "shaders/no-such-file.glsl: No such file or directory",
                                 "tarnveld.error.FileException");
    expectFailure<FileException>([&] { data->read(); },
                                 resourcesDirectory() + "images/no-such-file.png: No such file or directory",
                                 "tarnveld.error.FileException");
}
