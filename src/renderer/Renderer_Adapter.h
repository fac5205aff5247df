#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Renderer_DisplayMode.h"
#include "Renderer_DisplayModes.h"
#include "Renderer_PixelFormat.h"

#include <cstdint>
#include <vector>

struct SDL_Window;

namespace Renderer {

/// What the graphics driver and the display offer, learnt once through a
/// hidden probe window: the window system's extensions, swap-control and
/// multisample support, the pixel formats and the display modes. It
/// chooses the pixel format of the rendering window (by setting SDL's GL
/// attributes before that window is created) and switches the display in
/// and out of the full-screen mode. One adapter serves the process.
class Adapter : public Core::Object {
public:
    /// Enumerates the display modes, then probes the driver through a
    /// hidden window (no OpenGL context is made for it). A failing probe
    /// ends the process through the failure reporter.
    Adapter();
    ~Adapter() override;

    /// True when the driver can set the swap interval.
    bool IsSwapControlSupported() const { return swapControlSupported_; }
    /// True when the window system lists "GLX_ARB_multisample".
    bool IsMultisampleSupported() const { return multisampleSupported_; }
    /// True while the adapter holds the display in the full-screen mode.
    bool IsDisplayChanged() const { return displayChanged_; }

    /// The window system's extensions, as listed by the driver.
    const std::vector<Core::String>& GetWGLExtensions() const { return wglExtensions_; }
    /// Linear search of the window system's extensions for an exact name.
    bool HasWGLExtension(const char* name) const;

    /// The formats known to work (as asked of SDL: a window made with one has
    /// at least its buffers), the probe's own first.
    const std::vector<PixelFormat>& GetPixelFormats() const { return pixelFormats_; }
    /// The distinct sample counts of those formats, ascending (only with
    /// multisampling).
    const std::vector<int32_t>& GetSampleCounts() const { return sampleCounts_; }

    /// Chooses the format for a request and leaves SDL's GL attributes set
    /// for it, so that the window created next gets it: a request for
    /// buffers not granted before is tried on a hidden probe window
    /// (multisampled only when the driver supports multisampling). Returns the format's index in the list (appended when
    /// new), or 0 when the driver cannot give it; the attributes then stay
    /// those of the last format that worked. A repeated request reuses the
    /// last answer.
    int32_t GetPixelFormat(const PixelFormat& request);

    /// The display's modes.
    const DisplayModes& GetDisplayModes() const { return displayModes_; }
    /// Replaces the list of modes the display offers (for a display whose
    /// modes are known otherwise).
    void SetDisplayModes(const DisplayModes& modes) { displayModes_ = modes; }

    /// Stores the mode wanted for full screen.
    void SetFullScreenMode(const DisplayMode& mode) { fullScreenMode_ = mode; }
    /// The mode wanted for full screen (100 x 100, 16 bits, 60 Hz at first).
    const DisplayMode& GetFullScreenMode() const { return fullScreenMode_; }
    /// True when the best match of the full-screen mode is a mode the
    /// display offers.
    bool TestFullScreenMode() const;
    /// Switches the window to full screen in the best match of the mode;
    /// true only when the display then shows that mode. On failure the
    /// window is left in its window.
    bool ChangeDisplayMode(const DisplayMode& mode, SDL_Window* window);
    /// On: when the display is not yet changed, switches it into the
    /// full-screen mode. Off: when it is changed, returns the window and the
    /// display to the desktop. True when the display is then as asked.
    bool SetFullScreen(bool on, SDL_Window* window);

private:
    void FillWGLExtensions(const char* extensions);
    void FillPixelFormats();
    int32_t GetNormalPixelFormat(const PixelFormat& request);
    int32_t GetExtendedPixelFormat(const PixelFormat& request);
    int32_t TryPixelFormat(const PixelFormat& format);
    int32_t ListFormat(const PixelFormat& format);

    bool swapControlSupported_ = false;
    bool displayChanged_ = false;
    bool multisampleSupported_ = false;
    DisplayModes displayModes_;
    DisplayMode fullScreenMode_;
    std::vector<PixelFormat> pixelFormats_;
    std::vector<int32_t> sampleCounts_;
    std::vector<Core::String> wglExtensions_;
    // The last request, its answer, and the format SDL's attributes are set
    // for (the last one that worked).
    PixelFormat lastRequest_;
    PixelFormat appliedFormat_;
    int32_t lastChoice_ = -1;
};

/// Creates the process-wide adapter (the one GetAdapter returns from then
/// on) and returns a reference to it.
Core::ObjectPtr CreateAdapter();

/// A new reference to the process-wide adapter; empty when there is none.
Core::ObjectPtr GetAdapter();

} // namespace Renderer
