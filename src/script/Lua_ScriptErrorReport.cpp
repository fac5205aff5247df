#include "Lua_ScriptErrorReport.h"

#include "Core_String.h"
#include "PAL_MessageBox.h"
#include "PAL_MessagePump.h"

namespace Script {

void ReportScriptLoadError(const char* message)
{
    PAL::ShowMessageBox(Core::String("Script Error"), Core::String(message), PAL::MessageBoxIcon::Error,
                        PAL::MessageBoxButton::OK);
    PAL::PostQuit();
}

} // namespace Script
