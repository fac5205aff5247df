#include "Engine_Main.h"

#include "Core_Startup.h"
#include "Engine_Application.h"
#include "Math_BoundingBox.h"
#include "PAL_MessagePump.h"

namespace {

// The process-wide bounding-box scratch list, alive from after the core's
// start-up until the application is gone, however the function is left.
class BoxScratchList {
public:
    BoxScratchList() { Math::BoundingBox::CreateScratch(); }
    ~BoxScratchList() { Math::BoundingBox::DestroyScratch(); }
    BoxScratchList(const BoxScratchList&) = delete;
    BoxScratchList& operator=(const BoxScratchList&) = delete;
};

// Runs passes until the pump meets the quit message; messages already queued
// are dispatched before the first pass and between passes.
void RunFrames(Engine::Application& application)
{
    while (PAL::PumpMessages()) {
        application.BeginFrame();
        application.Frame();
        application.EndFrame();
    }
}

} // namespace

int EngineMain(const char* commandLine)
{
    Core::StartupGuard startup;
    BoxScratchList scratch;
    PAL::QuitOnTerminationSignals();
    bool ran = false;
    {
        Core::ObjectPtr holder;
        CreateApplication(holder, commandLine);
        Engine::Application* application = holder.GetAs<Engine::Application>();
        if (application) {
            RunFrames(*application);
            application->Shutdown();
            ran = true;
        }
    }
    return ran ? Engine::Application::ExitCode() : 1;
}
