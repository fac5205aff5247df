#include "Renderer_DummyRenderContext.h"

#include "PAL_FailureReporter.h"
#include "PAL_Window.h"
#include "Renderer_GLFunctions.h"

#include <SDL.h>

namespace Renderer {

namespace {

constexpr int DummySize = 100;
constexpr const char* ConstructorName = "Renderer::DummyRenderContext::DummyRenderContext";
constexpr const char* DestructorName = "Renderer::DummyRenderContext::~DummyRenderContext";

// Runs the failure check of a platform call when asked to.
bool Checked(bool checked, bool failed)
{
    if (checked)
        PAL::CheckWin32Failure(failed);
    return !failed;
}

} // namespace

DummyRenderContext::DummyRenderContext(const PixelFormat& format, bool checked)
{
    PAL::StartVideo();
    previousWindow_ = SDL_GL_GetCurrentWindow();
    previousContext_ = SDL_GL_GetCurrentContext();
    SetGLAttributes(format);
    valid_ = Create(checked);
    if (valid_)
        LoadGLExtensionEntryPoints();
}

bool DummyRenderContext::Create(bool checked)
{
    PAL::ReportCallSite("SDL_CreateWindow", ConstructorName, __LINE__, __FILE__);
    window_ = SDL_CreateWindow("", 0, 0, DummySize, DummySize, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    if (!Checked(checked, window_ == nullptr))
        return false;
    PAL::ReportCallSite("SDL_GL_CreateContext", ConstructorName, __LINE__, __FILE__);
    context_ = SDL_GL_CreateContext(window_);
    if (!Checked(checked, context_ == nullptr))
        return false;
    PAL::ReportCallSite("SDL_GL_MakeCurrent", ConstructorName, __LINE__, __FILE__);
    return Checked(checked, SDL_GL_MakeCurrent(window_, context_) != 0);
}

DummyRenderContext::~DummyRenderContext()
{
    if (context_) {
        PAL::ReportCallSite("SDL_GL_MakeCurrent", DestructorName, __LINE__, __FILE__);
        PAL::CheckWin32Failure(SDL_GL_MakeCurrent(window_, nullptr) != 0);
        SDL_GL_DeleteContext(context_);
    }
    if (window_)
        SDL_DestroyWindow(window_);
    if (previousWindow_ && previousContext_) {
        SDL_GL_MakeCurrent(previousWindow_, previousContext_);
        LoadGLExtensionEntryPoints();
    }
}

} // namespace Renderer
