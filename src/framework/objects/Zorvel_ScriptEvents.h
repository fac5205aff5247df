#pragma once
// The script events that the framework's objects call in their behaviour
// scripts. Each is declared once for every object kind, so that all kinds
// share the call that the script engine keeps for it.
#include "Lua_ScriptCalls.h"

namespace Zorvel {

inline const Script::EventName UpdateEvent{"Update"};
inline const Script::EventName ConstructorEvent{"Constructor"};
inline const Script::EventName DestroyEvent{"Destroy"};
inline const Script::EventName OnStartEvent{"OnStart"};
inline const Script::EventName OnEndEvent{"OnEnd"};
inline const Script::EventName OnCloneEvent{"OnClone"};
inline const Script::EventName SaveEvent{"Save"};
inline const Script::EventName LoadEvent{"Load"};

} // namespace Zorvel
