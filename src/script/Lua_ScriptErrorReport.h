#pragma once

namespace Script {

/// Tells the user of a script error that ends the game (a script file that
/// could not be loaded, an error raised where the engine itself reached
/// script code): the "Script Error" message box (error icon, OK button) with
/// the interpreter's message, then the request to quit, so the main loop
/// ends after the current frame, with exit code 1 unless an earlier failure
/// set another non-zero code.
void ReportScriptError(const char* message);

} // namespace Script
