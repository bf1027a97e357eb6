// Shared libraries opened by path, and which missing entry points are fatal.
#include <gtest/gtest.h>

#include <cmath>

#include "tarnveld/glfw.hpp"
#include "tarnveld/img.hpp"

using namespace tarnveld;

// Every candidate is tried in order. When all of them fail, a single exception lists each path
// with the dynamic loader's own error text for it, one per tab-indented line.
TEST(SharedLibrary, NamesEveryCandidateTriedWithTheLoadersReason) {
    try {
        SharedLibrary::open({"/no/such/libone.so", "/no/such/libtwo.so"});
        ADD_FAILURE() << "opened";
    } catch (const SharedLibLoadException& e) {
        EXPECT_EQ(e.message(),
                  "Failed to load one or more shared libraries:"
                  "\n\t/no/such/libone.so - /no/such/libone.so: cannot open shared object file: No such file or directory"
                  "\n\t/no/such/libtwo.so - /no/such/libtwo.so: cannot open shared object file: No such file or directory");
    }
    // The first candidate fails and the second one loads. path() reports the candidate that was
    // actually opened, here resolved through the loader's search path.
    EXPECT_EQ(SharedLibrary::open({"/no/such/libone.so", "libm.so.6"}).path(), "libm.so.6");
}

namespace {
// The setters below are lambdas without captures, so they hand their results back through these
// namespace-scope variables.
double (*cosine)(double) = nullptr;
// missing starts out pointing at itself, so the test can tell whether its setter ran at all, even
// if it were called with null.
void* missing = &missing;
// These predicates are handed to resolve. They decide, name by name, whether a symbol that cannot
// be found is fatal.
bool onlyCosRequired(std::string_view name) { return name == "cos"; }
bool everythingRequired(std::string_view) { return true; }
}  // namespace

TEST(SharedLibrary, ResolvesFoundEntryPointsAndFailsOnlyForRequiredMissingOnes) {
    const auto library = SharedLibrary::open({"libm.so.6"});
    const EntryPoint entries[] = {
        {"cos", [](void* p) { cosine = reinterpret_cast<double (*)(double)>(p); }},
        {"no_such_function", [](void* p) { missing = p; }},
    };
    // Only "cos" is required here, so the absent no_such_function is tolerated. Its setter is not
    // called, while cos's setter receives the found address.
    library.resolve(entries, onlyCosRequired);
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(missing, &missing);  // left as it was
    // symbol reports a name the library lacks as null rather than throwing.
    EXPECT_EQ(library.symbol("no_such_function"), nullptr);

    try {
        // The same entries are resolved again, but every name is now required. The missing one
        // raises SymbolLoadException, naming the symbol and the path the library was opened from.
        library.resolve(entries, everythingRequired);
        ADD_FAILURE() << "resolved";
    } catch (const SymbolLoadException& e) {
        EXPECT_EQ(e.message(), "Failed to load symbol no_such_function from shared library libm.so.6");
    }
}

TEST(MissingSymbols, GlfwRequiresExactlyTheEighteen) {
    const char* required[] = {
        "glfwInit",                 "glfwTerminate",            "glfwWindowHint",
        "glfwCreateWindow",         "glfwSetInputMode",         "glfwMakeContextCurrent",
        "glfwGetVideoMode",         "glfwGetPrimaryMonitor",    "glfwGetMonitors",
        "glfwGetFramebufferSize",   "glfwWindowShouldClose",    "glfwSetWindowShouldClose",
        "glfwGetWindowUserPointer", "glfwSetWindowUserPointer", "glfwGetKey",
        "glfwDestroyWindow",        "glfwSwapBuffers",          "glfwPollEvents"};
    // missingSymFunc tells whether a missing GLFW symbol is fatal. The optional list includes near
    // misses (a lower-case "glfwinit", a trailing space, an empty name), so only exact names
    // count.
    for (const char* name : required) EXPECT_TRUE(glfw::missingSymFunc(name)) << name;
    const char* optional[] = {"glfwSetWindowPos", "glfwSetKeyCallback", "glfwSetWindowTitle", "glfwGetProcAddress",
                              "glfwGetX11Window", "glfwinit",           "glfwInit ",          ""};
    for (const char* name : optional) EXPECT_FALSE(glfw::missingSymFunc(name)) << name;
}

TEST(MissingSymbols, FreeImageRequiresExactlyTheTen) {
    const char* required[] = {
        "FreeImage_OpenMemory",     "FreeImage_CloseMemory", "FreeImage_GetFileTypeFromMemory",
        "FreeImage_LoadFromMemory", "FreeImage_Unload",      "FreeImage_ConvertTo32Bits",
        "FreeImage_GetWidth",       "FreeImage_GetHeight",   "FreeImage_GetPitch",
        "FreeImage_ConvertToRawBits"};
    // The same contract holds for FreeImage. "FreeImage_getpitch" and the empty name show that the
    // match is exact and case-sensitive.
    for (const char* name : required) EXPECT_TRUE(freeimage::missingSymFunc(name)) << name;
    const char* optional[] = {"FreeImage_GetImageType", "FreeImage_ConvertTo8Bits", "FreeImage_ConvertToStandardType",
                              "FreeImage_ToneMapping",  "FreeImage_Initialise",     "FreeImage_Load",
                              "FreeImage_getpitch",     ""};
    for (const char* name : optional) EXPECT_FALSE(freeimage::missingSymFunc(name)) << name;
}
