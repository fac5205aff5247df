// The SDL mouse and keyboard fed with real SDL events through the message
// pump, read by the mouse and keyboard polls the game makes once a frame:
// presses shorter than a frame, and the pointer following motion events.
#include "Input_KeyCodeTable.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Input_SDLDevices.h"
#include "PAL_MessagePump.h"
#include "PAL_Window.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ClientWidth = 640;
constexpr int ClientHeight = 480;
constexpr int KeyCodeA = 53;
constexpr int KeyCodeSpace = 27;

class SDLInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        window = std::make_unique<PAL::Window>(ClientWidth, ClientHeight);
        ASSERT_NE(window->GetHandle(), nullptr);
        windowId = SDL_GetWindowID(window->GetHandle());
        mouseHolder = Input::CreateMouse();
        mouse = mouseHolder.GetAs<Input::Mouse>();
        mouse->SetWindow(window->GetHandle());
        keyboardHolder = Input::CreateKeyboard();
        keyboard = keyboardHolder.GetAs<Input::Keyboard>();
        // Whatever an earlier test left latched is read here; the start-up
        // waits end.
        Motion(1, 1);
        for (int i = 0; i < 3; ++i)
            Frame();
    }

    void TearDown() override
    {
        if (!window)
            return;
        // Nothing latched is left for the next test.
        Frame();
        for (int i = 0; i < 100 && !PAL::PumpMessages(); ++i) {
        }
    }

    /// One frame as the game runs it: the pump, then the polls.
    void Frame()
    {
        PAL::PumpMessages();
        mouse->Update();
        keyboard->Update();
    }

    void Push(SDL_Event& event)
    {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }

    void Motion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = windowId;
        event.motion.x = x;
        event.motion.y = y;
        Push(event);
    }

    void Button(bool down, Uint8 button, int x, int y)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.windowID = windowId;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.clicks = 1;
        event.button.x = x;
        event.button.y = y;
        Push(event);
    }

    void Key(bool down, SDL_Scancode scancode)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        Push(event);
    }

    // "PTDU" flags of a mouse button or a key, as letters or dots.
    template <class Device>
    static std::string Flags(const Device& device, int which)
    {
        std::string out;
        out += device.IsPressed(which) ? 'P' : '.';
        out += device.IsTriggered(which) ? 'T' : '.';
        out += device.IsDown(which) ? 'D' : '.';
        out += device.IsUp(which) ? 'U' : '.';
        return out;
    }

    std::string Position() const
    {
        return std::to_string(mouse->GetPositionX()) + "," + std::to_string(mouse->GetPositionY());
    }

    std::unique_ptr<PAL::Window> window;
    Uint32 windowId = 0;
    Core::ObjectPtr mouseHolder;
    Core::ObjectPtr keyboardHolder;
    Input::Mouse* mouse = nullptr;
    Input::Keyboard* keyboard = nullptr;
};

} // namespace

// A click whose press and release both come between two frames is held at
// the first poll and released at the next, for each button.
TEST_F(SDLInput, AClickBetweenTwoPollsIsHeldForOnePollThenReleased)
{
    struct Case { Uint8 sdlButton; int button; };
    for (const Case c : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_MIDDLE, 1}, Case{SDL_BUTTON_RIGHT, 2}}) {
        Button(true, c.sdlButton, 100, 100);
        Button(false, c.sdlButton, 100, 100);
        Frame();
        const std::string first = Flags(*mouse, c.button);
        Frame();
        const std::string second = Flags(*mouse, c.button);
        Frame();
        const std::string third = Flags(*mouse, c.button);
        EXPECT_EQ(first.substr(0, 2), "PT") << "button " << c.button;
        EXPECT_EQ(second, "...U") << "button " << c.button;
        EXPECT_EQ(third, "....") << "button " << c.button;
    }
}

