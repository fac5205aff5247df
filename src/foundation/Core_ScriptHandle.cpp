#include "Core_ScriptHandle.h"

#include <lauxlib.h>
#include <lua.h>

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>

namespace Core {

namespace {

// Objects are made and deleted on several threads (network and sound
// threads create records too), so the table has its own lock. It is never
// destroyed: objects may still be deleted during exit-time teardown.
struct LiveTable {
    std::mutex mutex;
    std::unordered_map<const void*, uint64_t> serials;
    uint64_t lastSerial = 0;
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
    table.serials[object] = serial;
    return serial;
}

void UnregisterLiveObject(const void* object)
{
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.serials.erase(object);
}

uint64_t GetLiveSerial(const void* object)
{
    LiveTable& table = GetLiveTable();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.serials.find(object);
    return found == table.serials.end() ? 0 : found->second;
}

int PushScriptHandle(lua_State* L, void* object, const char* className)
{
    void* memory = lua_newuserdata(L, sizeof(ScriptHandle));
    new (memory) ScriptHandle{object, GetLiveSerial(object)};
    luaL_getmetatable(L, className);
    lua_setmetatable(L, -2);
    return 1;
}

} // namespace Core
