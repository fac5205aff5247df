#pragma once

namespace Script {

/// Tells the user that a script file could not be loaded: the "Script Error"
/// message box (error icon, OK button) with the interpreter's message, then
/// the request to quit, so the main loop ends after the current frame, with
/// exit code 1 unless an earlier failure set another non-zero code.
void ReportScriptLoadError(const char* message);

} // namespace Script
