#pragma once
// Shared by the benchmarks that read the project's resources.
#include "PAL_ExecutablePath.h"
#include "PAL_Paths.h"

#include <filesystem>
#include <system_error>

namespace Bench {

/// Points resource paths at the nearest folder above the executable that
/// holds "Resources/<folder>" (the build folder links to the project's).
inline void FindResources(const char* folder)
{
    std::error_code error;
    for (std::filesystem::path at = PAL::GetExecutableDirectory(); !at.empty(); at = at.parent_path()) {
        if (std::filesystem::exists(at / "Resources" / folder, error)) {
            PAL::SetResourceRoot(at.string().c_str());
            return;
        }
        if (at == at.parent_path())
            return;
    }
}

} // namespace Bench
