/*
 * Records the site of the platform call about to be made and, when that call reports failure,
 * turns errno or SDL's error text into a message box and ends the process at once. ReportCallSite
 * has to come right before the call and CheckWin32Failure right after it: the site is one
 * process-wide record, and ReportCallSite clears both error sources, so an older error cannot be
 * blamed on the new call. FormatFailureText builds the shown text and FailureExitCode picks the
 * exit code.
 */
#include "PAL_FailureReporter.h"

#include "Core_String.h"
#include "PAL_MessageBox.h"

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace PAL {

namespace {

// The last call site; process-wide, like the platform's last error.
struct CallSite {
    std::string function;
    std::string enclosingFunction;
    std::string sourceFile;
    int line = 0;
};

CallSite& LastCallSite()
{
    static CallSite site;
    return site;
}

constexpr size_t MaxFailureText = 511;

} // namespace

void ReportCallSite(const char* function, const char* enclosingFunction, int line, const char* sourceFile)
{
    CallSite& site = LastCallSite();
    site.function = function ? function : "";
    site.enclosingFunction = enclosingFunction ? enclosingFunction : "";
    site.sourceFile = sourceFile ? sourceFile : "";
    site.line = line + 1;
    errno = 0;
    SDL_ClearError();
}

void CheckWin32Failure(bool failed)
{
    if (!failed)
        return;
    const int code = errno;
    const char* sdlText = SDL_GetError();
    const bool sdlReported = sdlText && *sdlText;
    if (code == 0 && !sdlReported)
        return;
    // SDL's text wins when both are set, but the number shown and used for the exit code is still
    // errno, which is 0 when only SDL reported.
    const std::string systemText = sdlReported ? std::string(sdlText) : std::string(std::strerror(code));
    const CallSite& site = LastCallSite();
    const std::string text = FormatFailureText(site.function.c_str(), code, systemText.c_str(),
                                               site.enclosingFunction.c_str(), site.sourceFile.c_str(), site.line);
    ShowMessageBox(Core::String("Error"), Core::String(text.c_str()), MessageBoxIcon::Error, MessageBoxButton::OK);
    std::fflush(nullptr);
    // _exit skips atexit handlers and destructors, so the fflush just before it is what gets
    // buffered output written.
    _exit(FailureExitCode(code));
}

std::string FormatFailureText(const char* function, int errorCode, const char* systemText,
                              const char* enclosingFunction, const char* sourceFile, int line)
{
    char buffer[MaxFailureText + 1];
    // snprintf cuts the text to fit the buffer, keeping the terminator, so long names lose the end
    // of the message.
    std::snprintf(buffer, sizeof buffer,
                  "The \"%s\" function failed with error %d: %s\nEnclosing Function: %s\nFile: %s\nLine: %d",
                  function, errorCode, systemText, enclosingFunction, sourceFile, line);
    return buffer;
}

int FailureExitCode(int errorCode)
{
    // Example: errno 2 exits with 2; 0, a negative code or 300 exits with 1.
    return (errorCode >= 1 && errorCode <= 255) ? errorCode : 1;
}

} // namespace PAL
