#pragma once
#include "Core_Object.h"
#include "Renderer_OpenGLExtensions.h"

#include <cstdint>

namespace PAL { class Window; }

namespace Renderer {

/// The OpenGL context of the rendering window (an SDL GL context).
class RenderingContext : public Core::Object {
public:
    /// Creates the context on the window; a failing creation ends the
    /// process through the failure reporter.
    explicit RenderingContext(PAL::Window* window);
    /// Makes no context current on its window and deletes the context.
    ~RenderingContext() override;

    /// Makes the context current: with a window, first releases it from its
    /// present window and takes the given one as its window; then makes it
    /// current on its window, loads the extension entry points and fills
    /// its window-system extension list. False when it cannot be made
    /// current.
    bool MakeCurrent(PAL::Window* window);

    /// The window-system extensions seen when the context was made current.
    const OpenGLExtensions& GetExtensions() const { return extensions_; }

    /// The window the context draws into.
    PAL::Window* GetWindow() const { return window_; }

private:
    PAL::Window* window_ = nullptr;
    void* context_ = nullptr;
    OpenGLExtensions extensions_;
};

/// How many OpenGL contexts the engine has created in this process (the
/// rendering contexts; the adapter's probe makes none).
uint64_t GetCreatedContextCount();

} // namespace Renderer
