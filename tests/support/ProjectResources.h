#pragma once
#include <filesystem>
#include <string>

/// The folder that holds the project's "Resources" folder (with the real
/// library scripts): the build folder, which links to it, or the source
/// tree. Found by walking up from the working directory and from the test
/// executable's directory; empty when there is none. Tests hand it to
/// PAL::SetResourceRoot.
std::string FindProjectResourceRoot();

/// Makes root a resource root of the test's own over the project's
/// resources: root/Resources links to each of the project's resource
/// folders but Scripts, a folder of its own that links to each of the
/// project's scripts, so that a test adds scripts beside the game's (and the
/// game saves below root) without touching the project. Returns the
/// project's Resources folder (its real path), or an empty path when it is
/// not found.
std::filesystem::path MakeOwnResourceRoot(const std::filesystem::path& root);
