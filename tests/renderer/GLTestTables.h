#pragma once
#include "Renderer_GLFunctions.h"

// Tables of the real OpenGL functions with a few entries changed, for tests
// that run on a real context. Each installs itself while it lives and puts
// the real table back afterwards.

/// Counts the clears and buffer swaps while passing every call on.
class CountingGLTable {
public:
    CountingGLTable();
    ~CountingGLTable();
    CountingGLTable(const CountingGLTable&) = delete;
    CountingGLTable& operator=(const CountingGLTable&) = delete;

    static int Clears();
    static int Swaps();
};

/// A driver with fewer capabilities than the real one: without the named
/// OpenGL extension (taken out of the extension string) and with the
/// largest texture side capped. Install it before the renderer is created,
/// which reads the extension list once.
class LimitedGLTable {
public:
    /// removedExtension may be null; maxTextureSize 0 keeps the driver's.
    LimitedGLTable(const char* removedExtension, int maxTextureSize);
    ~LimitedGLTable();
    LimitedGLTable(const LimitedGLTable&) = delete;
    LimitedGLTable& operator=(const LimitedGLTable&) = delete;
};
