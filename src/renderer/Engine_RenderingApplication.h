#pragma once
#include "Core_ObjectPtr.h"
#include "Core_Stopwatch.h"
#include "Core_String.h"
#include "Engine_Application.h"
#include "Engine_ApplicationSettings.h"
#include "Engine_RenderingWindow.h"
#include "Renderer_AdapterHolder.h"

#include <map>

namespace Input {
class Mouse;
class Keyboard;
} // namespace Input

namespace Renderer { class IRenderer; }

namespace Engine {

/// The application of a windowed OpenGL program: it owns the display
/// adapter, the window, mouse, keyboard, renderer and the bitmap-font
/// cache, measures every frame from BeginFrame to the end of EndFrame and
/// can lock the frame rate. Frame rate, vertical sync and full screen are
/// the script-visible settings of the game built on it.
class RenderingApplication : public Application {
public:
    /// Font name to counted reference of the loaded bitmap font.
    using FontCache = std::map<Core::String, Core::ObjectPtr>;

    /// Builds, in this order: the adapter (which chooses the window's pixel
    /// format before the window exists), the window (centred; borderless at
    /// (0, 0) and top-most for full screen; not resizable, shown, closing it
    /// asks to quit, a change of its size reaches the renderer), the mouse (bound to the window), the keyboard and the
    /// renderer. Records this object as the rendering-application
    /// singleton. Desired 1000 frames per second, current 0, lock off.
    explicit RenderingApplication(const ApplicationSettings& settings);
    /// Empties the font cache, releases the renderer, keyboard and mouse,
    /// destroys the window, then lets go of the adapter.
    ~RenderingApplication() override;

    /// Starts measuring the frame.
    void BeginFrame() override;
    /// Presents the frame; with the lock on, waits until the frame has
    /// lasted the frame time or the program is told to quit (the window
    /// closed, a termination signal); then measures the frame rate.
    void EndFrame() override;
    /// Gives the processor away while the locked frame waits: sleeps until a
    /// millisecond before the frame time is up, in sleeps of at most 50 ms,
    /// then in slices of a tenth of a millisecond (a yield when nothing is
    /// left).
    virtual void Idle();

    /// The rendering-application singleton: the last one constructed, null
    /// once it is destroyed.
    static RenderingApplication* GetInstance();
    /// The process-wide bitmap-font cache (of the last application
    /// constructed), null once that application is destroyed.
    static FontCache* GetFontCache();

    /// The window (for its title and icon).
    RenderingWindow& GetWindow() { return window_; }
    /// The held objects; no reference taken.
    Renderer::IRenderer* GetRenderer() const;
    Input::Mouse* GetMouse() const;
    Input::Keyboard* GetKeyboard() const;

    /// Sets the frame rate the lock holds to (taking effect at the next
    /// EndFrame): any positive rate, however slow. A rate of 0 or below, or
    /// not a number, is refused: false, nothing changed.
    bool SetDesiredFrameRate(double rate);
    double GetDesiredFrameRate() const { return desiredFrameRate_; }
    /// The rate measured at the end of the last frame.
    double GetCurrentFrameRate() const { return currentFrameRate_; }
    /// Frame-rate lock on or off.
    void LockFrameRate(bool locked) { frameRateLocked_ = locked; }
    bool IsFrameRateLocked() const { return frameRateLocked_; }

    /// Vertical sync, through the renderer.
    void SetVSync(bool enabled);
    bool IsVSync() const;
    /// Switches to full screen or back only when that is not the state now.
    void SetFullScreen(bool fullScreen);
    /// Whether the renderer runs full screen.
    bool IsFullScreen() const;
    /// Switches between window and full screen.
    void ToggleFullScreen();

    /// The folder sprite animations read back from a saved game take their
    /// images from.
    void SetResourceFolder(const Core::String& folder) { resourceFolder_ = folder; }
    const Core::String& GetResourceFolder() const { return resourceFolder_; }

    /// The window's close callback: asks the main loop to end.
    static void OnWindowClose(PAL::Window* window, bool* cancel);
    /// The window's sizing callback: tells the renderer the window's new
    /// size in pixels.
    static void OnWindowSizing(PAL::Window* window, int clientWidth, int clientHeight);

private:
    // Chooses the window's pixel format through the adapter, before the
    // window exists; returns the width for the window's construction.
    static int PrepareWindowFormat(const ApplicationSettings& settings);

    Renderer::AdapterHolder adapter_;
    Core::Stopwatch frameStopwatch_;
    RenderingWindow window_;
    FontCache fontCache_;
    Core::ObjectPtr mouse_;
    Core::ObjectPtr keyboard_;
    Core::ObjectPtr renderer_;
    Core::String resourceFolder_;
    double frameTime_ = 1.0;
    double desiredFrameRate_ = 1000.0;
    double currentFrameRate_ = 0.0;
    bool frameRateLocked_ = false;
};

} // namespace Engine
