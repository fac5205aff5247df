/*
 * Tests the mouse against FakeInputDevices, which supply the client-area rectangle, cursor
 * position, held buttons and cursor show counter. They cover button flag sequences, which buttons
 * enter frame lists, conversion to bottom-left client pixels, the wait after Reset, cursor
 * visibility, and the 28-byte record shared with network and replay mice. The mouse API indexes
 * buttons 0 to 2, while the devices hold them by virtual key.
 */
#include "FakeInputDevices.h"
#include "Input_KeyCodeTable.h"
#include "Input_MouseImp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Input::VirtualKey::LButton;
using Input::VirtualKey::MButton;
using Input::VirtualKey::RButton;

// Any non-null handle: the fake devices answer for it.
SDL_Window* const FakeWindow = reinterpret_cast<SDL_Window*>(0x1000);

class InputMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client area starts at screen (100,50) and is 1280 by 720; the cursor begins inside
        // it.
        devices.SetClientArea(100, 50, 1280, 720);
        devices.MoveCursor(300, 300);
        mouseHolder = Input::CreateMouse();
        mouse = mouseHolder.GetAs<Input::Mouse>();
        // Position conversion needs a window; without one positions read as the origin, as a later
        // test shows.
        mouse->SetWindow(FakeWindow);
        // The wait check remembers the cursor process-wide: one update may
        // see a move since another test, the next ends the start-up wait.
        mouse->Update();
        mouse->Update();
    }

    // "PTDU" flags of one button, as letters or dots.
    std::string Flags(int button) const
    {
        std::string out;
        out += mouse->IsPressed(button) ? 'P' : '.';
        out += mouse->IsTriggered(button) ? 'T' : '.';
        out += mouse->IsDown(button) ? 'D' : '.';
        out += mouse->IsUp(button) ? 'U' : '.';
        return out;
    }

    // Returns only the button index list; the record and states are discarded.
    std::vector<unsigned char> FrameButtons()
    {
        Input::MouseFrameInput record;
        std::vector<unsigned char> indices;
        std::vector<Input::KeyState> states;
        mouse->GetFrameInput(record, indices, states);
        return indices;
    }

    FakeInputDevices devices;
    Core::ObjectPtr mouseHolder;
    Input::Mouse* mouse = nullptr;
};

} // namespace

TEST_F(InputMouse, ButtonsFollowFrameSequences)
{
    struct Step { bool held; const char* flags; };
    const Step steps[] = {
        {true, "PTD."}, {true, "P..."}, {true, "P..."}, {false, "...U"}, {false, "...."},
        {true, "PTD."}, {false, "...U"}, {true, "PTD."},
    };
    // Index 0, 1 and 2 map to the left, middle and right virtual keys. After each button's run
    // everything is released and updated so the next button starts idle.
    for (int button = 0; button < 3; ++button) {
        const int key[3] = {LButton, MButton, RButton};
        int update = 0;
        for (const Step& step : steps) {
            devices.Hold(key[button], step.held);
            mouse->Update();
            EXPECT_EQ(Flags(button), step.flags) << "button " << button << ", update " << ++update;
        }
        devices.ReleaseAll();
        mouse->Update();
    }
    EXPECT_FALSE(mouse->IsPressed(3));
    EXPECT_FALSE(mouse->IsTriggered(-1));
}

