#pragma once
#include <string>

namespace PAL {

/// Records the platform call about to be made (its name, the enclosing
/// function's name, the source line, which is shown plus one, and the source
/// file) and clears errno and SDL's error text, so that CheckWin32Failure sees
/// only what that call reports.
void ReportCallSite(const char* function, const char* enclosingFunction, int line, const char* sourceFile);

/// Ends the process when the recorded call failed and left an error behind
/// (errno or SDL's error text): shows the "Error" box with the failure text,
/// then exits at once with the error code (1 when that is outside 1..255);
/// no destructor or shutdown runs. A failure that left no error is ignored.
void CheckWin32Failure(bool failed);

/// The failure text: the call's name, the error code, the system's text for
/// it, the enclosing function, the source file and the line, cut to at most
/// 511 characters.
std::string FormatFailureText(const char* function, int errorCode, const char* systemText,
                              const char* enclosingFunction, const char* sourceFile, int line);

/// The process exit code after a failure: the error code when it lies in
/// 1..255, else 1, so that a failure never reads as success.
int FailureExitCode(int errorCode);

} // namespace PAL
