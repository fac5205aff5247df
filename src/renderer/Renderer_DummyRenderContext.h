#pragma once
#include "Renderer_PixelFormat.h"

struct SDL_Window;

namespace Renderer {

/// The adapter's probe of the graphics driver: a hidden 100 x 100 window
/// created for a pixel format. SDL picks the window's visual from the GL
/// attributes when the window is created and refuses a format the driver
/// cannot give, so the window alone answers whether the format exists, and
/// its display answers with the window system's extensions: no OpenGL
/// context is created, and whatever context is current stays current.
class DummyRenderContext {
public:
    /// Sets SDL's GL attributes for the format, creates the window and
    /// loads the extension entry points. When checked, a failing call ends
    /// the process through the failure reporter; otherwise the dummy is just
    /// not valid.
    DummyRenderContext(const PixelFormat& format, bool checked);
    /// Destroys the window.
    ~DummyRenderContext();

    DummyRenderContext(const DummyRenderContext&) = delete;
    DummyRenderContext& operator=(const DummyRenderContext&) = delete;

    /// True when the window exists: the driver offers the format.
    bool IsValid() const { return valid_; }

    /// The window system's extension string of the window's display, or null
    /// when the window is not valid or the platform offers none.
    const char* GetWindowSystemExtensions() const;

private:
    bool Create(bool checked);

    SDL_Window* window_ = nullptr;
    bool valid_ = false;
};

} // namespace Renderer
