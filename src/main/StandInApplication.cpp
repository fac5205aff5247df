// A plain windowed application that stands in for the game's factory until
// the game exists: it starts the script engine with the game's script
// start-up, opens the game's window, polls mouse and keyboard once per frame
// and quits when the window is closed. The game's own CreateApplication
// replaces this file.
#include "Engine_Application.h"
#include "Engine_Main.h"
#include "Input_KeyboardImp.h"
#include "Input_MouseImp.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "PAL_Window.h"

#include <SDL.h>

namespace {

constexpr int WindowWidth = 1280;
constexpr int WindowHeight = 720;
constexpr Uint32 FrameMilliseconds = 16;

void OnWindowClose(PAL::Window*, bool*)
{
    Engine::Application::Exit();
}

class StandInApplication : public Engine::Application {
public:
    StandInApplication() : window_(WindowWidth, WindowHeight)
    {
        window_.SetTitle("Nocterra");
        window_.SetResizable(false);
        window_.SetMaximizeBox(false);
        window_.SetVisible(true);
        window_.SetCloseCallback(OnWindowClose);
        mouse_ = Input::CreateMouse();
        mouse_.GetAs<Input::Mouse>()->SetWindow(window_.GetHandle());
        keyboard_ = Input::CreateKeyboard();
    }

    // The script engine closes before the window and the devices go.
    ~StandInApplication() override { Script::ShutdownEngine(); }

    void Frame() override
    {
        mouse_.GetAs<Input::Mouse>()->Update();
        keyboard_.GetAs<Input::Keyboard>()->Update();
    }

    void EndFrame() override { SDL_Delay(FrameMilliseconds); }

private:
    PAL::Window window_;
    Core::ObjectPtr mouse_;
    Core::ObjectPtr keyboard_;
};

} // namespace

void CreateApplication(Core::ObjectPtr& application, const char*)
{
    Script::InitEngine();
    GameScriptStartup();
    application = CORE_NEW StandInApplication;
}
