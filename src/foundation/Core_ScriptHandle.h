#pragma once
#include <atomic>
#include <cstdint>

struct lua_State;

namespace Core {

/// Where a registered object's liveness is kept apart from the object: its
/// current serial, 0 while nothing live uses the record. Records are never
/// freed, so a handle that outlives its object can still read its record; a
/// record is reused only with a fresh serial, which no older handle holds.
/// Two records share a cache line and none spans two, so a handle's check
/// reads the serial and the object from one line.
struct alignas(32) LiveRecord {
    std::atomic<uint64_t> serial{0};
    /// The object that holds the record while it is live; null while free.
    std::atomic<const void*> object{nullptr};
    LiveRecord* nextFree = nullptr;
};

class Object;

/// What a script holds for an engine object: the object's liveness record
/// and the serial the object had when the handle was made. The handle is
/// valid only while the record still holds that serial, so a handle to a
/// deleted object (or to a new object at a reused address) is recognised
/// without a lock or a lookup; while it is valid, the record names the
/// object (HandleObject). A handle made for no object has no record; one
/// made for an object that was not live has the record of no object, whose
/// serial is always 0.
///
/// The handle also keeps the address of the class metatable it was given
/// when pushed (null for none). Scripts can give the userdata another
/// metatable, but not change its bytes: a check that finds the class's
/// metatable in both places knows the object is of that class.
struct ScriptHandle {
    const LiveRecord* record;
    uint64_t serial;
    const void* metatable;
};

/// Marks object as live and returns its fresh serial (never 0).
uint64_t RegisterLiveObject(const void* object);

/// Marks object as live and returns its liveness record, which holds the
/// object's fresh serial; the record stays the object's until it is
/// unregistered. Objects that keep it make their handles without a lookup.
const LiveRecord* RegisterLiveRecord(const void* object);

/// Marks object as no longer live: every handle made for it stops being
/// valid, on every thread.
void UnregisterLiveObject(const void* object);

/// Ends every handle made so far for an engine object that its owner sets
/// aside to use again instead of deleting it: the object reads as not live
/// (serial 0) but keeps its record. False when the object holds no record
/// of its own.
bool RetireLiveObject(Object* object);

/// Makes a retired engine object live again under a fresh serial, which no
/// handle made before holds. False when the object holds no record of its
/// own.
bool RenewLiveObject(Object* object);

/// The serial of a live object, or 0 when nothing live is at that address.
uint64_t GetLiveSerial(const void* object);

/// A handle for object: its serial and record when it is live, serial 0 and
/// the record of no object when it is not, no record for a null object; no
/// metatable yet (its pusher records one).
ScriptHandle MakeScriptHandle(void* object);

/// The same for an engine object, read from the liveness record the object
/// keeps: no lock and no lookup while the record is still the object's.
ScriptHandle MakeScriptHandle(Object* object);

/// True while the object the handle was made for has not been unregistered.
inline bool IsHandleLive(const ScriptHandle& handle)
{
    return handle.serial != 0 && handle.record->serial.load(std::memory_order_acquire) == handle.serial;
}

/// The object of a live handle, read from its record; null when the handle
/// is not live (IsHandleLive), or stops being so while it is read.
inline void* HandleObject(const ScriptHandle& handle)
{
    if (handle.serial == 0)
        return nullptr;
    // The object is read first: a record given back and taken by another
    // object stores that object after clearing the serial, so a reader that
    // sees the other object sees a serial other than the handle's.
    const void* object = handle.record->object.load(std::memory_order_acquire);
    if (handle.record->serial.load(std::memory_order_acquire) != handle.serial)
        return nullptr;
    return const_cast<void*>(object);
}

/// True when the handle was made for no object at all.
inline bool IsNullHandle(const ScriptHandle& handle)
{
    return handle.record == nullptr;
}

/// Pushes a fresh full userdata holding MakeScriptHandle(object) and gives
/// it the metatable registered under className (none when no such metatable
/// exists). Returns 1, the number of values pushed.
int PushScriptHandle(lua_State* L, void* object, const char* className);

/// The same for an engine object, whose handle is made from its own record.
int PushScriptHandle(lua_State* L, Object* object, const char* className);

} // namespace Core
