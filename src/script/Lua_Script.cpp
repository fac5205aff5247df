#include "Lua_Script.h"

#include "Lua_Bytecode.h"
#include "Lua_ProtectedCall.h"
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

const std::shared_ptr<const std::vector<unsigned char>>& NoBytecode()
{
    static const std::shared_ptr<const std::vector<unsigned char>> none =
        std::make_shared<const std::vector<unsigned char>>();
    return none;
}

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

LuaScript::LuaScript() : bytecode_(NoBytecode())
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
    // Everything that allocates runs on the main state inside one protected
    // call (an allocation may run a collection step, and so a finaliser);
    // the new thread gets its globals by a move, which allocates nothing.
    const bool made = Script::RunProtected(main, [this](lua_State* L) {
        thread_ = lua_newthread(L);
        // The registry reference is the thread's only anchor; ReleaseThread
        // drops it when the script is discarded.
        threadReference_ = luaL_ref(L, LUA_REGISTRYINDEX);
        lua_checkstack(thread_, ReservedSlots);

        // Own globals whose missing keys are read from the shared globals.
        lua_newtable(L);
        lua_newtable(L);
        lua_pushvalue(L, LUA_GLOBALSINDEX);
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_xmove(L, thread_, 1);
        lua_replace(thread_, LUA_GLOBALSINDEX);

        // shared globals[thread] = script, so that the Script library can
        // find the script that calls it.
        lua_pushlightuserdata(L, thread_);
        lua_pushlightuserdata(L, this);
        lua_rawset(L, LUA_GLOBALSINDEX);
    });
    // A script whose thread could not be made whole has none.
    if (!made)
        ReleaseThread();
}

void LuaScript::ReleaseThread()
{
    lua_State* main = Script::MainState();
    if (thread_ == nullptr || main == nullptr)
        return;
    lua_pushlightuserdata(main, thread_);
    lua_pushnil(main);
    lua_rawset(main, LUA_GLOBALSINDEX);
    ReleaseChunkMaker();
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
        Script::ReportScriptError(message ? message : "");
        return;
    }
    auto stripped = std::make_shared<std::vector<unsigned char>>();
    Script::DumpStripped(thread_, *stripped);
    ReleaseChunkMaker();
    bytecode_ = std::move(stripped);
}

void LuaScript::LoadScriptFrom(LuaScript* other)
{
    if (other == nullptr || thread_ == nullptr)
        return;
    if (!PushSharedChunk(other)) {
        ReleaseChunkMaker();
        ChunkReader reader{other->bytecode_.get(), false};
        // A failed load leaves the message on the stack, and the resume
        // below then fails at once.
        lua_load(thread_, ReadWholeChunk, &reader, "loaded_chunk");
    }
    bytecode_ = other->bytecode_;
    ResumeScript();
}

bool LuaScript::PushSharedChunk(LuaScript* source)
{
    // A suspended thread gets the chunk the plain way: nothing is called on
    // it before its resume.
    if (source->bytecode_->empty() || lua_status(thread_) != 0)
        return false;
    if (source->chunkMaker_ == LUA_NOREF) {
        std::vector<unsigned char> maker;
        if (!Script::MakeClosureMaker(*source->bytecode_, maker))
            return false;
        if (luaL_loadbuffer(thread_, reinterpret_cast<const char*>(maker.data()), maker.size(), "loaded_chunk") != 0) {
            lua_pop(thread_, 1);
            return false;
        }
        source->chunkMaker_ = luaL_ref(thread_, LUA_REGISTRYINDEX);
    }
    lua_rawgeti(thread_, LUA_REGISTRYINDEX, source->chunkMaker_);
    if (source != this) {
        ReleaseChunkMaker();
        lua_pushvalue(thread_, -1);
        chunkMaker_ = luaL_ref(thread_, LUA_REGISTRYINDEX);
    }
    // The closure takes the maker's environment, set to this script's
    // globals just for the call; the maker then gets the registry, so that
    // it keeps no script's globals alive.
    lua_pushvalue(thread_, -1);
    lua_pushvalue(thread_, LUA_GLOBALSINDEX);
    lua_setfenv(thread_, -2);
    lua_pcall(thread_, 0, 1, 0);
    lua_pushvalue(thread_, LUA_REGISTRYINDEX);
    lua_setfenv(thread_, -3);
    lua_remove(thread_, -2);
    return true;
}

void LuaScript::ReleaseChunkMaker()
{
    lua_State* main = Script::MainState();
    if (main != nullptr && chunkMaker_ != LUA_NOREF)
        luaL_unref(main, LUA_REGISTRYINDEX, chunkMaker_);
    chunkMaker_ = LUA_NOREF;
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
