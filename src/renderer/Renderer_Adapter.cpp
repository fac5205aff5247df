/*
 * Probes the OpenGL driver once through a hidden probe context. The probe learns the window
 * system's extensions and swap-control and multisample support, and seeds the known pixel formats
 * with the probe's own. A pixel-format request is answered from that list when a listed format has
 * the same buffers; otherwise a new probe context is tried with the format. Either way SDL's GL
 * attributes are left set for the chosen format, or for the last one that worked. Full-screen
 * switching uses SDL's display-mode and fullscreen calls, and displayChanged_ records whether the
 * adapter holds the display changed.
 */
#include "Renderer_Adapter.h"

#include "Renderer_DummyRenderContext.h"
#include "Renderer_OpenGLExtensions.h"

#include <SDL.h>
#include <algorithm>

namespace Renderer {

namespace {

// Set at the end of the constructor; GetAdapter wraps it.
Adapter* processAdapter = nullptr;

// The probe's format: the display's colour depth, 24 depth and 8 stencil
// bits, double-buffered.
PixelFormat ProbeFormat()
{
    PixelFormat format;
    // The colour depth follows the display's current mode.
    format.colorBits = DisplayModes::GetCurrentDisplayMode().bitsPerPixel;
    format.depthBits = 24;
    format.stencilBits = 8;
    return format;
}

// True when the window is full screen and its display shows the mode's size.
bool ShowsMode(SDL_Window* window, const DisplayMode& mode)
{
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0)
        return false;
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode current{};
    // A negative display index or a failed mode query counts as not showing the mode.
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &current) != 0)
        return false;
    // Only the size is compared; the refresh rate is not.
    return current.w == mode.width && current.h == mode.height;
}

} // namespace

Adapter::Adapter()
{
    // Stored as the applied format, so a later failed try falls back to the probe's attributes.
    appliedFormat_ = ProbeFormat();
    {
        // The braces limit the probe context's life to the probing, so it is gone before the
        // adapter is published.
        DummyRenderContext dummy(appliedFormat_, true);
        swapControlSupported_ = false;
        displayChanged_ = false;
        multisampleSupported_ = false;
        FillWGLExtensions(dummy.GetWindowSystemExtensions());
        // The swap interval, 0 included, can be set through either of these
        // (the third kind of swap control cannot turn it off).
        swapControlSupported_
            = HasWGLExtension("GLX_EXT_swap_control") || HasWGLExtension("GLX_MESA_swap_control");
        // This must be known before FillPixelFormats, because ListFormat records sample counts
        // only when multisampling is supported.
        multisampleSupported_ = HasWGLExtension("GLX_ARB_multisample");
        FillPixelFormats();
    }
    processAdapter = this;
}

Adapter::~Adapter()
{
    // An adapter that is no longer the published one leaves the pointer alone.
    if (processAdapter == this)
        processAdapter = nullptr;
}

bool Adapter::HasWGLExtension(const char* name) const
{
    return ListHasExtension(wglExtensions_, name);
}

void Adapter::FillWGLExtensions(const char* extensions)
{
    FillExtensionList(extensions, wglExtensions_);
}

void Adapter::FillPixelFormats()
{
    // As the first entry, the probe's format gets index 1.
    ListFormat(GetRequestedGLFormat(appliedFormat_));
}

int32_t Adapter::ListFormat(const PixelFormat& format)
{
    for (const PixelFormat& listed : pixelFormats_) {
        // A format with the same buffers as one already listed is not added again; its existing
        // index is returned.
        if (listed.HasSameBuffers(format))
            return listed.index;
    }
    PixelFormat entry = format;
    // Indices start at 1, so 0 is free to mean failure: the first format gets 1, the second 2.
    entry.index = static_cast<int32_t>(pixelFormats_.size()) + 1;
    pixelFormats_.push_back(entry);
    // Sample counts stay unique and sorted ascending.
    if (multisampleSupported_
        && std::find(sampleCounts_.begin(), sampleCounts_.end(), entry.samples) == sampleCounts_.end()) {
        sampleCounts_.push_back(entry.samples);
        std::sort(sampleCounts_.begin(), sampleCounts_.end());
    }
    return entry.index;
}