// The same for keys, and two taps of different keys in one frame.
TEST_F(SDLInput, AKeyTapBetweenTwoPollsIsHeldForOnePollThenReleased)
{
    Key(true, SDL_SCANCODE_A);
    Key(false, SDL_SCANCODE_A);
    Key(true, SDL_SCANCODE_SPACE);
    Key(false, SDL_SCANCODE_SPACE);
    Frame();
    EXPECT_EQ(Flags(*keyboard, KeyCodeA).substr(0, 2), "PT");
    EXPECT_EQ(Flags(*keyboard, KeyCodeSpace).substr(0, 2), "PT");
    Frame();
    EXPECT_EQ(Flags(*keyboard, KeyCodeA), "...U");
    EXPECT_EQ(Flags(*keyboard, KeyCodeSpace), "...U");
    Frame();
    EXPECT_EQ(Flags(*keyboard, KeyCodeA), "....");
}

// The mouse is where the window's motion events put it (client pixels, y up
// from the bottom), and the first click after a move lands at the new place.
TEST_F(SDLInput, ThePointerFollowsMotionEventsAndAClickLandsWhereItIs)
{
    Motion(10, 20);
    Frame();
    EXPECT_EQ(Position(), "10," + std::to_string(ClientHeight - 1 - 20));
    EXPECT_TRUE(mouse->IsMoved());
    EXPECT_TRUE(mouse->IsInWindow());
    Frame();
    EXPECT_FALSE(mouse->IsMoved());

    Motion(300, 200);
    Button(true, SDL_BUTTON_LEFT, 300, 200);
    Button(false, SDL_BUTTON_LEFT, 300, 200);
    Frame();
    EXPECT_EQ(Position(), "300," + std::to_string(ClientHeight - 1 - 200));
    EXPECT_EQ(Flags(*mouse, 0).substr(0, 2), "PT");

    // A button event alone moves the pointer too.
    Button(true, SDL_BUTTON_RIGHT, 630, 5);
    Frame();
    EXPECT_EQ(Position(), "630," + std::to_string(ClientHeight - 1 - 5));

    // Set by the program: read back at once, before the motion comes back.
    mouse->SetPosition(40, 50);
    Frame();
    EXPECT_EQ(Position(), "40,50");
}

// A press is read where it was made, in the poll that reads it going down,
// however far the pointer went before that poll; the next poll follows the
// pointer again. Of two presses of a button before one poll, the first is
// the one read.
TEST_F(SDLInput, APressIsReadWhereItWasMadeThenThePointerIsFollowed)
{
    enum Kind { Press, Release, Move };
    struct Event {
        Kind kind;
        int x;
        int y;
    };
    struct Case {
        const char* what;
        Uint8 sdlButton;
        int button;
        std::vector<Event> events;
        int pressX;
        int pressY;
    };
    const Case cases[] = {
        {"a click, then a move", SDL_BUTTON_LEFT, 0, {{Press, 100, 100}, {Release, 100, 100}, {Move, 500, 400}},
         100, 100},
        {"a press held while moving", SDL_BUTTON_LEFT, 0, {{Press, 200, 150}, {Move, 250, 160}, {Move, 500, 400}},
         200, 150},
        {"two clicks, then a move", SDL_BUTTON_LEFT, 0,
         {{Press, 50, 60}, {Release, 50, 60}, {Press, 70, 80}, {Release, 70, 80}, {Move, 500, 400}}, 50, 60},
        {"a right click, then a move", SDL_BUTTON_RIGHT, 2, {{Press, 300, 30}, {Release, 300, 30}, {Move, 500, 400}},
         300, 30},
    };
    const auto client = [](int x, int y) { return std::to_string(x) + "," + std::to_string(ClientHeight - 1 - y); };
    for (const Case& c : cases) {
        for (const Event& e : c.events) {
            if (e.kind == Move)
                Motion(e.x, e.y);
            else
                Button(e.kind == Press, c.sdlButton, e.x, e.y);
        }
        Frame();
        EXPECT_EQ(Flags(*mouse, c.button).substr(0, 2), "PT") << c.what;
        EXPECT_EQ(Position(), client(c.pressX, c.pressY)) << c.what;
        Frame();
        EXPECT_EQ(Position(), client(500, 400)) << c.what;
        EXPECT_TRUE(mouse->IsMoved()) << c.what;
        Button(false, c.sdlButton, 500, 400);
        Frame();
        Frame();
    }
}
