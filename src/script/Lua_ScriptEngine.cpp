#include "Lua_ScriptEngine.h"

#include "Core_AddressSanitizer.h"
#include "Core_AddressTable.h"
#include "Lua_BlockPool.h"
#include "Lua_Bytecode.h"
#include "Lua_CheckedLoaders.h"
#include "Lua_MadeObjects.h"
#include "Lua_ProtectedCall.h"
#include "Lua_Script.h"
#include "Lua_ScriptLibrary.h"
#include "PAL_ReplacementFile.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace Script {

namespace {

lua_State* mainState = nullptr;
// The main state's memory; it outlives the state.
std::unique_ptr<BlockPool> mainPool;
uint32_t generation = 0;

// Live scripts in creation order. A destroyed script's entry is set to null;
// empty entries are removed after a walk of UpdateScripts, and outside walks
// once they make up half the list, so that destroying many scripts one by
// one costs no more than a step each.
std::vector<LuaScript*> liveScripts;
// The entry of each live script in liveScripts. The pointer is only looked
// up, never followed: a pointer that is not a live script finds nothing.
Core::AddressTable<size_t> liveEntries;
size_t emptyEntries = 0;
bool walkingScripts = false;

// Threads of discarded scripts that were still executing when discarded.
struct PendingRelease {
    lua_State* thread;
    int reference;
};
std::vector<PendingRelease> pendingReleases;

// An error outside any protected call: the message goes to standard error
// and the interpreter then ends the process.
int ReportUnprotectedError(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", message != nullptr ? message : "?");
    return 0;
}

// A thread may lose its anchor unless it is running or waiting for a call it
// made to return: then it has active frames and is not suspended in a yield.
bool IsThreadIdle(lua_State* thread)
{
    if (lua_status(thread) != 0)
        return true;
    lua_Debug frame;
    return lua_getstack(thread, 0, &frame) == 0;
}

void ReleasePendingThreads()
{
    if (mainState == nullptr)
        return;
    size_t kept = 0;
    for (const PendingRelease& pending : pendingReleases) {
        if (IsThreadIdle(pending.thread))
            luaL_unref(mainState, LUA_REGISTRYINDEX, pending.reference);
        else
            pendingReleases[kept++] = pending;
    }
    pendingReleases.resize(kept);
}

void DiscardScript(LuaScript* script)
{
    script->MarkDead();
    script->ReleaseThread();
    delete script;
}

void RemoveEmptyEntries()
{
    size_t kept = 0;
    for (LuaScript* script : liveScripts) {
        if (script == nullptr)
            continue;
        liveEntries.Insert(script) = kept;
        liveScripts[kept++] = script;
    }
    liveScripts.resize(kept);
    emptyEntries = 0;
}

// Empties the entry at index (which holds a live script).
void EmptyEntry(size_t index)
{
    liveEntries.Remove(liveScripts[index]);
    liveScripts[index] = nullptr;
    ++emptyEntries;
}

// Forgets every live script; returns them in creation order (with nulls).
std::vector<LuaScript*> TakeLiveScripts()
{
    std::vector<LuaScript*> scripts;
    scripts.swap(liveScripts);
    liveEntries = {};
    emptyEntries = 0;
    return scripts;
}

} // namespace

void InitEngine()
{
    if (mainState != nullptr)
        ShutdownEngine();
    ++generation;
#if ZORVEL_ADDRESS_SANITIZER
    // Sanitizer builds give every script block its own heap allocation, so
    // overruns and stale reads inside the interpreter's data are still caught.
    mainState = luaL_newstate();
    if (mainState == nullptr)
        return;
#else
    mainPool = std::make_unique<BlockPool>();
    mainState = lua_newstate(&BlockPool::Allocate, mainPool.get());
    if (mainState == nullptr) {
        mainPool.reset();
        return;
    }
#endif
    lua_atpanic(mainState, &ReportUnprotectedError);
    luaopen_base(mainState);
    lua_settop(mainState, 0);
    luaL_openlibs(mainState);
    InstallCheckedLoaders(mainState);
    InstallProtectedCalls(mainState);
    OpenScriptLibrary(mainState);
    lua_settop(mainState, 0);
}

