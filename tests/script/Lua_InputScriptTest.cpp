// The mouse and the keyboard driven from scripts, compared with their native
// answers.
#include "FakeInputDevices.h"
#include "Input_KeyCodeTable.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "LibraryScriptTest.h"
#include "Lua_ClassBinding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Any non-null handle: the fake devices answer for it.
SDL_Window* const FakeWindow = reinterpret_cast<SDL_Window*>(0x1000);

// Each test sees one mouse and one keyboard two ways: natively through the mouse and keyboard
// pointers, and from scripts through globals of the same names, so every check compares both
// answers for the same device state.
class InputScripts : public ScriptTest::LibraryScriptTest {
protected:
    void SetUp() override
    {
        LibraryScriptTest::SetUp();
        Script::ClassBinding<Input::KeyboardImp>::Register(main_);
        Script::ClassBinding<Input::MouseImp>::Register(main_);
        // The client area starts at (100, 50) and is 1280 by 720, so the cursor at (300, 300)
        // starts inside it.
        devices.SetClientArea(100, 50, 1280, 720);
        devices.MoveCursor(300, 300);
        mouseHolder = Input::CreateMouse();
        mouse = mouseHolder.GetAs<Input::Mouse>();
        mouse->SetWindow(FakeWindow);
        keyboardHolder = Input::CreateKeyboard();
        keyboard = keyboardHolder.GetAs<Input::Keyboard>();
        // The start-up waits end once nothing is held.
        Update();
        Update();
        // The push leaves the device on the Lua stack and lua_setglobal pops it into a global, so
        // SetUp leaves nothing of its own on the stack.
        mouse->PushToScript(main_);
        lua_setglobal(main_, "mouse");
        keyboard->PushToScript(main_);
        lua_setglobal(main_, "keyboard");
    }

    // Tests change the fake devices first and then call this, so both devices read the new state
    // as one frame.
    void Update()
    {
        mouse->Update();
        keyboard->Update();
    }

    // The number or boolean a one-value script expression gives, as a number.
    double Evaluate(const std::string& expression)
    {
        // Results gives the index of the first result, or 0 when the chunk fails, and exactly one
        // result is required, so first must equal the stack top; a boolean becomes 1 or 0 to match
        // native bool answers, and any other count records a failure and returns -1.
        const int first = Results(main_, "return " + expression);
        double value = -1;
        if (first != 0 && lua_gettop(main_) == first)
            value = lua_isboolean(main_, first) ? lua_toboolean(main_, first) : lua_tonumber(main_, first);
        else
            ADD_FAILURE() << expression << " gave " << (first == 0 ? 0 : lua_gettop(main_) - first + 1) << " values";
        lua_settop(main_, 0);
        return value;
    }

    FakeInputDevices devices;
    Core::ObjectPtr mouseHolder;
    Core::ObjectPtr keyboardHolder;
    Input::Mouse* mouse = nullptr;
    Input::Keyboard* keyboard = nullptr;
};

} // namespace

TEST_F(InputScripts, MouseMethodsAnswerAsTheMouse)
{
    // The cursor goes to (110, 750), 10 right of the client area's left edge and 700 below its
    // top, which is still inside the 1280 by 720 area.
    devices.MoveCursor(100 + 10, 50 + 700);
    devices.Hold(Input::VirtualKey::LButton);
    Update();
    // Frame 0 has the button held and the cursor moved; after ReleaseAll and a move to (50, 10),
    // left of and above the client area, frame 1 sees the release, and frame 2 sees nothing
    // change.
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Evaluate("mouse:GetPositionX()"), mouse->GetPositionX());
        EXPECT_EQ(Evaluate("mouse:GetPositionY()"), mouse->GetPositionY());
        EXPECT_EQ(Evaluate("mouse:GetPosition().X"), mouse->GetPosition().x);
        EXPECT_EQ(Evaluate("mouse:GetPosition().Y"), mouse->GetPosition().y);
        // The script position is a Point2D table with fields X and Y, while the native one has x
        // and y.
        EXPECT_EQ(Evaluate("mouse:GetPosition().className == 'Point2D'"), 1);
        EXPECT_EQ(Evaluate("mouse:IsInWindow()"), mouse->IsInWindow());
        EXPECT_EQ(Evaluate("mouse:IsMoved()"), mouse->IsMoved());
        EXPECT_EQ(Evaluate("mouse:IsCursorVisible()"), mouse->IsCursorVisible());
        for (int button = 0; button < 4; ++button) {
            const std::string b = std::to_string(button);
            EXPECT_EQ(Evaluate("mouse:IsPressed(" + b + ")"), mouse->IsPressed(button)) << frame << b;
            EXPECT_EQ(Evaluate("mouse:IsTriggered(" + b + ")"), mouse->IsTriggered(button)) << frame << b;
            EXPECT_EQ(Evaluate("mouse:IsDown(" + b + ")"), mouse->IsDown(button)) << frame << b;
            EXPECT_EQ(Evaluate("mouse:IsUp(" + b + ")"), mouse->IsUp(button)) << frame << b;
        }
        devices.ReleaseAll();
        devices.MoveCursor(50, 10);
        Update();
    }
    // An index of 2^32 must answer false rather than raise an error.
    EXPECT_EQ(Evaluate("mouse:IsPressed(2^32)"), 0) << "a huge index is no button";
}

