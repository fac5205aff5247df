#include "Lua_Script.h"

#include "Lua_Bytecode.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptErrorReport.h"

std::vector<LuaScript::Resume> LuaScript::resumes_;

namespace {

// Free stack slots reserved on the main state before each new thread and on
// each new thread, so that callers can push arguments without checking.
constexpr int ReservedSlots = 100;

// Hands a stored chunk to the interpreter in one piece.
struct ChunkReader {
    const std::vector<unsigned char>* bytes;
    bool done;
};

const char* ReadWholeChunk(lua_State*, void* data, size_t* size)
{
    ChunkReader* reader = static_cast<ChunkReader*>(data);
    if (reader->done || reader->bytes->empty()) {
        *size = 0;
        return nullptr;
    }
    reader->done = true;
    *size = reader->bytes->size();
    return reinterpret_cast<const char*>(reader->bytes->data());
}

} // namespace

LuaScript::LuaScript()
{
    lua_State* main = Script::MainState();
    if (main != nullptr)
        CreateThread(main);
}

LuaScript::~LuaScript()
{
    for (Resume& resume : resumes_) {
        if (resume.script == this)
            resume.script = nullptr;
    }
}

LuaScript* LuaScript::GetResumingScript(lua_State* L)
{
    if (resumes_.empty() || resumes_.back().thread != L)
        return nullptr;
    return resumes_.back().script;
}

void LuaScript::CreateThread(lua_State* main)
{
    lua_checkstack(main, ReservedSlots);
    thread_ = lua_newthread(main);
    // The registry reference is the thread's only anchor; ReleaseThread drops
    // it when the script is discarded.
    threadReference_ = luaL_ref(main, LUA_REGISTRYINDEX);
    lua_checkstack(thread_, ReservedSlots);

    // Own globals whose missing keys are read from the shared globals.
    lua_newtable(thread_);
    lua_newtable(thread_);
    lua_pushvalue(thread_, LUA_GLOBALSINDEX);
    lua_setfield(thread_, -2, "__index");
    lua_setmetatable(thread_, -2);
    lua_replace(thread_, LUA_GLOBALSINDEX);

    // shared globals[thread] = script, so that the Script library can find
    // the script that calls it.
    lua_pushlightuserdata(main, thread_);
    lua_pushlightuserdata(main, this);
    lua_rawset(main, LUA_GLOBALSINDEX);
}

void LuaScript::ReleaseThread()
{
    lua_State* main = Script::MainState();
    if (thread_ == nullptr || main == nullptr)
        return;
    lua_pushlightuserdata(main, thread_);
    lua_pushnil(main);
    lua_rawset(main, LUA_GLOBALSINDEX);
    Script::ReleaseThreadReference(thread_, threadReference_);
    thread_ = nullptr;
    threadReference_ = LUA_NOREF;
}

LuaScript* LuaScript::FromThread(lua_State* L)
{
    lua_pushlightuserdata(L, L);
    lua_gettable(L, LUA_GLOBALSINDEX);
    LuaScript* script = static_cast<LuaScript*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return script;
}

void LuaScript::LoadScript(const char* path)
{
    if (path == nullptr || thread_ == nullptr)
        return;
    if (Script::LoadFile(thread_, path) != 0) {
        const char* message = lua_tostring(thread_, -1);
        Script::ReportScriptLoadError(message ? message : "");
        return;
    }
    std::vector<unsigned char> stripped;
    Script::DumpStripped(thread_, stripped);
    bytecode_ = std::move(stripped);
}

void LuaScript::LoadScriptFrom(LuaScript* other)
{
    if (other == nullptr || thread_ == nullptr)
        return;
    ChunkReader reader{&other->bytecode_, false};
    // A failed load leaves the message on the stack, and the resume below
    // then fails at once.
    lua_load(thread_, ReadWholeChunk, &reader, "loaded_chunk");
    std::vector<unsigned char> copy = other->bytecode_;
    bytecode_ = std::move(copy);
    ResumeScript();
}

void LuaScript::RunScriptFile(const char* path)
{
    if (path == nullptr)
        return;
    name_ = path;
    LoadScript(path);
    ResumeScript();
}

int LuaScript::ResumeScript()
{
    state_ = Running;
    if (thread_ == nullptr)
        return LUA_ERRRUN;
    // The resumed script may end up deleting this object (its owner can be
    // destroyed from inside the script), so nothing here touches members
    // once the resume has started.
    resumes_.push_back({thread_, this});
    const int status = lua_resume(thread_, 0);
    resumes_.pop_back();
    return status;
}

void LuaScript::UpdateScript(float dt)
{
    clock_ += dt;
    if (state_ == WaitingForTime) {
        if (wakeTime_ <= clock_)
            ResumeScript();
    } else if (state_ == WaitingForFrames) {
        --framesLeft_;
        if (framesLeft_ <= 0)
            ResumeScript();
    }
}

void LuaScript::WaitFrames(int32_t frames)
{
    framesLeft_ = frames;
    state_ = WaitingForFrames;
}

void LuaScript::WaitUntil(float wakeTime)
{
    wakeTime_ = wakeTime;
    state_ = WaitingForTime;
}
