#pragma once

// The script layer defines these; the foundation only passes them along.
class LuaScript;
struct lua_State;

namespace Core {

/// Root interface of every class that scripts can reach. Its two operations
/// come first in every such class: the attached script, and pushing the
/// object onto a script stack as a handle.
class Base {
public:
    /// The script attached to this object; none unless a class overrides it.
    virtual LuaScript* GetScript();

    /// Pushes a handle to this object onto the script stack and returns the
    /// number of values pushed (1). Classes reachable from scripts override
    /// it to push a handle carrying their script class's metatable; this
    /// default pushes nil, as a plain Base has no script class.
    virtual int PushToScript(lua_State* L);

    virtual ~Base();
};

} // namespace Core