TEST_F(InputMouse, FrameListsTakeEveryButtonAfterTheFirstActiveOne)
{
    struct Case { std::vector<int> held; std::vector<unsigned char> listed; };
    // Once a button is active, whether held or just released, the list takes it and every higher
    // index: middle alone gives {1,2}, right alone {2}. The frame after the release is empty.
    const Case cases[] = {
        {{}, {}},
        {{MButton}, {1, 2}},
        {{}, {1, 2}},        // the middle button's release
        {{}, {}},
        {{RButton}, {2}},
        {{LButton, RButton}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        devices.ReleaseAll();
        for (int key : c.held)
            devices.Hold(key);
        mouse->Update();
        EXPECT_EQ(FrameButtons(), c.listed);
    }
}

TEST_F(InputMouse, FrameInputWithoutButtonsReportsTheMoveAndKeepsTheLists)
{
    // A move with no buttons makes GetFrameInput return true while leaving the index and state
    // lists as passed; an update without movement then reports no change.
    devices.MoveCursor(310, 300);
    mouse->Update();
    Input::MouseFrameInput record;
    std::vector<unsigned char> indices = {9};
    std::vector<Input::KeyState> states(1);
    EXPECT_TRUE(mouse->GetFrameInput(record, indices, states));
    EXPECT_EQ(indices, std::vector<unsigned char>{9});
    EXPECT_EQ(record.previousX, 310);
    EXPECT_EQ(record.x, 310);
    EXPECT_EQ(record.moved, 1);
    mouse->Update();
    EXPECT_FALSE(mouse->GetChangedState(record, indices, states));
}

TEST_F(InputMouse, PositionIsClientPixelsFromTheBottomLeftClamped)
{
    struct Case { int clientX, clientY; int x, y; bool inWindow; };
    // Y is flipped, y = 719 - clientY, so client row 100 becomes 619. Both axes clamp to 0..1279
    // and 0..719, and any point outside, including x exactly 1280, is not in the window.
    const Case cases[] = {
        {10, 0, 10, 719, true},
        {10, 719, 10, 0, true},
        {-5, 100, 0, 619, false},
        {10, 800, 10, 0, false},
        {1280, 100, 1279, 619, false},
        {1279, -1, 1279, 719, false},
    };
    for (const Case& c : cases) {
        // Client offsets are added to the area's origin to place the cursor on the screen.
        devices.MoveCursor(100 + c.clientX, 50 + c.clientY);
        mouse->Update();
        int x = -1, y = -1;
        mouse->GetPosition(x, y);
        EXPECT_EQ(x, c.x) << "client " << c.clientX << "," << c.clientY;
        EXPECT_EQ(y, c.y) << "client " << c.clientX << "," << c.clientY;
        EXPECT_EQ(mouse->GetPositionX(), c.x);
        EXPECT_EQ(mouse->GetPositionY(), c.y);
        EXPECT_EQ(mouse->IsInWindow(), c.inWindow);
    }
}

TEST_F(InputMouse, SetPositionPutsTheCursorOnTheBottomLeftPixel)
{
    // SetPosition inverts the mapping: bottom-left (0,0) is screen x 100 and y 50+719.
    mouse->SetPosition(0, 0);
    EXPECT_EQ(devices.cursorX, 100);
    EXPECT_EQ(devices.cursorY, 50 + 719);
    int x = -1, y = -1;
    mouse->GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(InputMouse, WithoutAWindowThePositionIsTheOrigin)
{
    // This mouse never gets a window, so it reads the origin and SetPosition leaves the cursor
    // where it was; GetInstance now returns it rather than the fixture's mouse.
    Core::ObjectPtr localHolder = Input::CreateMouse();
    Input::Mouse* local = localHolder.GetAs<Input::Mouse>();
    devices.MoveCursor(500, 500);
    local->Update();
    int x = -1, y = -1;
    local->GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(local->IsInWindow());
    local->SetPosition(5, 5);
    EXPECT_EQ(devices.cursorX, 500);
    EXPECT_EQ(Input::Mouse::GetInstance(), local);
}

TEST_F(InputMouse, ResetWaitsUntilEveryButtonIsUp)
{
    // Reset clears the flags at once, and they stay clear while any button, even a newly held one,
    // stays down. The update that finds all buttons up resumes movement polling but still reports
    // no button, and the next press triggers.
    devices.Hold(LButton);
    mouse->Update();
    mouse->Reset();
    EXPECT_EQ(Flags(0), "....");
    for (int i = 0; i < 3; ++i) {
        mouse->Update();
        EXPECT_EQ(Flags(0), "....") << "waiting update " << i;
    }
    devices.Hold(LButton, false);
    devices.Hold(RButton);
    mouse->Update();
    EXPECT_EQ(Flags(2), "....") << "a newly held button still counts as pending";
    devices.ReleaseAll();
    devices.MoveCursor(400, 400);
    mouse->Update();
    EXPECT_EQ(Flags(0), "....");
    EXPECT_TRUE(mouse->IsMoved()) << "polling resumed in the same update";
    devices.Hold(LButton);
    mouse->Update();
    EXPECT_EQ(Flags(0), "PTD.");
}

TEST_F(InputMouse, ShowCursorRepeatsUntilTheCounterCrossesZero)
{
    // ShowCursor repeats the show or hide call until the counter crosses zero: from -3 it takes
    // three calls to reach 0 and become visible, and hiding from 2 ends at -1.
    devices.cursorCounter = -3;
    mouse->ShowCursor(true);
    EXPECT_EQ(devices.cursorCounter, 0);
    EXPECT_EQ(devices.showCursorCalls, 3);
    EXPECT_TRUE(mouse->IsCursorVisible());
    devices.cursorCounter = 2;
    mouse->ShowCursor(false);
    EXPECT_EQ(devices.cursorCounter, -1);
    EXPECT_FALSE(mouse->IsCursorVisible());
}

TEST_F(InputMouse, LocalMouseHandsOutIts28ByteRecord)
{
    // The cursor is at client (10,719), bottom-left position (10,0), with the right button held;
    // the whole record is compared, so any change of field order or padding fails here.
    devices.MoveCursor(100 + 10, 50 + 719);
    devices.Hold(RButton);
    mouse->Update();
    const void* data = nullptr;
    unsigned size = 99;
    mouse->GetNetworkState(data, size);
    ASSERT_EQ(size, 28u);
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const std::vector<unsigned char> expected = {
        0, 0, 0, 0, 0,   0, 0, 0, 0, 0,   1, 1, 1, 1, 0,   0,
        10, 0, 0, 0,   0, 0, 0, 0,   1, 1, 1, 0,
    };
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 28), expected);

    // A local mouse ignores SetNetworkState, so the right button keeps the flags from its own
    // update.
    mouse->SetNetworkState(bytes, 28);
    EXPECT_EQ(Flags(2), "PTD.") << "a local mouse ignores network records";
}

