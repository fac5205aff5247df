/*
 * Checks PAL::Window on SDL together with the message pump. A window opens hidden, centred in the
 * display's usable area or at its top-left when too wide, and keeps its title, icon and client
 * size through style changes. A close event calls the window's close callback and posts a quit
 * unless the callback cancels. PumpMessages returns false when it reaches a quit and leaves any
 * later messages queued. The callback and the tests share two globals, which SetUp resets.
 */
#include "PAL_MessagePump.h"
#include "PAL_Window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>

namespace {

int closeRequests = 0;
bool cancelClose = false;

void CountClose(PAL::Window*, bool* cancel)
{
    // Every close request is counted, and the callback cancels or allows the close as the test
    // last chose.
    ++closeRequests;
    *cancel = cancelClose;
}

void PushClose(const PAL::Window& window)
{
    // Builds the event a window manager sends when the close button is pressed, addressed to this
    // window by its SDL ID.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(window.GetHandle());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Empties the queue, quit messages included.
void Drain()
{
    // PumpMessages returns false after handling a quit, so the loop pumps until one pass ends
    // without a quit, at most 100 passes.
    for (int i = 0; i < 100 && !PAL::PumpMessages(); ++i) {
    }
}

class PALWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        closeRequests = 0;
        cancelClose = false;
    }
};

} // namespace

TEST_F(PALWindow, OpensHiddenWithTheClientSizeCentred)
{
    PAL::Window window(1280, 720);
    ASSERT_NE(window.GetHandle(), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_HIDDEN);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.GetHandle(), &w, &h);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    SDL_Rect area;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0);
    int x = 0, y = 0;
    SDL_GetWindowPosition(window.GetHandle(), &x, &y);
    // Centring is checked only when the area is larger: a 1920 x 1080 area at (0, 0) gives x = 320
    // and y = 180.
    if (area.w > 1280 && area.h > 720) {
        EXPECT_EQ(x, area.x + (area.w - 1280) / 2);
        EXPECT_EQ(y, area.y + (area.h - 720) / 2);
    }
    EXPECT_EQ(window.GetTitle(), "");
    EXPECT_EQ(window.GetIcon(), "");
}

TEST_F(PALWindow, TooLargeForTheScreenSitsAtTheTopLeft)
{
    SDL_Rect area{};
    // Opening a window first means SDL video is running when the usable bounds are read.
    PAL::Window probe(16, 16);
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0);
    // The width equals the usable width, which is not strictly larger than the area, so the window
    // goes to the area's top-left.
    PAL::Window window(area.w, 100);
    int x = -1, y = -1;
    SDL_GetWindowPosition(window.GetHandle(), &x, &y);
    EXPECT_EQ(x, area.x);
    EXPECT_EQ(y, area.y);
}

TEST_F(PALWindow, KeepsTitleIconAndClientSizeThroughStyleChanges)
{
    PAL::Window window(320, 200);
    window.SetTitle("Nocterra");
    EXPECT_EQ(window.GetTitle(), "Nocterra");
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetHandle()), "Nocterra");
    // The file does not exist, yet GetIcon still returns the path as it was set.
    window.SetIcon("/nonexistent/GameIcon.ico");
    EXPECT_EQ(window.GetIcon(), "/nonexistent/GameIcon.ico");
    window.SetResizable(false);
    window.SetMaximizeBox(false);
    window.SetVisible(true);
    EXPECT_FALSE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_RESIZABLE);
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetHandle()) & SDL_WINDOW_SHOWN);
    int w = 0, h = 0;
    SDL_GetWindowSize(window.GetHandle(), &w, &h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
    window.SetClientSize(400, 300);
    SDL_GetWindowSize(window.GetHandle(), &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    window.Destroy();
    EXPECT_EQ(window.GetHandle(), nullptr);
    // Destroying an already destroyed window again is expected to do nothing harmful.
    window.Destroy();
}

TEST_F(PALWindow, CloseRequestPostsQuitUnlessCancelled)
{
    PAL::Window window(64, 64);
    window.SetCloseCallback(CountClose);
    Drain();

    cancelClose = true;
    PushClose(window);
    // The cancelled close is still counted, but no quit is posted, so the pump returns true.
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(closeRequests, 1);
    ASSERT_NE(window.GetHandle(), nullptr);

    cancelClose = false;
    PushClose(window);
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(closeRequests, 2);
    EXPECT_NE(window.GetHandle(), nullptr) << "closing never destroys the window";
    // The quit was consumed by the previous pump, so this pump finds none.
    EXPECT_TRUE(PAL::PumpMessages());
}

TEST_F(PALWindow, QuitEndsThePumpAfterTheMessagesBeforeIt)
{
    PAL::Window window(64, 64);
    window.SetCloseCallback(CountClose);
    cancelClose = true;
    Drain();

    PushClose(window);
    PAL::PostQuit();
    // Queue order is close, quit, close: the pump stops at the quit and handles the second close
    // only on the next call.
    PushClose(window);
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(closeRequests, 1) << "the message behind the quit stays queued";
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(closeRequests, 2);
}

TEST(PALMessagePump, QuitWorksBeforeAnyWindowExists)
{
    // Posting and pumping a quit need no window: one pump consumes it.
    PAL::PostQuit();
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_TRUE(PAL::PumpMessages());
}
