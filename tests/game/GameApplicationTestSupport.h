#pragma once
// Ending the game application a test made in its own process.
#include "Core_ObjectPtr.h"
#include "Engine_Application.h"
#include "Lua_ScriptEngine.h"
#include "PAL_MessagePump.h"

/// Shuts the application down and releases it, closes the script engine,
/// drops a quit message the game posted (it must not end the next test's
/// loop) and clears the exit code.
inline void EndGameApplication(Core::ObjectPtr& application)
{
    if (Engine::Application* running = application.GetAs<Engine::Application>())
        running->Shutdown();
    application = nullptr;
    Script::ShutdownEngine();
    while (!PAL::PumpMessages()) {
    }
    Engine::Application::SetExitCode(0);
}
