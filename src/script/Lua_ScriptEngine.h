#pragma once
#include "Core_String.h"

#include <lua.hpp>

#include <cstdint>

class LuaScript;

/// The script engine: one main Lua state for the whole process, whose globals
/// are shared by every script, and the list of live scripts. Main thread only.
namespace Script {

/// Creates the main state with every standard library and the "Script"
/// library.
void InitEngine();

/// Deletes the objects scripts made and never placed (MadeObjects), closes
/// the main state, then marks every live script dead, deletes it and
/// empties the list. Every LuaScript pointer still held is invalid afterwards.
void ShutdownEngine();

/// The main state; null before InitEngine and after ShutdownEngine.
lua_State* MainState();

/// A number that changes with every InitEngine and ShutdownEngine, so that
/// what was kept for one main state is known stale afterwards; 0 only before
/// the first InitEngine.
uint32_t EngineGeneration();

/// A new script (with its thread in the main state), appended to the live
/// list; null when the engine is not running.
LuaScript* CreateScript();

/// Marks the script dead, deletes it and drops it from the live list; a
/// pointer that is not in the list changes nothing.
void DestroyScript(LuaScript* script);

/// Marks every live script dead, deletes it and empties the list; the main
/// state stays open.
void DestroyAllScripts();

/// The first live script, in creation order, that was run from exactly this
/// path; null when there is none.
LuaScript* FindScript(const Core::String& path);

/// Advances every live script by dt seconds (its clock, and the resume of a
/// wait that has come due), in creation order; scripts marked dead are then
/// deleted. The Game's frame calls it once per frame with the frame's step.
void UpdateScripts(float dt);

/// Number of scripts in the live list.
int GetScriptCount();

/// Compiles the Lua source file at source into a chunk without debug
/// information written to destination. A null path, a source that does not
/// compile or a destination that cannot be written does nothing.
void CompileFile(const char* source, const char* destination);

/// Lets the interpreter collect a discarded script's thread: its registry
/// anchor is dropped now, or, while the thread is still executing (a script
/// can end its own object), as soon as it is no longer.
void ReleaseThreadReference(lua_State* thread, int reference);

/// Collects every piece of script garbage now (the threads of discarded
/// scripts whose release waited included). The interpreter's own collector
/// only starts a cycle once its memory has doubled since the last one, so
/// what a level's scripts left behind would otherwise stay for several
/// levels; a game collects when it leaves a level.
void CollectGarbage();

} // namespace Script
