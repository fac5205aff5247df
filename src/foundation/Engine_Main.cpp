#include "Engine_Main.h"

#include "Core_Startup.h"
#include "Engine_Application.h"
#include "PAL_MessagePump.h"

namespace {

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
    return ran ? 0 : 1;
}
