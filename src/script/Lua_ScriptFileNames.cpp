/*
 * Forwards the stored script name check to the platform folder test.
 */
#include "Lua_ScriptFileNames.h"

#include "PAL_Paths.h"

namespace Script {

bool IsStoredScriptFileName(const Core::String& name)
{
    return PAL::IsNameBelowFolder(name.c_str());
}

} // namespace Script
