#pragma once
#include <cstdio>

namespace Renderer {

/// The renderer's error log, "OpenGLErrors.txt" in the executable's
/// directory: created (empty) with the renderer when diagnostics are on and
/// closed with it. Nothing is written to it.
class ErrorLog {
public:
    /// Opens the file when diagnostics are on.
    ErrorLog();
    /// Closes the file when it is open.
    ~ErrorLog();

    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    /// True while the file is open.
    bool IsOpen() const { return file_ != nullptr; }

private:
    FILE* file_ = nullptr;
};

} // namespace Renderer
