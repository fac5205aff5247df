#include "Lua_ScriptErrorReport.h"

#include "Core_String.h"
#include "Engine_Application.h"
#include "PAL_MessageBox.h"
#include "PAL_MessagePump.h"

namespace Script {

void ReportScriptError(const char* message)
{
    PAL::ShowMessageBox(Core::String("Script Error"), Core::String(message), PAL::MessageBoxIcon::Error,
                        PAL::MessageBoxButton::OK);
    // The game ends because of the error: its exit code must not read as
    // success (an earlier failure's code stays).
    if (Engine::Application::ExitCode() == 0)
        Engine::Application::SetExitCode(1);
    PAL::PostQuit();
}

} // namespace Script
