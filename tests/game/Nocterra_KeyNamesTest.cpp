// The names of the Input library script in the real game: a script in the
// running menu reads the keyboard through Key.* while keys are pressed as
// SDL events, one a frame, and each press reads as the key of its name.
#include "ScreenTestSupport.h"
#include "WavFile.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"

#include "Lua_Script.h"

#include <SDL.h>
#include <fstream>

namespace {

// Each frame, the names of the Key table whose codes the game's keyboard
// reports as triggered, sorted and joined by spaces.
const char* const KeyReader = R"(
function Update(dt)
  local keyboard = Game.Get():GetKeyboard()
  local names = {}
  for name, code in pairs(Key) do
    if keyboard:IsTriggered(code) then
      names[#names + 1] = name
    end
  end
  table.sort(names)
  triggered = table.concat(names, " ")
end
)";

struct KeyCase {
    SDL_Scancode scancode;
    const char* name;
};

// Every name of the Key table and a key that has it.
const KeyCase KeyCases[] = {
    {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_TAB, "Tab"}, {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_LSHIFT, "Shift"}, {SDL_SCANCODE_RCTRL, "Control"}, {SDL_SCANCODE_LALT, "Alt"},
    {SDL_SCANCODE_PAUSE, "Pause"}, {SDL_SCANCODE_CAPSLOCK, "CapsLock"}, {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_SPACE, "Space"}, {SDL_SCANCODE_PAGEUP, "PageUp"}, {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_END, "End"}, {SDL_SCANCODE_HOME, "Home"}, {SDL_SCANCODE_LEFT, "Left"}, {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_RIGHT, "Right"}, {SDL_SCANCODE_DOWN, "Down"}, {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_0, "0"}, {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"}, {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"}, {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"}, {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"}, {SDL_SCANCODE_9, "9"},
    {SDL_SCANCODE_A, "A"}, {SDL_SCANCODE_B, "B"}, {SDL_SCANCODE_C, "C"}, {SDL_SCANCODE_D, "D"},
    {SDL_SCANCODE_E, "E"}, {SDL_SCANCODE_F, "F"}, {SDL_SCANCODE_G, "G"}, {SDL_SCANCODE_H, "H"},
    {SDL_SCANCODE_I, "I"}, {SDL_SCANCODE_J, "J"}, {SDL_SCANCODE_K, "K"}, {SDL_SCANCODE_L, "L"},
    {SDL_SCANCODE_M, "M"}, {SDL_SCANCODE_N, "N"}, {SDL_SCANCODE_O, "O"}, {SDL_SCANCODE_P, "P"},
    {SDL_SCANCODE_Q, "Q"}, {SDL_SCANCODE_R, "R"}, {SDL_SCANCODE_S, "S"}, {SDL_SCANCODE_T, "T"},
    {SDL_SCANCODE_U, "U"}, {SDL_SCANCODE_V, "V"}, {SDL_SCANCODE_W, "W"}, {SDL_SCANCODE_X, "X"},
    {SDL_SCANCODE_Y, "Y"}, {SDL_SCANCODE_Z, "Z"},
    {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F2, "F2"}, {SDL_SCANCODE_F3, "F3"}, {SDL_SCANCODE_F4, "F4"},
    {SDL_SCANCODE_F5, "F5"}, {SDL_SCANCODE_F6, "F6"}, {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"},
    {SDL_SCANCODE_F9, "F9"}, {SDL_SCANCODE_F10, "F10"}, {SDL_SCANCODE_F11, "F11"}, {SDL_SCANCODE_F12, "F12"},
};

class KeyNames : public ScreenTest {
protected:
    /// A scripted object in the current level's layer running KeyReader;
    /// its script is read from a folder of the test's own.
    Zorvel::GameObject* AddKeyReader()
    {
        const std::string root = folder_ / "game";
        std::filesystem::create_directories(root + "/Resources/Scripts");
        std::ofstream(root + "/Resources/Scripts/KeyReader.lua") << KeyReader;
        auto* reader = CORE_NEW Zorvel::GameObject();
        reader->ChangeScripted(true);
        reader->ChangeScriptFile("KeyReader.lua");
        const Core::String gameRoot = PAL::GetResourceRoot();
        PAL::SetResourceRoot(root.c_str());
        reader->AttachScript(false);
        PAL::SetResourceRoot(gameRoot.c_str());
        game_->CurrentLevel()->LayerByName("Scene")->QueueAddition(reader);
        return reader;
    }

    /// A press and release of the key, as SDL events of the game's window.
    void PressAndRelease(SDL_Scancode scancode)
    {
        const Uint32 window = SDL_GetWindowID(game_->GetWindow().GetHandle());
        for (const Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
            SDL_Event key{};
            key.type = type;
            key.key.windowID = window;
            key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            key.key.keysym.scancode = scancode;
            key.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            ASSERT_EQ(SDL_PushEvent(&key), 1);
        }
    }

    static std::string Triggered(Zorvel::GameObject& reader)
    {
        lua_State* thread = reader.GetScript()->GetThread();
        lua_getglobal(thread, "triggered");
        const std::string names = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "(none)";
        lua_pop(thread, 1);
        return names;
    }

    TemporaryFolder folder_;
};

TEST_F(KeyNames, EveryKeyPressedReadsAsTriggeredUnderItsName)
{
    Show("Menu");
    input_.reset(); // the SDL devices from here on
    Zorvel::GameObject* reader = AddKeyReader();
    Frames(3);
    ASSERT_EQ(Triggered(*reader), "") << "no key is down";
    for (const KeyCase& c : KeyCases) {
        PressAndRelease(c.scancode);
        Frame(); // its pump takes the events
        Frame(); // the keyboard's poll reads the press
        EXPECT_EQ(Triggered(*reader), c.name) << SDL_GetScancodeName(c.scancode);
    }
}

} // namespace
