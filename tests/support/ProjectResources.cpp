/*
 * Finds the project's resource root by walking up from the working directory, then from the
 * executable's directory, and builds a per-test root of links over it. The search checks for one
 * library script file, so only a folder holding that file counts. A failed current_path gives an
 * empty start, which FindUpward turns straight into an empty result.
 */
#include "ProjectResources.h"

#include "PAL_ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace {

// The first of start and its parents that holds the library scripts.
std::string FindUpward(std::filesystem::path start)
{
    std::error_code error;
    for (std::filesystem::path folder = start; !folder.empty(); folder = folder.parent_path()) {
        if (std::filesystem::exists(folder / "Resources" / "Scripts" / "Library" / "Point2D.lua", error))
            return folder.string();
        // At a filesystem root the parent equals the folder itself, so the loop stops there; a
        // relative start ends instead when the path empties.
        if (folder == folder.parent_path())
            break;
    }
    return std::string();
}

} // namespace

std::string FindProjectResourceRoot()
{
    std::error_code error;
    std::string root = FindUpward(std::filesystem::current_path(error));
    if (root.empty())
        root = FindUpward(PAL::GetExecutableDirectory());
    return root;
}

std::filesystem::path MakeOwnResourceRoot(const std::filesystem::path& root)
{
    const std::string project = FindProjectResourceRoot();
    if (project.empty())
        return std::filesystem::path();
    // Resolving the real path makes the links below point past any link the build folder holds.
    const std::filesystem::path resources = std::filesystem::canonical(std::filesystem::path(project) / "Resources");
    std::filesystem::create_directories(root / "Resources" / "Scripts");
    // These filesystem calls throw on failure, so calling this twice on one root throws because
    // the links already exist.
    for (const auto& entry : std::filesystem::directory_iterator(resources))
        if (entry.path().filename() != "Scripts")
            std::filesystem::create_directory_symlink(entry.path(), root / "Resources" / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(resources / "Scripts"))
        std::filesystem::create_symlink(entry.path(), root / "Resources" / "Scripts" / entry.path().filename());
    return resources;
}
