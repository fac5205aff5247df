#include "Core_ScriptHandle.h"

#include <lauxlib.h>
#include <lua.h>

#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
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
    std::unordered_map<const void*, LiveRecord*> records;
    std::vector<std::unique_ptr<LiveRecord[]>> blocks;
    LiveRecord* free = nullptr;
    uint64_t lastSerial = 0;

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

LiveTable& GetLiveTable()
{
    static LiveTable* table = new LiveTable();
    return *table;
}

} // namespace

uint64_t RegisterLiveObject(const void* object)
{
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const uint64_t serial = ++table.lastSerial;
    LiveRecord*& record = table.records[object];
    if (!record)
        record = table.TakeRecord();
    record->serial.store(serial, std::memory_order_release);
    return serial;
}

void UnregisterLiveObject(const void* object)
{
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.records.find(object);
    if (found == table.records.end())
        return;
    LiveRecord* record = found->second;
    record->serial.store(0, std::memory_order_release);
    record->nextFree = table.free;
    table.free = record;
    table.records.erase(found);
}

uint64_t GetLiveSerial(const void* object)
{
    return MakeScriptHandle(const_cast<void*>(object)).serial;
}

ScriptHandle MakeScriptHandle(void* object)
{
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.records.find(object);
    if (found == table.records.end())
        return ScriptHandle{object, 0, nullptr};
    return ScriptHandle{object, found->second->serial.load(std::memory_order_relaxed), found->second};
}

int PushScriptHandle(lua_State* L, void* object, const char* className)
{
    void* memory = lua_newuserdata(L, sizeof(ScriptHandle));
    new (memory) ScriptHandle(MakeScriptHandle(object));
    luaL_getmetatable(L, className);
    lua_setmetatable(L, -2);
    return 1;
}

} // namespace Core