TEST_F(InputMouse, NetworkMouseShowsTheLastWholeRecord)
{
    Core::ObjectPtr remoteHolder = Input::CreateNetworkMouse();
    Input::Mouse* remote = remoteHolder.GetAs<Input::Mouse>();
    std::vector<unsigned char> record = {
        1, 1, 1, 1, 0,   0, 0, 0, 0, 1,   0, 0, 0, 0, 0,   0,
        7, 0, 0, 0,   3, 1, 0, 0,   1, 1, 0, 0,
    };
    // A 27-byte record and a null pointer are both ignored; only a full 28-byte record is applied.
    // A network mouse then has nothing to send, and Update, Reset and SetWindow leave it
    // unchanged.
    remote->SetNetworkState(record.data(), 27);
    EXPECT_FALSE(remote->IsPressed(0)) << "a short record is ignored";
    remote->SetNetworkState(nullptr, 28);
    remote->SetNetworkState(record.data(), 28);
    EXPECT_TRUE(remote->IsTriggered(0));
    EXPECT_TRUE(remote->IsUp(1));
    EXPECT_EQ(remote->GetPositionX(), 7);
    EXPECT_EQ(remote->GetPositionY(), 259);
    EXPECT_TRUE(remote->IsInWindow());
    EXPECT_TRUE(remote->IsMoved());
    EXPECT_FALSE(remote->IsCursorVisible());

    const void* data = &record;
    unsigned size = 5;
    remote->GetNetworkState(data, size);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    devices.Hold(LButton, false);
    remote->Update();
    remote->Reset();
    remote->SetWindow(FakeWindow);
    EXPECT_TRUE(remote->IsPressed(0)) << "update and reset leave a network mouse alone";
    EXPECT_EQ(remote->GetWindow(), nullptr);
}

TEST_F(InputMouse, ReplayFramesSetPositionAndOnlyTheListedButtons)
{
    // SetState replaces the whole state: the locally held left button reads clear and index 7,
    // past the three buttons, is ignored. The record holds screen coordinates: 120-100 gives x 20,
    // and 719-(70-50) gives y 699. SetFrameInput with empty lists then clears the move and the
    // buttons.
    devices.Hold(LButton);
    mouse->Update();
    Input::KeyState held;
    held.Update(true);
    Input::MouseFrameInput record;
    record.x = 120;
    record.y = 70;
    mouse->SetState(record, {2, 7}, {held, held});
    EXPECT_EQ(Flags(0), "....");
    EXPECT_EQ(Flags(2), "PTD.");
    EXPECT_TRUE(mouse->IsMoved());
    EXPECT_EQ(mouse->GetPositionX(), 20);
    EXPECT_EQ(mouse->GetPositionY(), 699);
    mouse->SetFrameInput(record, {}, {});
    EXPECT_FALSE(mouse->IsMoved());
    EXPECT_EQ(Flags(2), "....");
}
