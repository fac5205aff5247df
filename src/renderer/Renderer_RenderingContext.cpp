/*
 * Owns one SDL OpenGL context tied to a window it does not own. MakeCurrent can move the context
 * to another window, and after each successful switch it reloads the GL entry points and the
 * extension list. Every SDL call is preceded by ReportCallSite naming it and followed by
 * CheckWin32Failure on its result. A process-wide counter records how many contexts were created.
 */
#include "Renderer_RenderingContext.h"

#include "PAL_FailureReporter.h"
#include "PAL_Window.h"
#include "Renderer_GLFunctions.h"

#include <SDL.h>

#include <atomic>

namespace Renderer {

namespace {

// The counter only goes up: it counts successful creations and is not lowered on destruction.
std::atomic<uint64_t> createdContexts{0};

SDL_Window* Handle(const PAL::Window* window)
{
    return window ? window->GetHandle() : nullptr;
}

} // namespace

RenderingContext::RenderingContext(PAL::Window* window)
    : window_(window)
{
    PAL::ReportCallSite("SDL_GL_CreateContext", "Renderer::RenderingContext::RenderingContext", __LINE__,
                        __FILE__);
    // Without a window handle no context is created. The null result then also reaches the failure
    // check.
    context_ = Handle(window_) ? SDL_GL_CreateContext(Handle(window_)) : nullptr;
    PAL::CheckWin32Failure(context_ == nullptr);
    // Only a context that was actually created is counted.
    if (context_)
        ++createdContexts;
}

RenderingContext::~RenderingContext()
{
    if (!context_)
        return;
    constexpr const char* name = "Renderer::RenderingContext::~RenderingContext";
    if (Handle(window_)) {
        PAL::ReportCallSite("SDL_GL_MakeCurrent", name, __LINE__, __FILE__);
        // The context is released from the window before it is deleted.
        PAL::CheckWin32Failure(SDL_GL_MakeCurrent(Handle(window_), nullptr) != 0);
    }
    SDL_GL_DeleteContext(context_);
}

bool RenderingContext::MakeCurrent(PAL::Window* window)
{
    constexpr const char* name = "Renderer::RenderingContext::MakeCurrent";
    // A new window first detaches the context from the old one. A null window keeps the current
    // window.
    if (window) {
        if (Handle(window_)) {
            PAL::ReportCallSite("SDL_GL_MakeCurrent", name, __LINE__, __FILE__);
            PAL::CheckWin32Failure(SDL_GL_MakeCurrent(Handle(window_), nullptr) != 0);
        }
        window_ = window;
    }
    // Returns false without a context or a window handle, even after the window was replaced.
    if (!context_ || !Handle(window_))
        return false;
    PAL::ReportCallSite("SDL_GL_MakeCurrent", name, __LINE__, __FILE__);
    const bool failed = SDL_GL_MakeCurrent(Handle(window_), context_) != 0;
    PAL::CheckWin32Failure(failed);
    if (failed)
        return false;
    // Entry points and extensions are loaded only after the switch succeeds, since Fill reads the
    // extension string of the current context.
    LoadGLExtensionEntryPoints();
    extensions_.Fill();
    return true;
}

uint64_t GetCreatedContextCount()
{
    return createdContexts.load();
}

} // namespace Renderer
