#include "Core_ScriptHandle.h"

#include "Core_AddressTable.h"
#include "Core_Object.h"

#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace Core {

namespace {

// Records come in blocks that are never freed.
constexpr size_t RecordsPerBlock = 1024;

// Objects are made and deleted on several threads (network and sound
// threads create records too), so registering has its own lock; checking a
// handle reads its record alone. The table is never destroyed: objects may
// still be deleted during exit-time teardown.
struct LiveTable {
    std::mutex mutex;
    AddressTable<LiveRecord*> records;
    std::vector<std::unique_ptr<LiveRecord[]>> blocks;
    LiveRecord* free = nullptr;
    /// Taken under the lock when registering; RenewLiveObject takes one
    /// without it.
    std::atomic<uint64_t> lastSerial{0};

    LiveRecord* TakeRecord()
    {
        if (!free) {
            blocks.emplace_back(new LiveRecord[RecordsPerBlock]);
            LiveRecord* block = blocks.back().get();
            for (size_t i = 0; i < RecordsPerBlock; ++i)
                block[i].nextFree = i + 1 < RecordsPerBlock ? &block[i + 1] : nullptr;
            free = block;
        }
        LiveRecord* record = free;
        free = record->nextFree;
        record->nextFree = nullptr;
        return record;
    }
};

// The record of handles made for an object that was not live: never
// registered, so its serial stays 0.
const LiveRecord noObjectRecord;

LiveTable& GetLiveTable()
{
    static LiveTable* table = new LiveTable();
    return *table;
}

// Registers object under the table's lock; returns its record and serial.
std::pair<const LiveRecord*, uint64_t> Register(const void* object)
{
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const uint64_t serial = ++table.lastSerial;
    LiveRecord*& record = table.records.Insert(object);
    if (!record)
        record = table.TakeRecord();
    // Released: a handle that reads the object from a record taken again
    // then sees the serial the record was given back with, or a later one.
    record->object.store(object, std::memory_order_release);
    record->serial.store(serial, std::memory_order_release);
    return {record, serial};
}

} // namespace

uint64_t RegisterLiveObject(const void* object)
{
    return Register(object).second;
}

const LiveRecord* RegisterLiveRecord(const void* object)
{
    return Register(object).first;
}

void UnregisterLiveObject(const void* object)
{
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    LiveRecord* record = table.records.Remove(object);
    if (record == nullptr)
        return;
    record->serial.store(0, std::memory_order_release);
    record->object.store(nullptr, std::memory_order_release);
    record->nextFree = table.free;
    table.free = record;
}

namespace {

// Sets the serial of the record the object keeps. A live object's record
// stays its own until the object is deleted, so its owner needs no lock
// here; the fresh serial comes from the same count as those that
// registering gives. The table hands out its records as const; they are
// its own to change.
bool SetOwnSerial(Object* object, bool fresh)
{
    const LiveRecord* record = object != nullptr ? object->GetLiveRecord() : nullptr;
    if (record == nullptr || record->object.load(std::memory_order_acquire) != object)
        return false;
    const uint64_t serial = fresh ? GetLiveTable().lastSerial.fetch_add(1) + 1 : 0;
    const_cast<LiveRecord*>(record)->serial.store(serial, std::memory_order_release);
    return true;
}

} // namespace

bool RetireLiveObject(Object* object)
{
    return SetOwnSerial(object, false);
}

bool RenewLiveObject(Object* object)
{
    return SetOwnSerial(object, true);
}

uint64_t GetLiveSerial(const void* object)
{
    return MakeScriptHandle(const_cast<void*>(object)).serial;
}

ScriptHandle MakeScriptHandle(void* object)
{
    if (object == nullptr)
        return ScriptHandle{nullptr, 0, nullptr};
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    LiveRecord* const* found = table.records.Find(object);
    if (found == nullptr)
        return ScriptHandle{&noObjectRecord, 0, nullptr};
    return ScriptHandle{*found, (*found)->serial.load(std::memory_order_relaxed), nullptr};
}

ScriptHandle MakeScriptHandle(Object* object)
{
    const LiveRecord* record = object != nullptr ? object->GetLiveRecord() : nullptr;
    if (record != nullptr && record->object.load(std::memory_order_acquire) == object) {
        const uint64_t serial = record->serial.load(std::memory_order_acquire);
        // Read again: a record given back and taken by another object
        // between the two reads is not taken for this object's.
        if (serial != 0 && record->object.load(std::memory_order_acquire) == object)
            return ScriptHandle{record, serial, nullptr};
    }
    return MakeScriptHandle(static_cast<void*>(object));
}

namespace {

int PushHandle(lua_State* L, const ScriptHandle& handle, const char* className)
{
    ScriptHandle* pushed = new (lua_newuserdata(L, sizeof(ScriptHandle))) ScriptHandle(handle);
    luaL_getmetatable(L, className);
    pushed->metatable = lua_topointer(L, -1);
    lua_setmetatable(L, -2);
    return 1;
}

} // namespace

int PushScriptHandle(lua_State* L, void* object, const char* className)
{
    return PushHandle(L, MakeScriptHandle(object), className);
}

int PushScriptHandle(lua_State* L, Object* object, const char* className)
{
    return PushHandle(L, MakeScriptHandle(object), className);
}

} // namespace Core