TEST_F(InputScripts, KeyboardMethodsAnswerAsTheKeyboard)
{
    devices.Hold('A');
    devices.Hold(' ');
    Update();
    // Frame 0 sees both keys newly held, frame 1 sees 'A' still held and ' ' just released, and
    // frame 2 sees both released.
    for (int frame = 0; frame < 3; ++frame) {
        for (int code : {0, 27, 53, 54, 195, 196, -1}) {
            const std::string c = std::to_string(code);
            EXPECT_EQ(Evaluate("keyboard:IsPressed(" + c + ")"), keyboard->IsPressed(code)) << frame << " " << c;
            EXPECT_EQ(Evaluate("keyboard:IsTriggered(" + c + ")"), keyboard->IsTriggered(code)) << frame << " " << c;
            EXPECT_EQ(Evaluate("keyboard:IsDown(" + c + ")"), keyboard->IsDown(code)) << frame << " " << c;
            EXPECT_EQ(Evaluate("keyboard:IsUp(" + c + ")"), keyboard->IsUp(code)) << frame << " " << c;
            // The native char goes through unsigned char, so codes above 127 compare as numbers
            // from 0 to 255 rather than as negative ones.
            EXPECT_EQ(Evaluate("keyboard:GetKeyAsChar(" + c + ")"),
                      static_cast<unsigned char>(keyboard->GetKeyAsChar(code)));
        }
        EXPECT_EQ(Evaluate("keyboard:AnyKey()"), keyboard->AnyKey());
        int pressed = -1;
        // GetPressed answers through a bool and an out-argument, while the script form gives the
        // code as one value or no value at all, so the no-key case counts results with select.
        if (keyboard->GetPressed(pressed))
            EXPECT_EQ(Evaluate("keyboard:GetPressed()"), pressed);
        else
            EXPECT_EQ(Evaluate("select('#', keyboard:GetPressed())"), 0);
        int triggered = -1;
        if (keyboard->GetTriggered(triggered))
            EXPECT_EQ(Evaluate("keyboard:GetTriggered()"), triggered);
        else
            EXPECT_EQ(Evaluate("select('#', keyboard:GetTriggered())"), 0);
        devices.Hold(' ', false);
        if (frame == 1)
            devices.ReleaseAll();
        Update();
    }
    // The examples: A is "a", Space is the first held key.
    devices.Hold('A');
    devices.Hold(' ');
    Update();
    EXPECT_EQ(Evaluate("keyboard:GetKeyAsChar(53)"), 'a');
    EXPECT_EQ(Evaluate("keyboard:GetPressed()"), 27);
    // The low 32 bits of 53 + 2^32 are 53, the held 'A', so the expected false shows the code is
    // not cut to 32 bits on the way in.
    EXPECT_EQ(Evaluate("keyboard:IsPressed(53 + 2^32)"), 0) << "a huge code is no key";
}

TEST_F(InputScripts, QueriesWithoutTheirArgumentReturnNothing)
{
    // Each query called without its index or code gives no values rather than an error.
    for (const char* call : {"mouse:IsPressed()", "mouse:IsTriggered()", "mouse:IsDown()", "mouse:IsUp()",
                             "keyboard:IsPressed()", "keyboard:IsTriggered()", "keyboard:IsDown()",
                             "keyboard:IsUp()", "keyboard:GetKeyAsChar()"}) {
        EXPECT_EQ(Evaluate(std::string("select('#', ") + call + ")"), 0) << call;
    }
    // A string that is not a number raises "number expected", and a mouse passed as self to a
    // keyboard method raises "KeyboardImp expected".
    EXPECT_NE(ErrorOf(main_, "mouse:IsPressed('left')").find("number expected"), std::string::npos);
    EXPECT_NE(ErrorOf(main_, "keyboard.IsPressed(mouse, 1)").find("KeyboardImp expected"), std::string::npos);
}

TEST_F(InputScripts, ScriptsCreateTheirOwnDevices)
{
    // Scripts make devices by calling the class or its new. A fresh mouse has no window, so its
    // position is (0, 0) and it is outside. A fresh keyboard holds nothing but still maps code 27
    // to 32, the space character.
    Check(main_, "local m, k = MouseImp(), KeyboardImp:new()\n"
                 "assert(tostring(m) == 'MouseImp' and k.className == 'KeyboardImp')\n"
                 "local p = m:GetPosition()\n"
                 "assert(p.X == 0 and p.Y == 0 and not m:IsInWindow() and not m:IsPressed(0))\n"
                 "assert(not k:AnyKey() and select('#', k:GetPressed()) == 0 and k:GetKeyAsChar(27) == 32)");
}
