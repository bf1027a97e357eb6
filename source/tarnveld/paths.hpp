// The process's three directories, found from the running executable: the base
// directory two levels above it, and its "Frameworks/" (shared libraries) and
// "Resources/" (shader and image files). Written once by the start-up step and
// only read afterwards.
#pragma once

#include <string>
#include <string_view>

namespace tarnveld {

// Start-up step: sets the three directories from the resolved executable path
// (/proc/self/exe through realpath), then makes the base directory the working
// directory. Raises ErrnoException when the path cannot be resolved and
// FileException when the directory cannot be entered.
void startUpPaths();

// The executable's path with its last two components removed, then "/";
// empty before the start-up step.
const std::string& projectBaseDirectory();
// projectBaseDirectory() + "Frameworks/".
const std::string& libraryDirectory();
// projectBaseDirectory() + "Resources/".
const std::string& resourcesDirectory();

// The base directory that an executable at this path gets: stripDirectories
// with n = 2, then "/".
std::string baseDirectoryOf(std::string_view executablePath);

// The lexically normalised path with its last n components removed: runs of
// "/" collapse, "." components go, ".." removes the component before it, a
// trailing "/" goes; no file system access, no symbolic links resolved.
std::string stripDirectories(std::string_view path, int n);

// resourcesDirectory() + name, plain concatenation.
std::string resourcePath(std::string_view name);
// libraryDirectory() + name, plain concatenation.
std::string libraryPath(std::string_view name);

}  // namespace tarnveld
