#include "Zorvel_ZorBroadcast.h"

#include "Core_ScriptHandle.h"

namespace Zorvel {

const char* const ZorBroadcast::ScriptClassName = "ZorBroadcast";

int ZorBroadcast::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

} // namespace Zorvel
