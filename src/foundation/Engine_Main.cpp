#include "Engine_Main.h"

#include "Core_Startup.h"
#include "Engine_Application.h"
#include "Math_BoundingBox.h"
#include "PAL_DisplayWatch.h"
#include "PAL_MessagePump.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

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

// With ZORVEL_REPORT_FIRST_FRAME set (start-up benchmarks set it), the
// monotonic time in milliseconds at which the first frame was presented goes
// to standard output, and the program then quits as if asked to.
bool ReportsFirstFrame()
{
    const char* value = std::getenv("ZORVEL_REPORT_FIRST_FRAME");
    return value != nullptr && *value != '\0';
}

void ReportFirstFrame()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("first frame presented at %.3f ms\n",
                static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6);
    std::fflush(stdout);
    Engine::Application::Exit();
}

// Runs passes until the pump meets the quit message; messages already queued
// are dispatched before the first pass and between passes.
void RunFrames(Engine::Application& application)
{
    bool report = ReportsFirstFrame();
    while (PAL::PumpMessages()) {
        application.BeginFrame();
        application.Frame();
        application.EndFrame();
        if (report) {
            ReportFirstFrame();
            report = false;
        }
    }
}

// The running application, told when the display is lost.
Engine::Application* running = nullptr;

void OnDisplayLost()
{
    if (running != nullptr)
        running->OnDisplayLost();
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
            running = application;
            const PAL::DisplayLostHandler previous = PAL::SetDisplayLostHandler(&OnDisplayLost);
            RunFrames(*application);
            application->Shutdown();
            PAL::SetDisplayLostHandler(previous);
            running = nullptr;
            ran = true;
        }
    }
    return ran ? Engine::Application::ExitCode() : 1;
}
