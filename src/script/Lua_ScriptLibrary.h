#pragma once
#include <lua.hpp>

namespace Script {

/// Registers the "Script" library table in L's globals: WaitFrame, WaitTime,
/// WaitSeconds, Compile, Run and ObjectFunction. Leaves the table on the stack.
void OpenScriptLibrary(lua_State* L);

} // namespace Script