void ShutdownEngine()
{
    // What the scripts made and never placed goes with them, while the
    // scripts those objects run are still alive.
    MadeObjects::DeleteUnplaced();
    ++generation;
    if (mainState != nullptr) {
        // The interpreter runs the finalisers left at close under its own
        // protection, each once: an error there ends that finaliser only.
        lua_close(mainState);
        mainState = nullptr;
    }
    mainPool.reset();
    pendingReleases.clear();
    // The threads went with the state: the scripts are deleted without
    // touching it.
    for (LuaScript* script : TakeLiveScripts()) {
        if (script != nullptr) {
            script->MarkDead();
            delete script;
        }
    }
}

void CollectGarbage()
{
    if (mainState == nullptr)
        return;
    ReleasePendingThreads();
    // The collection runs the finalisers of dead script values: script code.
    RunProtected(mainState, [](lua_State* L) { lua_gc(L, LUA_GCCOLLECT, 0); });
}

lua_State* MainState()
{
    return mainState;
}

uint32_t EngineGeneration()
{
    return generation;
}

LuaScript* CreateScript()
{
    if (mainState == nullptr)
        return nullptr;
    ReleasePendingThreads();
    LuaScript* script = new ("Lua_ScriptEngine", __LINE__) LuaScript();
    liveScripts.push_back(script);
    liveEntries.Insert(script) = liveScripts.size() - 1;
    return script;
}

void DestroyScript(LuaScript* script)
{
    if (script == nullptr)
        return;
    const size_t* found = liveEntries.Find(script);
    if (found == nullptr)
        return;
    EmptyEntry(*found);
    if (!walkingScripts && emptyEntries * 2 > liveScripts.size())
        RemoveEmptyEntries();
    DiscardScript(script);
    ReleasePendingThreads();
}

void DestroyAllScripts()
{
    for (LuaScript* script : TakeLiveScripts()) {
        if (script != nullptr)
            DiscardScript(script);
    }
    ReleasePendingThreads();
}

LuaScript* FindScript(const Core::String& path)
{
    for (LuaScript* script : liveScripts) {
        if (script != nullptr && script->GetName() == path)
            return script;
    }
    return nullptr;
}

void UpdateScripts(float dt)
{
    ReleasePendingThreads();
    const bool outerWalk = walkingScripts;
    walkingScripts = true;
    // Scripts created during the walk wait for the next update.
    const size_t count = liveScripts.size();
    for (size_t i = 0; i < count && i < liveScripts.size(); ++i) {
        LuaScript* script = liveScripts[i];
        if (script == nullptr)
            continue;
        script->UpdateScript(dt);
        // The entry is null when the script was destroyed while it ran.
        script = i < liveScripts.size() ? liveScripts[i] : nullptr;
        if (script != nullptr && script->IsDead()) {
            EmptyEntry(i);
            DiscardScript(script);
        }
    }
    walkingScripts = outerWalk;
    if (!walkingScripts)
        RemoveEmptyEntries();
}

int GetScriptCount()
{
    int count = 0;
    for (LuaScript* script : liveScripts)
        count += script != nullptr ? 1 : 0;
    return count;
}

void CompileFile(const char* source, const char* destination)
{
    if (source == nullptr || destination == nullptr || mainState == nullptr)
        return;
    const int top = lua_gettop(mainState);
    std::vector<unsigned char> stripped;
    const bool compiled = LoadFile(mainState, source) == 0 && DumpStripped(mainState, stripped);
    lua_settop(mainState, top);
    if (!compiled)
        return;
    // A chunk that cannot be written whole leaves an earlier one in place.
    PAL::ReplacementFile file;
    if (file.Open(destination) == nullptr)
        return;
    std::fwrite(stripped.data(), 1, stripped.size(), file.GetStream());
    file.Commit();
}

void ReleaseThreadReference(lua_State* thread, int reference)
{
    if (mainState == nullptr || reference == LUA_NOREF)
        return;
    if (IsThreadIdle(thread))
        luaL_unref(mainState, LUA_REGISTRYINDEX, reference);
    else
        pendingReleases.push_back({thread, reference});
}

} // namespace Script
