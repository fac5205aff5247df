// The rendering application on a real window and context (Xvfb, Mesa's
// software renderer); the frame-rate lock is checked on the fed clock and
// sleep.
#include "GLTestTables.h"

#include "Core_ObjectPtr.h"
#include "Core_Startup.h"
#include "Engine_RenderingApplication.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "PAL_MessagePump.h"
#include "PAL_Sleep.h"
#include "Renderer_Adapter.h"
#include "Renderer_AdapterHolder.h"
#include "Renderer_DisplayModes.h"
#include "Renderer_IRenderer.h"
#include "Renderer_PixelFormat.h"
#include "Renderer_RendererSettings.h"
#include "Renderer_RenderingContext.h"
#include "Renderer_TextureRegistry.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The fed clock and sleep: like a real sleep, a sleep moves the clock on by
// at least its time (a nanosecond more); a yield moves it by a microsecond.
double fakeNow = 1000.0;
std::vector<double> sleeps;
// When set, called at every sleep (a way to act while a frame waits).
void (*onSleep)() = nullptr;

double FakeClock()
{
    return fakeNow;
}

void FakeSleep(double milliseconds)
{
    sleeps.push_back(milliseconds);
    fakeNow += milliseconds > 0.0 ? milliseconds + 1e-6 : 0.001;
    if (onSleep != nullptr)
        onSleep();
}

class FedTime {
public:
    FedTime()
    {
        sleeps.clear();
        previousClock_ = Core::SetClockFunction(FakeClock);
        previousSleep_ = PAL::SetSleepFunction(FakeSleep);
    }
    ~FedTime()
    {
        Core::SetClockFunction(previousClock_);
        PAL::SetSleepFunction(previousSleep_);
        onSleep = nullptr;
    }

private:
    Core::ClockFunction previousClock_;
    PAL::SleepFunction previousSleep_;
};

// An application whose frame clears the window and takes a given time.
class WorkingApplication : public Engine::RenderingApplication {
public:
    explicit WorkingApplication(const Engine::ApplicationSettings& settings)
        : Engine::RenderingApplication(settings)
    {
    }

    void Frame() override
    {
        GetRenderer()->ClearColorBuffer(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
        fakeNow += workMilliseconds;
    }

    double workMilliseconds = 0.0;
};

Engine::ApplicationSettings SmallWindow()
{
    return Engine::ApplicationSettings(320, 240);
}

class RenderingApplicationTest : public ::testing::Test {
protected:
    RenderingApplicationTest()
        : holder_(new WorkingApplication(SmallWindow()))
        , app_(*holder_.GetAs<WorkingApplication>())
    {
    }

    void RunFrame()
    {
        app_.BeginFrame();
        app_.Frame();
        app_.EndFrame();
    }

    Core::ObjectPtr holder_;
    WorkingApplication& app_;
};

SDL_Window* Handle(Engine::RenderingApplication& app)
{
    return app.GetWindow().GetHandle();
}

bool HasFlag(Engine::RenderingApplication& app, Uint32 flag)
{
    return (SDL_GetWindowFlags(Handle(app)) & flag) != 0;
}

} // namespace

TEST_F(RenderingApplicationTest, StartsWithItsDefaultsAndAShownFixedWindow)
{
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), &app_);
    EXPECT_EQ(Engine::Application::GetInstance(), &app_);
    EXPECT_EQ(app_.GetDesiredFrameRate(), 1000.0);
    EXPECT_EQ(app_.GetCurrentFrameRate(), 0.0);
    EXPECT_FALSE(app_.IsFrameRateLocked());
    EXPECT_TRUE(app_.GetResourceFolder().empty());
    ASSERT_NE(Engine::RenderingApplication::GetFontCache(), nullptr);
    EXPECT_TRUE(Engine::RenderingApplication::GetFontCache()->empty());
    EXPECT_TRUE(HasFlag(app_, SDL_WINDOW_SHOWN));
    EXPECT_FALSE(HasFlag(app_, SDL_WINDOW_RESIZABLE));
    int width = 0, height = 0;
    SDL_GetWindowSize(Handle(app_), &width, &height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
}

