// A rendering application that stands in for the game's factory until the
// game exists: it starts the script engine with the game's script start-up,
// opens the game's 1280 x 720 window with its OpenGL renderer, polls mouse
// and keyboard, clears and presents every frame at a locked 60 frames per
// second, and quits when the window is closed. The game's own
// CreateApplication replaces this file.
#include "Engine_Main.h"
#include "Engine_RenderingApplication.h"
#include "Input_Keyboard.h"
#include "Input_Mouse.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "Renderer_IRenderer.h"

namespace {

class StandInApplication : public Engine::RenderingApplication {
public:
    StandInApplication()
        : Engine::RenderingApplication(Engine::ApplicationSettings(1280, 720))
    {
        GetWindow().SetTitle("Nocterra");
        SetDesiredFrameRate(60.0);
        LockFrameRate(true);
    }

    // The script engine closes before the window and the devices go.
    ~StandInApplication() override { Script::ShutdownEngine(); }

    void Frame() override
    {
        GetMouse()->Update();
        GetKeyboard()->Update();
        GetRenderer()->ClearBuffers(Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }
};

} // namespace

void CreateApplication(Core::ObjectPtr& application, const char*)
{
    Script::InitEngine();
    GameScriptStartup();
    application = CORE_NEW StandInApplication;
}
