#pragma once
#include <cstdint>

struct lua_State;

namespace Core {

/// What a script holds for an engine object: the object's address and the
/// serial the object had when the handle was made. The handle is valid only
/// while GetLiveSerial(object) still answers that serial, so a handle to a
/// deleted object (or to a new object at a reused address) is recognised.
struct ScriptHandle {
    void* object;
    uint64_t serial;
};

/// Marks object as live and returns its fresh serial (never 0).
uint64_t RegisterLiveObject(const void* object);

/// Marks object as no longer live.
void UnregisterLiveObject(const void* object);

/// The serial of a live object, or 0 when nothing live is at that address.
uint64_t GetLiveSerial(const void* object);

/// Pushes a fresh full userdata holding the ScriptHandle {object, its live
/// serial} and gives it the metatable registered under className (none when
/// no such metatable exists). Returns 1, the number of values pushed.
int PushScriptHandle(lua_State* L, void* object, const char* className);

} // namespace Core
