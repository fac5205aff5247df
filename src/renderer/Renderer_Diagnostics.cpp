/*
 * Opens diagnostic files next to the executable, but only while the global switch is on.
 */
#include "Renderer_Diagnostics.h"

#include "PAL_ExecutablePath.h"
#include "PAL_FileSystem.h"

#include <string>

namespace Renderer {

bool WriteDiagnostics = false;

FILE* OpenDiagnosticFile(const char* name)
{
    if (!WriteDiagnostics)
        return nullptr;
    const std::string path = std::string(PAL::GetExecutableDirectory()) + "/" + name;
    // Mode "w" truncates an existing file.
    return PAL::OpenFile(path.c_str(), "w");
}

} // namespace Renderer
