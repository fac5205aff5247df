#include "Engine_Application.h"
#include "Engine_Main.h"
#include "Math_BoundingBox.h"
#include "PAL_MessagePump.h"
#include "PAL_Window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the test application saw; printed by the child process at its end.
struct Counts {
    int beginFrames = 0;
    int frames = 0;
    int endFrames = 0;
    int shutdowns = 0;
    int destroyed = 0;
    bool hooksInOrder = true;
    bool scratchWhileRunning = true;
};

Counts counts;

// When the application closes its window or calls Exit; 0 for never.
int closeAtFrame = 0;
int exitAtFrame = 0;
int signalAtFrame = 0;
int signalToRaise = 0;
bool quitInFactory = false;
// The exit code the application sets when it calls Exit.
int exitCodeAtExit = 0;

void OnClose(PAL::Window*, bool*)
{
    Engine::Application::Exit();
}

class TestApplication : public Engine::Application {
public:
    TestApplication() : window_(1280, 720)
    {
        window_.SetResizable(false);
        window_.SetVisible(true);
        window_.SetCloseCallback(OnClose);
    }

    ~TestApplication() override { ++counts.destroyed; }

    void BeginFrame() override
    {
        counts.hooksInOrder &= counts.beginFrames == counts.endFrames;
        ++counts.beginFrames;
    }

    void Frame() override
    {
        ++counts.frames;
        counts.scratchWhileRunning &= Math::BoundingBox::GetScratch() != nullptr;
        counts.hooksInOrder &= counts.frames == counts.beginFrames;
        if (counts.frames == closeAtFrame)
            PushClose();
        if (counts.frames == exitAtFrame) {
            Engine::Application::SetExitCode(exitCodeAtExit);
            Engine::Application::Exit();
        }
        if (counts.frames == signalAtFrame)
            std::raise(signalToRaise);
    }

    void EndFrame() override
    {
        ++counts.endFrames;
        counts.hooksInOrder &= counts.endFrames == counts.frames;
    }

    void Shutdown() override
    {
        ++counts.shutdowns;
        counts.scratchWhileRunning &= Math::BoundingBox::GetScratch() != nullptr;
    }

    const PAL::Window& GetWindow() const { return window_; }

private:
    // The same event the window system sends when the close button is pressed.
    void PushClose()
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(window_.GetHandle());
        SDL_PushEvent(&event);
    }

    PAL::Window window_;
};

// Runs the program's main function as the child process of a death test and
// reports what happened on standard error; the exit code is its result.
void RunProgram()
{
    const int result = EngineMain("");
    const bool scratchFreed = Math::BoundingBox::GetScratch() == nullptr;
    std::fprintf(stderr, "frames=%d ends=%d shutdowns=%d destroyed=%d ordered=%d scratch=%d\n", counts.frames,
                 counts.endFrames, counts.shutdowns, counts.destroyed, counts.hooksInOrder ? 1 : 0,
                 (counts.scratchWhileRunning && scratchFreed) ? 1 : 0);
    std::exit(result);
}

class EngineMainDeathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

} // namespace

// The game's factory, played here by the test application.
void CreateApplication(Core::ObjectPtr& application, const char*)
{
    TestApplication* created = CORE_NEW TestApplication;
    application = created;
    int w = 0, h = 0;
    SDL_GetWindowSize(created->GetWindow().GetHandle(), &w, &h);
    std::fprintf(stderr, "window=%dx%d\n", w, h);
    if (quitInFactory)
        PAL::PostQuit();
}

TEST_F(EngineMainDeathTest, ClosingTheWindowEndsTheLoopWithCodeZero)
{
    closeAtFrame = 3;
    EXPECT_EXIT(RunProgram(), ::testing::ExitedWithCode(0),
                "window=1280x720\nframes=3 ends=3 shutdowns=1 destroyed=1 ordered=1 scratch=1");
}

TEST_F(EngineMainDeathTest, QuitBeforeTheFirstFrameRunsNoFrame)
{
    quitInFactory = true;
    EXPECT_EXIT(RunProgram(), ::testing::ExitedWithCode(0), "frames=0 ends=0 shutdowns=1 destroyed=1 ordered=1 scratch=1");
}

TEST_F(EngineMainDeathTest, ExitFinishesTheCurrentPass)
{
    exitAtFrame = 2;
    EXPECT_EXIT(RunProgram(), ::testing::ExitedWithCode(0), "frames=2 ends=2 shutdowns=1 destroyed=1 ordered=1 scratch=1");
}

// Ctrl+C in the terminal, or a polite kill, ends the program as closing the
// window does: the pass finishes and shutdown runs.
TEST_F(EngineMainDeathTest, TerminationSignalsFinishThePassAndShutDown)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        signalAtFrame = 2;
        signalToRaise = signal;
        EXPECT_EXIT(RunProgram(), ::testing::ExitedWithCode(0),
                    "frames=2 ends=2 shutdowns=1 destroyed=1 ordered=1 scratch=1")
            << strsignal(signal);
    }
}

TEST_F(EngineMainDeathTest, AFailureEndsTheProgramWithItsExitCode)
{
    exitAtFrame = 1;
    exitCodeAtExit = 3;
    EXPECT_EXIT(RunProgram(), ::testing::ExitedWithCode(3), "frames=1 ends=1 shutdowns=1 destroyed=1 ordered=1 scratch=1");
}

// Start-up benchmarks ask the program to end after its first presented frame.
TEST_F(EngineMainDeathTest, AskedToReportTheFirstFrameTheProgramEndsAfterIt)
{
    closeAtFrame = 5;
    auto runReporting = [] {
        setenv("ZORVEL_REPORT_FIRST_FRAME", "1", 1);
        RunProgram();
    };
    EXPECT_EXIT(runReporting(), ::testing::ExitedWithCode(0),
                "frames=1 ends=1 shutdowns=1 destroyed=1 ordered=1 scratch=1");
}
