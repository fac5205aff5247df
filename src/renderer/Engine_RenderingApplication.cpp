#include "Engine_RenderingApplication.h"

#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "PAL_MessagePump.h"
#include "PAL_Sleep.h"
#include "Renderer_Adapter.h"
#include "Renderer_IRenderer.h"
#include "Renderer_PixelFormat.h"
#include "Renderer_RendererSettings.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// A sleep can end up to about a millisecond late on a busy machine, so a
// locked frame sleeps until this long (milliseconds) before its end, then in
// short slices: the frame ends on time without spinning. No sleep is longer
// than LongestSleep, so that a frame locked to a slow rate (a script's 0.01
// frames a second is a frame of 100 s) still sees the window closed.
constexpr double WakeMargin = 1.0;
constexpr double FinalSlice = 0.1;
constexpr double LongestSleep = 50.0;

RenderingApplication* instance = nullptr;
RenderingApplication::FontCache* fontCache = nullptr;

// The renderer's settings: the display's current mode, then the
// application's choices and the window.
Renderer::RendererSettings MakeRendererSettings(const ApplicationSettings& settings, PAL::Window* window)
{
    Renderer::RendererSettings result(settings.width, settings.height);
    result.refreshRate = settings.refreshRate;
    result.samples = settings.rendererOption;
    result.fullScreen = settings.fullScreen;
    result.verticalSync = settings.verticalSync;
    result.window = window;
    return result;
}

} // namespace

int RenderingApplication::PrepareWindowFormat(const ApplicationSettings& settings)
{
    const Core::ObjectPtr adapter = Renderer::GetAdapter();
    if (adapter) {
        const Renderer::RendererSettings rendererSettings = MakeRendererSettings(settings, nullptr);
        adapter.GetAs<Renderer::Adapter>()->GetPixelFormat(Renderer::MakePixelFormatRequest(rendererSettings));
    }
    return settings.width;
}

RenderingApplication::RenderingApplication(const ApplicationSettings& settings)
    : window_(PrepareWindowFormat(settings), settings.height)
{
    instance = this;
    fontCache = &fontCache_;
    if (settings.fullScreen) {
        window_.SetBorder(false);
        window_.SetPosition(0, 0);
        window_.SetClientSize(settings.width, settings.height);
        window_.SetTopMost(true);
    }
    window_.SetResizable(false);
    window_.SetMaximizeBox(false);
    window_.SetVisible(true);
    window_.SetCloseCallback(OnWindowClose);
    window_.SetSizingCallback(OnWindowSizing);
    mouse_ = Input::CreateMouse();
    mouse_.GetAs<Input::Mouse>()->SetWindow(window_.GetHandle());
    keyboard_ = Input::CreateKeyboard();
    renderer_ = Renderer::CreateRenderer(MakeRendererSettings(settings, &window_));
}

RenderingApplication::~RenderingApplication()
{
    // Nothing may reach a destroyed application or its font cache.
    if (instance == this)
        instance = nullptr;
    if (fontCache == &fontCache_)
        fontCache = nullptr;
    fontCache_.clear();
    resourceFolder_.clear();
    renderer_.Reset();
    keyboard_.Reset();
    mouse_.Reset();
}

void RenderingApplication::BeginFrame()
{
    frameStopwatch_.Start();
}

void RenderingApplication::EndFrame()
{
    renderer_.GetAs<Renderer::IRenderer>()->Present();
    if (frameRateLocked_) {
        // A request to quit ends the wait: the frame's length is what the
        // game asked for, but never a reason the window cannot be closed.
        while (frameStopwatch_.GetElapsed() < frameTime_ && !PAL::IsQuitPending())
            Idle();
    }
    currentFrameRate_ = 1000.0 / frameStopwatch_.GetElapsed();
    frameStopwatch_.Clear();
}

void RenderingApplication::Idle()
{
    const double remaining = frameTime_ - frameStopwatch_.GetElapsed();
    PAL::Sleep(remaining > WakeMargin ? std::min(remaining - WakeMargin, LongestSleep)
                                      : std::min(remaining, FinalSlice));
}

RenderingApplication* RenderingApplication::GetInstance()
{
    return instance;
}

RenderingApplication::FontCache* RenderingApplication::GetFontCache()
{
    return fontCache;
}

Renderer::IRenderer* RenderingApplication::GetRenderer() const
{
    return renderer_.GetAs<Renderer::IRenderer>();
}

Input::Mouse* RenderingApplication::GetMouse() const
{
    return mouse_.GetAs<Input::Mouse>();
}

Input::Keyboard* RenderingApplication::GetKeyboard() const
{
    return keyboard_.GetAs<Input::Keyboard>();
}

bool RenderingApplication::SetDesiredFrameRate(double rate)
{
    // A rate of 0 or below has no frame time. Any positive rate is taken,
    // however slow: a locked frame lasts what it asks (for a rate so small
    // that 1000 / rate overflows, for ever) unless the game is told to quit.
    if (!(rate > 0.0))
        return false;
    desiredFrameRate_ = rate;
    frameTime_ = 1000.0 / rate;
    return true;
}

void RenderingApplication::SetVSync(bool enabled)
{
    GetRenderer()->SetVSync(enabled);
}

bool RenderingApplication::IsVSync() const
{
    return GetRenderer()->IsVSync();
}

void RenderingApplication::SetFullScreen(bool fullScreen)
{
    if (GetRenderer()->GetSettings().fullScreen != fullScreen)
        GetRenderer()->ToggleFullScreen();
}

bool RenderingApplication::IsFullScreen() const
{
    return GetRenderer()->GetSettings().fullScreen;
}

void RenderingApplication::ToggleFullScreen()
{
    GetRenderer()->ToggleFullScreen();
}

void RenderingApplication::OnWindowClose(PAL::Window*, bool*)
{
    Application::Exit();
}

void RenderingApplication::OnWindowSizing(PAL::Window* window, int clientWidth, int clientHeight)
{
    RenderingApplication* application = instance;
    if (application == nullptr || window != &application->window_ || !application->renderer_)
        return;
    // The pixels of a high-density display may outnumber the window's units.
    int width = clientWidth, height = clientHeight;
    if (SDL_Window* handle = window->GetHandle())
        SDL_GL_GetDrawableSize(handle, &width, &height);
    application->GetRenderer()->WindowResized(width, height);
}

} // namespace Engine