TEST(RenderingApplication, StartsWithOneOpenGLContextAndLeavesTheCurrentOneAlone)
{
    ASSERT_EQ(Renderer::AdapterHolder::GetHolderCount(), 0);
    const uint64_t before = Renderer::GetCreatedContextCount();
    Core::ObjectPtr holder(new WorkingApplication(SmallWindow()));
    // The adapter's probe and its choice of the window's format make no
    // context of their own: the window's is the only one.
    EXPECT_EQ(Renderer::GetCreatedContextCount() - before, 1u);
    SDL_Window* window = Handle(*holder.GetAs<WorkingApplication>());
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    ASSERT_EQ(SDL_GL_GetCurrentWindow(), window);
    ASSERT_NE(context, nullptr);
    // A later format request, granted or refused, keeps the window's
    // context current.
    Renderer::Adapter* adapter = Renderer::GetAdapter().GetAs<Renderer::Adapter>();
    Renderer::RendererSettings settings(320, 240);
    settings.depthBits = 16;
    EXPECT_GE(adapter->GetPixelFormat(Renderer::MakePixelFormatRequest(settings)), 1);
    settings.stencilBits = 200;
    EXPECT_EQ(adapter->GetPixelFormat(Renderer::MakePixelFormatRequest(settings)), 0);
    EXPECT_EQ(Renderer::GetCreatedContextCount() - before, 1u);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), window);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
}

