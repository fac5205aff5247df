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
