#pragma once
#include <lua.hpp>

#include <type_traits>

/// The one way in which engine code reaches script code outside a script's
/// own run: a collection (a finaliser may run), a lookup or store in a
/// script's table (a metamethod may run), a call. Anything such a step raises
/// is caught here instead of ending the process from the interpreter, and is
/// reported as a script error. Main thread only.
namespace Script {

/// Makes the gateway's function in a new main state before any script runs,
/// so that no later use allocates outside protection; InitEngine calls it.
void InstallProtectedCalls(lua_State* main);

/// Runs body(data, L) on L inside a protected call, on a stack frame of its
/// own: what body pushes is dropped when it returns. An error raised inside
/// is told to the user as a script error: the "Script Error" box with the
/// interpreter's message, then the request to quit, so the main loop ends
/// after the current frame with exit code 1 (unless an earlier failure set
/// another code). Returns whether body ran to its end. L must be a state or
/// thread of the engine's main state.
bool RunProtected(lua_State* L, void (*body)(void* data, lua_State* L), void* data);

/// The same for any callable taking the state.
template <class Body>
bool RunProtected(lua_State* L, Body&& body)
{
    using Callable = std::remove_reference_t<Body>;
    return RunProtected(
        L, [](void* data, lua_State* state) { (*static_cast<Callable*>(data))(state); },
        const_cast<void*>(static_cast<const void*>(&body)));
}

} // namespace Script