TEST(RenderingApplication, BuildsAdapterWindowInputAndRendererAndReleasesThem)
{
    ASSERT_EQ(Renderer::AdapterHolder::GetHolderCount(), 0);
    {
        Core::ObjectPtr holder(new WorkingApplication(SmallWindow()));
        auto& app = *holder.GetAs<WorkingApplication>();
        EXPECT_EQ(Renderer::AdapterHolder::GetHolderCount(), 1);
        ASSERT_TRUE(Renderer::GetAdapter());
        EXPECT_FALSE(Renderer::GetAdapter().GetAs<Renderer::Adapter>()->GetPixelFormats().empty());

        // The window was created after the GL attributes were set: SDL's own
        // defaults have no stencil buffer.
        EXPECT_EQ(SDL_GL_GetCurrentWindow(), Handle(app));
        GLint depthBits = 0, stencilBits = 0;
        GLboolean doubleBuffer = GL_FALSE;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
        glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffer);
        EXPECT_GE(depthBits, 24);
        EXPECT_GE(stencilBits, 8);
        EXPECT_EQ(doubleBuffer, GL_TRUE);

        EXPECT_EQ(Input::Mouse::GetInstance(), app.GetMouse());
        EXPECT_EQ(app.GetMouse()->GetWindow(), Handle(app));
        EXPECT_EQ(Input::Keyboard::GetInstance(), app.GetKeyboard());

        EXPECT_EQ(Renderer::GetRenderer().Get(), app.GetRenderer());
        const Renderer::RendererSettings settings = app.GetRenderer()->GetSettings();
        EXPECT_EQ(settings.window, &app.GetWindow());
        EXPECT_EQ(settings.width, 320);
        EXPECT_EQ(settings.height, 240);
        EXPECT_EQ(settings.refreshRate, 85);
        EXPECT_EQ(settings.samples, 0);
        EXPECT_EQ(settings.colorBits, Renderer::DisplayModes::GetCurrentDisplayMode().bitsPerPixel);
        EXPECT_EQ(settings.depthBits, 24);
        EXPECT_EQ(settings.stencilBits, 8);
        EXPECT_FALSE(settings.fullScreen);
        EXPECT_TRUE(settings.verticalSync);
        EXPECT_NE(Renderer::GetTextureRegistry(), nullptr);
    }
    EXPECT_FALSE(Renderer::GetRenderer());
    EXPECT_FALSE(Renderer::GetAdapter());
    EXPECT_EQ(Renderer::AdapterHolder::GetHolderCount(), 0);
    EXPECT_EQ(Renderer::GetTextureRegistry(), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

TEST_F(RenderingApplicationTest, EachFrameIsClearedAndPresented)
{
    CountingGLTable counting;
    for (int i = 0; i < 3; ++i)
        RunFrame();
    EXPECT_EQ(CountingGLTable::Clears(), 3);
    EXPECT_EQ(CountingGLTable::Swaps(), 3);
}

TEST_F(RenderingApplicationTest, LockedFramesLastTheFrameTimeAndSleepThroughTheWait)
{
    FedTime time;
    ASSERT_TRUE(app_.SetDesiredFrameRate(60.0));
    app_.LockFrameRate(true);
    app_.workMilliseconds = 5.0;
    const double start = fakeNow;
    app_.BeginFrame();
    app_.Frame();
    app_.EndFrame();
    // The wait sleeps: first until a millisecond before the end, then in
    // short slices; never a spin of zero-time yields.
    ASSERT_FALSE(sleeps.empty());
    EXPECT_NEAR(sleeps[0], 1000.0 / 60.0 - 5.0 - 1.0, 1e-9);
    EXPECT_LE(sleeps.size(), 12u);
    for (double slept : sleeps)
        EXPECT_GT(slept, 0.0);
    EXPECT_GE(fakeNow - start, 1000.0 / 60.0);
    EXPECT_NEAR(app_.GetCurrentFrameRate(), 60.0, 1e-4);

    // 600 frames take ten seconds.
    sleeps.clear();
    const double runStart = fakeNow;
    for (int i = 0; i < 600; ++i)
        RunFrame();
    EXPECT_NEAR(fakeNow - runStart, 10000.0, 1e-3);
    EXPECT_LE(sleeps.size(), 600u * 12u);
    EXPECT_NEAR(app_.GetCurrentFrameRate(), 60.0, 1e-4);

    // A frame whose work outlasts the frame time does not wait.
    sleeps.clear();
    app_.workMilliseconds = 25.0;
    RunFrame();
    EXPECT_TRUE(sleeps.empty());
    EXPECT_NEAR(app_.GetCurrentFrameRate(), 40.0, 1e-9);
}

TEST_F(RenderingApplicationTest, UnlockedRateIsTheRawFrameTime)
{
    FedTime time;
    app_.SetDesiredFrameRate(60.0);
    app_.workMilliseconds = 5.0;
    RunFrame();
    EXPECT_TRUE(sleeps.empty());
    EXPECT_NEAR(app_.GetCurrentFrameRate(), 200.0, 1e-9);
    app_.workMilliseconds = 0.0;
    RunFrame();
    EXPECT_EQ(app_.GetCurrentFrameRate(), std::numeric_limits<double>::infinity());
}

TEST_F(RenderingApplicationTest, AnyPositiveFrameRateIsTakenAndOnlyARateOfNoneIsRefused)
{
    FedTime time;
    ASSERT_TRUE(app_.SetDesiredFrameRate(60.0));
    for (double rate : {0.0, -30.0, -1e-30, std::nan("")})
        EXPECT_FALSE(app_.SetDesiredFrameRate(rate)) << rate;
    EXPECT_EQ(app_.GetDesiredFrameRate(), 60.0);
    // A slow rate is a long frame: half a frame a second locks a frame of
    // two seconds, slept in sleeps of at most 50 ms.
    app_.LockFrameRate(true);
    for (const double rate : {0.5, 0.05}) {
        ASSERT_TRUE(app_.SetDesiredFrameRate(rate)) << rate;
        EXPECT_EQ(app_.GetDesiredFrameRate(), rate);
        sleeps.clear();
        const double start = fakeNow;
        RunFrame();
        EXPECT_GE(fakeNow - start, 1000.0 / rate) << rate;
        EXPECT_LT(fakeNow - start, 1000.0 / rate + 1.0) << rate;
        EXPECT_NEAR(app_.GetCurrentFrameRate(), rate, rate * 1e-6);
        for (double slept : sleeps)
            EXPECT_LE(slept, 50.0);
    }
    ASSERT_TRUE(app_.SetDesiredFrameRate(60.0));
    RunFrame();
    EXPECT_NEAR(app_.GetCurrentFrameRate(), 60.0, 1e-4);
}

// A frame locked to a rate so slow that it would last for ages (or for
// ever: 1000 / 1e-320 is infinite) ends when the game is told to quit, by
// the quit message or by its window's close, while it waits.
TEST_F(RenderingApplicationTest, ALockedFrameOfAnyLengthEndsWhenTheGameIsToldToQuit)
{
    struct Case {
        const char* what;
        double rate;
        void (*quit)();
    };
    static int sleepsLeft = 0;
    const Case cases[] = {
        {"quit message, 1e-30", 1e-30, [] { PAL::PostQuit(); }},
        {"quit message, 1e-320", 1e-320, [] { PAL::PostQuit(); }},
        {"window closed, 1e-30", 1e-30,
         [] {
             SDL_Event close{};
             close.type = SDL_WINDOWEVENT;
             close.window.event = SDL_WINDOWEVENT_CLOSE;
             close.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
             SDL_PushEvent(&close);
         }},
    };
    for (const Case& c : cases) {
        FedTime time;
        static void (*quit)() = nullptr;
        quit = c.quit;
        sleepsLeft = 40;
        onSleep = [] {
            if (--sleepsLeft == 0)
                quit();
        };
        ASSERT_TRUE(app_.SetDesiredFrameRate(c.rate)) << c.what;
        app_.LockFrameRate(true);
        RunFrame();
        EXPECT_LE(sleepsLeft, 0) << c.what;
        EXPECT_GE(sleeps.size(), 40u) << c.what;
        EXPECT_LE(sleeps.size(), 41u) << c.what << ": the wait ends at the first look after the request";
        // The request itself is still there for the main loop.
        bool quitSeen = false;
        for (int i = 0; i < 3 && !quitSeen; ++i)
            quitSeen = !PAL::PumpMessages();
        EXPECT_TRUE(quitSeen) << c.what;
        app_.LockFrameRate(false);
    }
}

TEST_F(RenderingApplicationTest, FullScreenSwitchesThroughSDLAndBack)
{
    int x = 0, y = 0;
    app_.GetWindow().GetPosition(x, y);
    app_.SetFullScreen(true);
    ASSERT_TRUE(app_.IsFullScreen());
    EXPECT_TRUE(HasFlag(app_, SDL_WINDOW_FULLSCREEN));
    EXPECT_TRUE(Renderer::GetAdapter().GetAs<Renderer::Adapter>()->IsDisplayChanged());
    // Asking for the state it is in changes nothing.
    app_.SetFullScreen(true);
    EXPECT_TRUE(app_.IsFullScreen());
    app_.ToggleFullScreen();
    EXPECT_FALSE(app_.IsFullScreen());
    EXPECT_FALSE(HasFlag(app_, SDL_WINDOW_FULLSCREEN));
    EXPECT_FALSE(HasFlag(app_, SDL_WINDOW_BORDERLESS));
    EXPECT_FALSE(HasFlag(app_, SDL_WINDOW_ALWAYS_ON_TOP));
    int afterX = 0, afterY = 0;
    app_.GetWindow().GetPosition(afterX, afterY);
    EXPECT_EQ(afterX, x);
    EXPECT_EQ(afterY, y);
    app_.SetFullScreen(false);
    EXPECT_FALSE(app_.IsFullScreen());
}

TEST_F(RenderingApplicationTest, ASwitchTheDisplayCannotMakeIsReportedAndChangesNothing)
{
    int x = 0, y = 0;
    app_.GetWindow().GetPosition(x, y);
    Renderer::Adapter* adapter = Renderer::GetAdapter().GetAs<Renderer::Adapter>();
    // A mode the list offers but the display does not show, then no mode.
    const std::vector<std::vector<Renderer::DisplayMode>> lists = {{Renderer::DisplayMode{4000, 3000, 32, 0}}, {}};
    for (const auto& modes : lists) {
        adapter->SetDisplayModes(Renderer::DisplayModes(modes));
        app_.ToggleFullScreen();
        EXPECT_FALSE(app_.IsFullScreen()) << modes.size();
        EXPECT_FALSE(adapter->IsDisplayChanged());
        EXPECT_FALSE(HasFlag(app_, SDL_WINDOW_FULLSCREEN));
        EXPECT_FALSE(HasFlag(app_, SDL_WINDOW_BORDERLESS));
        int afterX = 0, afterY = 0;
        app_.GetWindow().GetPosition(afterX, afterY);
        EXPECT_EQ(afterX, x);
        EXPECT_EQ(afterY, y);
    }
}

TEST_F(RenderingApplicationTest, VerticalSyncGoesThroughTheRenderer)
{
    app_.SetVSync(false);
    EXPECT_FALSE(app_.IsVSync());
    app_.SetVSync(true);
    EXPECT_TRUE(app_.IsVSync());
    // The swap interval changes only where the driver has swap control.
    const bool swapControl = Renderer::GetAdapter().GetAs<Renderer::Adapter>()->IsSwapControlSupported();
    EXPECT_EQ(SDL_GL_GetSwapInterval(), swapControl ? 1 : 0);
}

TEST_F(RenderingApplicationTest, ClosingTheWindowAsksToQuit)
{
    bool cancel = false;
    Engine::RenderingApplication::OnWindowClose(&app_.GetWindow(), &cancel);
    EXPECT_FALSE(cancel);
    EXPECT_FALSE(PAL::PumpMessages());
}
