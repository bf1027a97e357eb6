/*
 * Derives the process's directory strings once from the resolved executable path and serves them
 * afterwards; all path arithmetic works lexically on strings. startUpPaths must run first, or the
 * accessors return empty strings and resourcePath and libraryPath return the bare name.
 */
#include "tarnveld/paths.hpp"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

#include "tarnveld/error.hpp"

namespace tarnveld {

namespace {

std::string baseDirectory, libraryDir, resourcesDir;

// The path with "." and ".." components and repeated or trailing "/" removed.
std::string normalise(std::string_view path) {
    // Empty input yields an empty string, while a relative path reduced to nothing yields "."
    // below.
    if (path.empty()) return {};
    const bool absolute = path.front() == '/';
    std::vector<std::string_view> parts;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // A ".." cancels the previous real component; with nothing to cancel it is kept in a
        // relative path and dropped at the root of an absolute one: "/../x" gives "/x", "../x"
        // stays "../x".
        if (part != "..")
            parts.push_back(part);
        else if (!parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (!absolute)
            parts.push_back(part);
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) result += '/';
        result += parts[i];
    }
    return result.empty() ? "." : result;
}

std::string executablePath() {
    // realpath with a null buffer allocates the result with malloc, so it is released with free.
    std::unique_ptr<char, decltype(&std::free)> path(realpath("/proc/self/exe", nullptr), &std::free);
    if (!path) throw ErrnoException(errno);
    return path.get();
}

}  // namespace

void startUpPaths() {
    // The other two directories are built from the base, and all three are set before chdir, so
    // they keep their values even when chdir fails.
    baseDirectory = baseDirectoryOf(executablePath());
    libraryDir = baseDirectory + "Frameworks/";
    resourcesDir = baseDirectory + "Resources/";
    if (chdir(baseDirectory.c_str()) != 0) throw FileException(baseDirectory, errno);
}

const std::string& projectBaseDirectory() { return baseDirectory; }
const std::string& libraryDirectory() { return libraryDir; }
const std::string& resourcesDirectory() { return resourcesDir; }

std::string baseDirectoryOf(std::string_view executablePath) { return stripDirectories(executablePath, 2) + "/"; }

std::string stripDirectories(std::string_view path, int n) {
    std::string p = normalise(path);
    for (int i = 0; i < n; ++i) {
        const auto slash = p.rfind('/');
        // Example: "/opt/app/bin/run" with n = 2 gives "/opt/app"; a path without "/" stops here
        // unchanged.
        if (slash == std::string::npos) break;
        p.resize(slash);
    }
    return p;
}

std::string resourcePath(std::string_view name) { return resourcesDir + std::string(name); }
std::string libraryPath(std::string_view name) { return libraryDir + std::string(name); }

}  // namespace tarnveld
