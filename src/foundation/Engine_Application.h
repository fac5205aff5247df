#pragma once
#include "Core_Object.h"

namespace Engine {

/// The process-wide application object that the main loop drives: once per
/// pass BeginFrame, Frame and EndFrame, and Shutdown once when the quit
/// message has arrived. The hooks do nothing here; derived applications
/// override them. The class is abstract: only derived applications exist.
class Application : public Core::Object {
public:
    /// Records this object as the application singleton.
    Application();

    /// Pure, so that the class is abstract; the singleton pointer is left as
    /// it is.
    ~Application() override = 0;

    /// Start of a frame.
    virtual void BeginFrame();

    /// The frame's work.
    virtual void Frame();

    /// End of a frame.
    virtual void EndFrame();

    /// Called once after the last frame, before the application is released.
    virtual void Shutdown();

    /// Called when the connection to the display is lost, just before the
    /// process ends without the last frame's end or Shutdown: closes what
    /// must not be left open. Nothing may draw here.
    virtual void OnDisplayLost();

    /// The application singleton: the last application constructed.
    static Application* GetInstance();

    /// Posts the quit message: the main loop ends after the current pass.
    static void Exit();

    /// Sets the code the program ends with once the main loop has run
    /// (0 unless set); a failure that ends the program sets a non-zero one.
    static void SetExitCode(int code);

    /// The code set by SetExitCode.
    static int ExitCode();
};

} // namespace Engine