int32_t Adapter::GetPixelFormat(const PixelFormat& request)
{
    // lastChoice_ starts at -1, so the first request always probes. A repeated request, even one
    // whose answer was 0, only re-applies the attributes and returns the cached answer.
    if (lastChoice_ >= 0 && request.HasSameBuffers(lastRequest_)) {
        SetGLAttributes(appliedFormat_);
        return lastChoice_;
    }
    lastRequest_ = request;
    lastChoice_ = multisampleSupported_ ? GetExtendedPixelFormat(request) : GetNormalPixelFormat(request);
    return lastChoice_;
}

int32_t Adapter::GetNormalPixelFormat(const PixelFormat& request)
{
    PixelFormat format = request;
    // Without multisample support the request's sampling is dropped before it is tried.
    format.samples = 0;
    format.multisampling = false;
    return TryPixelFormat(format);
}

int32_t Adapter::GetExtendedPixelFormat(const PixelFormat& request)
{
    return TryPixelFormat(request);
}

int32_t Adapter::TryPixelFormat(const PixelFormat& format)
{
    // A format a window was already made with needs no probe window.
    const PixelFormat requested = GetRequestedGLFormat(format);
    // Compares the form GetRequestedGLFormat gives, which is also the form stored by ListFormat.
    for (const PixelFormat& listed : pixelFormats_) {
        if (listed.HasSameBuffers(requested)) {
            SetGLAttributes(format);
            appliedFormat_ = format;
            return listed.index;
        }
    }
    // A temporary probe context is built for the format and dropped at once; only its validity is
    // used.
    if (!DummyRenderContext(format, false).IsValid()) {
        // Windows created later keep the last format that worked.
        SetGLAttributes(appliedFormat_);
        return 0;
    }
    appliedFormat_ = format;
    return ListFormat(requested);
}

bool Adapter::TestFullScreenMode() const
{
    return displayModes_.IsOffered(displayModes_.FindBestMode(fullScreenMode_));
}

bool Adapter::ChangeDisplayMode(const DisplayMode& mode, SDL_Window* window)
{
    // A null window or a best match the display does not offer fails before any SDL call.
    const DisplayMode best = displayModes_.FindBestMode(mode);
    if (!window || !displayModes_.IsOffered(best))
        return false;
    SDL_DisplayMode wanted{};
    wanted.w = best.width;
    wanted.h = best.height;
    wanted.refresh_rate = best.refreshRate;
    if (SDL_SetWindowDisplayMode(window, &wanted) != 0)
        return false;
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
        return false;
    // SDL settles on another mode rather than fail: only the mode asked for
    // counts as a switch.
    if (ShowsMode(window, best))
        return true;
    // Returns to windowed mode when SDL settled on a different mode.
    SDL_SetWindowFullscreen(window, 0);
    return false;
}

bool Adapter::SetFullScreen(bool on, SDL_Window* window)
{
    // A request that matches the current state makes no SDL call: turning it on while already
    // changed just returns true.
    if (on && !displayChanged_) {
        if (ChangeDisplayMode(fullScreenMode_, window))
            displayChanged_ = true;
    } else if (!on && displayChanged_) {
        if (window && SDL_SetWindowFullscreen(window, 0) == 0)
            displayChanged_ = false;
    }
    return displayChanged_ == on;
}

Core::ObjectPtr CreateAdapter()
{
    return Core::ObjectPtr(CORE_NEW Adapter());
}

Core::ObjectPtr GetAdapter()
{
    // Empty when no adapter is published.
    return Core::ObjectPtr(processAdapter);
}

} // namespace Renderer
