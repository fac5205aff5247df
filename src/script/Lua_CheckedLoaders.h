#pragma once

struct lua_State;

namespace Script {

/// Puts the base library's loadfile, dofile, loadstring and load, and the
/// package searcher for Lua files, through the engine's checked loaders, so
/// that no script loads a compiled chunk the walker has not read whole.
void InstallCheckedLoaders(lua_State* L);

} // namespace Script
