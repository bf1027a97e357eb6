// Directories from the executable's path, and the names built on them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

#include "tarnveld/paths.hpp"

using namespace tarnveld;

// Paths are normalised before stripping. Repeated and trailing slashes and "." vanish, and ".."
// cancels the component before it. ".." stops at "/" on absolute paths but is kept on relative
// ones, and an empty relative result becomes ".". A negative n strips nothing. Removing every
// component of an absolute path gives "", not "/", while "a" with n = 5 stays "a".
TEST(StripDirectories, NormalisesThenRemovesComponents) {
    struct Case {
        const char* path;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"a/b/c", 2, "a"},
        {"a", 5, "a"},
        {"/x//y/./z/", 1, "/x/y"},
        {"/x//y/./z/", 0, "/x/y/z"},
        {"", 0, ""},
        {"", 3, ""},
        {"a/b", -1, "a/b"},
        {"/prog", 1, ""},
        {"/a/prog", 2, ""},
        {"/", 0, "/"},
        {"/..", 0, "/"},
        {"/../a", 0, "/a"},
        {"../a/..", 0, ".."},
        {"a/../..", 0, ".."},
        {"a/..", 0, "."},
        {".", 0, "."},
        {"./a/./b/../c", 1, "a"},
        {"a/b/../../c/d", 1, "c"},
        {"/A/B.app/Contents/MacOS/prog", 2, "/A/B.app/Contents"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripDirectories(c.path, c.n), c.expected) << '"' << c.path << "\" n = " << c.n;
}

TEST(Directories, BaseDirectoryLiesTwoLevelsAboveTheExecutable) {
    // baseDirectoryOf strips two components and appends a slash. When stripping leaves nothing, as
    // for "/prog" and "/a/prog", the result is "/".
    EXPECT_EQ(baseDirectoryOf("/A/B.app/Contents/MacOS/prog"), "/A/B.app/Contents/");
    EXPECT_EQ(baseDirectoryOf("/opt/velquor/bin/velquor"), "/opt/velquor/");
    EXPECT_EQ(baseDirectoryOf("/prog"), "/");
    EXPECT_EQ(baseDirectoryOf("/a/prog"), "/");
}

TEST(Directories, StartUpSetsThemAndEntersTheBase) {
    // startUpPaths also changes the process's working directory, which later tests in this binary
    // inherit.
    startUpPaths();
    // This binary sits in the bundle's tests/ directory, like bin/velquor.
    char exe[PATH_MAX];
    // realpath resolves the Linux /proc/self/exe link to the absolute path of the running
    // executable, which the expected base directory is derived from.
    ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
    EXPECT_EQ(projectBaseDirectory(), baseDirectoryOf(exe));
    EXPECT_EQ(libraryDirectory(), projectBaseDirectory() + "Frameworks/");
    EXPECT_EQ(resourcesDirectory(), projectBaseDirectory() + "Resources/");

    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // getcwd gives no trailing slash, so one is added before comparing with the base directory.
    EXPECT_EQ(std::string(cwd) + "/", projectBaseDirectory());

    // Plain concatenation: nothing added, nothing removed.
    EXPECT_EQ(resourcePath(""), resourcesDirectory());
    EXPECT_EQ(resourcePath("shaders/a.vert"), resourcesDirectory() + "shaders/a.vert");
    // An absolute argument does not replace the directory. It is appended, giving a doubled slash.
    EXPECT_EQ(resourcePath("/abs"), resourcesDirectory() + "/abs");
    EXPECT_EQ(libraryPath("libglfw.so.3"), libraryDirectory() + "libglfw.so.3");
}
