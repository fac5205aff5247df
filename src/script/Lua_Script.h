#pragma once
#include "Core_Object.h"
#include "Core_String.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <lua.hpp>

/// One running script: a coroutine (thread) of the main script state that runs
/// the script's chunk and its event functions, with its own globals table
/// whose missing keys fall back to the shared globals, its own clock, its wait
/// state and its compiled chunk without debug information. Scripts are made
/// by Script::CreateScript and ended by the engine (Script::DestroyScript,
/// Script::DestroyAllScripts, Script::ShutdownEngine).
class LuaScript : public Core::Object {
public:
    /// The wait states of a script.
    enum State : int32_t {
        NotStarted = 0,       ///< constructed, never resumed
        Running = 1,          ///< running; also after its chunk returned or failed
        WaitingForTime = 3,   ///< waits until the clock reaches the wake time
        WaitingForFrames = 4, ///< waits for a number of updates
    };

    /// Builds the thread with its own globals and registers it in the main
    /// state. Without a main state the script has no thread and does nothing.
    LuaScript();
    ~LuaScript() override;

    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    /// The script's thread; callers push arguments and call its globals on it.
    lua_State* GetThread() const { return thread_; }

    /// Compiles the file at path into the thread (the chunk stays on the
    /// thread's stack) and keeps its stripped bytecode. A file that cannot be
    /// loaded shows the "Script Error" box and asks the program to quit; the
    /// interpreter's message then stays on the thread's stack.
    void LoadScript(const char* path);

    /// Loads other's stored bytecode into this thread, takes it as its own,
    /// then resumes this script. The name is not changed. Every script loaded
    /// from the same bytecode runs its own closure of one compiled chunk,
    /// made with this script's globals, so copies cost no compile and share
    /// the chunk's code.
    void LoadScriptFrom(LuaScript* other);

    /// Names the script after path, loads the file and resumes the script. A
    /// null path does nothing.
    void RunScriptFile(const char* path);

    /// Sets the state to Running and resumes the thread with no arguments;
    /// returns the interpreter's resume status.
    int ResumeScript();

    /// Advances the clock by dt seconds and resumes a wait that has come due.
    void UpdateScript(float dt);

    /// True while the script is not Running: before its first run and while a
    /// wait is pending. Event functions are skipped while it is true.
    bool IsWaiting() const { return state_ != Running; }

    /// Marks the script for deletion by the next Script::UpdateScripts.
    void MarkDead() { dead_ = true; }
    /// Whether the engine has discarded, or is about to discard, the script.
    bool IsDead() const { return dead_; }

    /// Starts a wait of the given number of updates (Script.WaitFrame).
    void WaitFrames(int32_t frames);
    /// Starts a wait until the clock reaches wakeTime (Script.WaitTime).
    void WaitUntil(float wakeTime);

    /// The script's own time in seconds.
    float GetClock() const { return clock_; }
    /// The wait state.
    State GetState() const { return static_cast<State>(state_); }
    /// The full path the script was run from; empty for one loaded from
    /// another script's bytecode.
    const Core::String& GetName() const { return name_; }
    /// The compiled chunk without debug information; empty until loaded.
    const std::vector<unsigned char>& GetBytecode() const { return *bytecode_; }

    /// The script whose thread is L, or null when L belongs to no script.
    static LuaScript* FromThread(lua_State* L);

    /// The script whose thread ResumeScript is running right now (the
    /// innermost one when resumes nest) when that thread is L; null otherwise.
    /// Only that script may start a wait.
    static LuaScript* GetResumingScript(lua_State* L);

    /// Drops the thread's anchor and its registration in the main state so
    /// that the interpreter can collect the thread. The engine calls it when
    /// it discards the script while the main state is open.
    void ReleaseThread();

private:
    using Bytecode = std::shared_ptr<const std::vector<unsigned char>>;

    void CreateThread(lua_State* main);
    /// Pushes onto the thread a new closure of source's compiled chunk whose
    /// globals are this script's (or the error of making it); false, with
    /// nothing pushed, when source's bytecode cannot be shared that way.
    bool PushSharedChunk(LuaScript* source);
    /// Drops this script's reference to the maker of its chunk's closures.
    void ReleaseChunkMaker();

    // What every event call reads first: the thread and whether it waits.
    lua_State* thread_ = nullptr;
    int32_t state_ = NotStarted;
    int threadReference_ = LUA_NOREF;
    float clock_ = 0.0f;
    float wakeTime_ = 0.0f;
    int32_t framesLeft_ = 0;
    bool dead_ = false;
    Bytecode bytecode_;
    /// Registry reference to the function that makes closures of the chunk
    /// of bytecode_, shared by every script holding the same bytecode.
    int chunkMaker_ = LUA_NOREF;
    Core::String name_;

    /// One resume in progress; script becomes null when the script is
    /// deleted while its thread runs.
    struct Resume {
        lua_State* thread;
        LuaScript* script;
    };
    static std::vector<Resume> resumes_;
};
