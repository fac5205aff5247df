#pragma once
#include <cstdio>

namespace Renderer {

/// The switch for the renderer's diagnostic text files ("DisplayModes.txt",
/// "OpenGL Information.txt", "OpenGLErrors.txt" in the executable's
/// directory). Off; nothing in the program turns it on.
extern bool WriteDiagnostics;

/// Opens the named diagnostic file in the executable's directory for
/// writing, replacing an earlier one. Null when diagnostics are off or the
/// file cannot be created: the file is then skipped silently.
FILE* OpenDiagnosticFile(const char* name);

} // namespace Renderer
