#pragma once

struct lua_State;

namespace Script {

/// One entry of a bound class's script method table: the script-visible name
/// and the member function of T that it calls. The function takes the calling
/// script state, reads its own arguments from stack index 1 upward (the
/// object itself has already been removed) and returns the number of results
/// it left on the stack. A table ends with an entry whose name is null.
template <class T>
struct MethodEntry {
    const char* name;
    int (T::*function)(lua_State* L);
};

} // namespace Script
