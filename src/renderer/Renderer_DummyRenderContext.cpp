#include "Renderer_DummyRenderContext.h"

#include "PAL_FailureReporter.h"
#include "PAL_Window.h"
#include "Renderer_GLFunctions.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace Renderer {

namespace {

constexpr int DummySize = 100;
constexpr const char* ConstructorName = "Renderer::DummyRenderContext::DummyRenderContext";

// Runs the failure check of a platform call when asked to.
bool Checked(bool checked, bool failed)
{
    if (checked)
        PAL::CheckWin32Failure(failed);
    return !failed;
}

// The window system's extensions of the window's display (the X display and
// its default screen, where SDL puts its windows); null on another window
// system.
const char* WindowSystemExtensions(SDL_Window* window)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        return QueryDisplayExtensionsString(info.info.x11.display, DefaultScreen(info.info.x11.display));
#endif
    (void)window;
    return nullptr;
}

} // namespace

DummyRenderContext::DummyRenderContext(const PixelFormat& format, bool checked)
{
    PAL::StartVideo();
    SetGLAttributes(format);
    valid_ = Create(checked);
    if (valid_)
        LoadGLExtensionEntryPoints();
}

bool DummyRenderContext::Create(bool checked)
{
    PAL::ReportCallSite("SDL_CreateWindow", ConstructorName, __LINE__, __FILE__);
    window_ = SDL_CreateWindow("", 0, 0, DummySize, DummySize, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    return Checked(checked, window_ == nullptr);
}

DummyRenderContext::~DummyRenderContext()
{
    if (window_)
        SDL_DestroyWindow(window_);
}

const char* DummyRenderContext::GetWindowSystemExtensions() const
{
    return valid_ ? WindowSystemExtensions(window_) : nullptr;
}

} // namespace Renderer
