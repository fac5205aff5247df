#pragma once
#include "Renderer_PixelFormat.h"

struct SDL_Window;

namespace Renderer {

/// A throw-away OpenGL context on a hidden 100 x 100 window, made current
/// while it lives: the adapter probes the driver through it and tries
/// pixel formats with it. Whatever context was current before is current
/// again afterwards.
class DummyRenderContext {
public:
    /// Sets SDL's GL attributes for the format, creates the window and the
    /// context, makes it current and loads the extension entry points.
    /// When checked, a failing call ends the process through the failure
    /// reporter; otherwise the dummy is just not valid.
    DummyRenderContext(const PixelFormat& format, bool checked);
    /// Unbinds and deletes the context, destroys the window.
    ~DummyRenderContext();

    DummyRenderContext(const DummyRenderContext&) = delete;
    DummyRenderContext& operator=(const DummyRenderContext&) = delete;

    /// True when the window and a current context exist.
    bool IsValid() const { return valid_; }

private:
    bool Create(bool checked);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    SDL_Window* previousWindow_ = nullptr;
    void* previousContext_ = nullptr;
    bool valid_ = false;
};

} // namespace Renderer
