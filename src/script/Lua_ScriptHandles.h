#pragma once
#include "Core_CacheLine.h"
#include "Core_ScriptHandle.h"

#include <lua.hpp>

#include <cstddef>

namespace Core { class Object; }

namespace Script {

/// What every handle metatable made by Script::ClassBinding carries under a
/// private key: the class it serves and how to push one of its objects again.
struct BindingInfo {
    /// The script class name.
    const char* className;
    /// True when the class derives from Core::Object: its handles then hold
    /// the object's Core::Object address.
    bool isCoreObject;
    /// Pushes a fresh handle for the object held by a handle of the class
    /// (through the object's own PushToScript where it has one); returns the
    /// number of values pushed.
    int (*pushAgain)(lua_State* L, void* object);
};

/// A handle that owns its object: made by New and PushCopy for classes that
/// are not Core::Objects. Collecting the handle deletes the object. Its first
/// part is an ordinary Core::ScriptHandle.
struct OwningHandle {
    Core::ScriptHandle handle;
    /// Deletes the object as one of its own class, whatever metatable a
    /// script gives the handle later.
    void (*destroy)(void* object);
    /// True when the binding, not the object itself, registered it as live.
    bool registeredHere;
};

/// What the Lua library keeps in front of the block of every full userdata:
/// its collector header, its metatable, its environment and its size. Read
/// it only where UserdataHeaderReadable said yes, and only for a value known
/// to be a full userdata.
struct UserdataHeader {
    void* next;
    unsigned char type;
    unsigned char marked;
    const void* metatable;
    const void* environment;
    size_t size;
};

// A handle and the header in front of it fill no more than a cache line, so
// the checks of a call on an object read one line of its userdata.
static_assert(sizeof(UserdataHeader) + sizeof(Core::ScriptHandle) <= Core::CacheLineBytes);

/// True when the header in front of a full userdata's block has the layout
/// of UserdataHeader in the Lua library this program runs with: decided once
/// per process, on the first call, from userdata made for the purpose in L.
bool UserdataHeaderReadable(lua_State* L);

/// The address of the metatable of the full userdata whose block is at
/// block, the value lua_topointer gives for that metatable (null for none).
inline const void* UserdataMetatable(const void* block)
{
    return (static_cast<const UserdataHeader*>(block) - 1)->metatable;
}

/// Stores info in the metatable at metatableIndex under the private key.
void SetBindingInfo(lua_State* L, int metatableIndex, const BindingInfo* info);

/// The binding record of the full userdata at index, or null when the value
/// is not a handle made by a class binding (any other userdata, no userdata
/// at all, or a handle given another metatable than the one it was pushed
/// with). Runs no script code and raises nothing.
const BindingInfo* GetBindingInfo(lua_State* L, int index);

/// True when the full userdata at index, at least a Core::ScriptHandle in
/// size, carries the metatable its handle recorded when pushed: a handle
/// given another class's metatable afterwards is no object of that class.
bool MadeWithItsMetatable(lua_State* L, int index);

/// True when the handle at index is an owning handle.
bool IsOwningHandle(lua_State* L, int index);

/// The finaliser of every handle metatable: deletes the live object of the
/// owning handle at index 1 (unregistering it where the binding registered
/// it); does nothing for any other value. Returns 0.
int CollectOwningHandle(lua_State* L);

/// Raises the script error for a handle whose object has been deleted.
[[noreturn]] void RaiseDeadHandle(lua_State* L, int index, const char* className);

/// The object held by the binding handle at index: null for any value that is
/// not such a handle or holds a null object; a script error when the handle's
/// object has been deleted. For classes derived from Core::Object the pointer
/// is the object's Core::Object address.
void* ToObject(lua_State* L, int index);

/// The engine object held by the handle at index when its class derives from
/// Core::Object, whatever that class is; null for anything else; a script
/// error for a deleted object. Callers check the kind with dynamic_cast.
Core::Object* ToCoreObject(lua_State* L, int index);

} // namespace Script
