#pragma once
#include <lua.hpp>

#include <cstdint>

class LuaScript;

namespace Core {
class Object;
}

/// Calls into the global functions of a script's own thread on behalf of
/// another script (or of the same one): the forwarders that RegisterFunction
/// installs and the "ObjectFunction" methods. Main thread only.
namespace Script {

/// Pushes onto L a native function that, when called with any arguments,
/// calls the global name of L's globals (the script's own globals, falling
/// back to the shared ones) with those arguments and returns nresults of its
/// results (all of them for LUA_MULTRET). Run it with lua_pcall on L: the
/// lookup and the call are then protected, and, because the call passes
/// through this native function, a yield anywhere inside it (a Script wait,
/// coroutine.yield) raises "attempt to yield across metamethod/C-call
/// boundary" instead of suspending the thread in the middle of the call.
/// Needs four free slots on L's stack.
void PushGlobalCall(lua_State* L, const char* name, int nresults);

/// A script event: the name of a global function that the engine calls for
/// no results. Each event is declared once, with static storage, and keeps
/// the registry reference of its call in the engine's main state.
struct EventName {
    /// The global function's name.
    const char* name;
    /// The registry reference of the kept call; valid while generation is
    /// the engine's current one.
    mutable int reference = LUA_NOREF;
    /// The Script::EngineGeneration the reference was made in; 0 for none.
    mutable uint32_t generation = 0;
};

/// Pushes onto L, a thread of the engine's main state, the call that
/// PushGlobalCall(L, event.name, 0) pushes. The call, with its interned name,
/// is made on first use in each main state (through RunProtected, as making
/// it allocates) and kept in the registry, so that an event call reads one
/// array slot of it; the function itself is still looked up on every call,
/// so a script that redefines it gets the new one called. Needs four free
/// slots on L.
void PushEventCall(lua_State* L, const EventName& event);

/// Calls event on thread, a thread of the engine's main state, for no
/// results and with no arguments, and puts the thread's stack back. The
/// function's own errors, a missing function included, are ignored. Nothing
/// on the way to the call allocates (PushEventCall makes the kept call
/// through RunProtected), so no script code runs outside the call's own
/// protection. A null thread does nothing.
void CallEvent(lua_State* thread, const EventName& event);

/// The same with one number as the argument.
void CallEventWithNumber(lua_State* thread, const EventName& event, float number);

/// The same with object's handle as the argument. Making the handle
/// allocates, and so may start a collection step: the whole step goes
/// through RunProtected, and an error raised on the way (a finaliser) ends
/// the game as a script error.
void CallEventWithObject(lua_State* thread, const EventName& event, Core::Object* object);

/// Stores object's handle as the global name of thread's own globals, through
/// RunProtected (the globals may answer a store with script code, and the
/// handle's memory may start a collection step).
void SetGlobalObject(lua_State* thread, const char* name, Core::Object* object);

/// The forwarder's call: calls the global name of thread's globals with all
/// of L's values as arguments (copied with CopyValues; L's stack is emptied
/// when anything is copied from another thread) and copies every result back
/// onto L, returning their number. A global that is missing, not callable or
/// that raises an error gives no values and leaves thread's stack where it
/// was. thread may be L itself. L must be running (inside a protected call):
/// the call and its arguments are made on L and moved to thread, so that
/// nothing runs on thread outside the call's own protection; an error raised
/// while they are made (a finaliser run by a collection step) is L's.
int ForwardToScript(lua_State* L, lua_State* thread, const char* name);

/// The "ObjectFunction" method of an object whose script is script, made on L
/// and moved as ForwardToScript does: argument
/// 1 of L is the global function name, argument 2 the number of results
/// wanted (0 when fewer than two arguments are given; a negative count counts
/// as 0), the rest are the function's arguments (copied with CopyArguments).
/// Returns the number of values pushed onto L: none when script is null or
/// has no thread, else the top count values of the script's stack after the
/// call (the results, or the error value last after a failure); a count that
/// does not fit on the stacks gives none. The script's stack is cut back to
/// its height before the call. A name that is not a string or a count that
/// is not a number raises the argument error in L.
int CallObjectFunction(lua_State* L, LuaScript* script);

} // namespace Script
