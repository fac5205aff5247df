/*
 * Opens the diagnostic error file on construction and closes it on destruction.
 */
#include "Renderer_ErrorLog.h"

#include "Renderer_Diagnostics.h"

namespace Renderer {

ErrorLog::ErrorLog()
    : file_(OpenDiagnosticFile("OpenGLErrors.txt"))
{
}

ErrorLog::~ErrorLog()
{
    if (file_)
        std::fclose(file_);
}

} // namespace Renderer
