/*
 * Exercises the Lua script engine through the EngineTest fixture. Scripts are written into a
 * temporary folder, run with RunScriptFile or Run, resumed by UpdateScripts and removed with
 * DestroyScript, and each test then reads globals back from a script's thread or from the main
 * state. Each script keeps its own globals and falls back to the main state's shared ones, and a
 * wait suspends its chunk until enough updates or seconds have passed. Later tests cover copies
 * made with LoadScriptFrom, the order of destruction, restarting the engine, load failures that
 * ask the program to quit, library scripts, Script.Compile, and the refusal of damaged compiled
 * chunks by every loader.
 */
#include "Engine_Application.h"
#include "Lua_LibraryScripts.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "PAL_MessagePump.h"
#include "FileSizeLimit.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using ScriptTest::EngineTest;

TEST_F(EngineTest, ScriptGlobalsAreOwnAndFallBackToSharedOnes)
{
    // The main state sets both names as shared globals before any script exists, so both scripts
    // can fall back to them.
    DoMain("shared = 'main'; hidden = 'main'");
    // Script a writes hidden into its own globals only, so script b still reads the shared 'main'
    // value, and the main state never sees mine.
    LuaScript* a = Run("a.lua", "mine = 1; hidden = 'a'; seenShared = shared");
    LuaScript* b = Run("b.lua", "seenMine = mine; seenHidden = hidden");

    EXPECT_EQ(Number(a->GetThread(), "mine"), 1);
    EXPECT_TRUE(IsNil(b->GetThread(), "seenMine"));
    EXPECT_TRUE(IsNil(main_, "mine"));
    // Each lua_getfield pushes a value onto the thread's stack; the settop calls at the end drop
    // those values so the threads are left as they were.
    lua_getfield(b->GetThread(), LUA_GLOBALSINDEX, "seenHidden");
    EXPECT_STREQ(lua_tostring(b->GetThread(), -1), "main");
    lua_getfield(a->GetThread(), LUA_GLOBALSINDEX, "seenShared");
    EXPECT_STREQ(lua_tostring(a->GetThread(), -1), "main");
    lua_settop(a->GetThread(), 0);
    lua_settop(b->GetThread(), 0);
}

TEST_F(EngineTest, ScriptIsWaitingUntilItFirstRuns)
{
    LuaScript* script = Script::CreateScript();
    EXPECT_TRUE(script->IsWaiting());
    EXPECT_EQ(script->GetState(), LuaScript::NotStarted);
    // A chunk that never waits runs to its end inside RunScriptFile, so the script leaves
    // NotStarted without any update.
    script->RunScriptFile(WriteScript("run.lua", "x = 1").c_str());
    EXPECT_FALSE(script->IsWaiting());
    EXPECT_EQ(script->GetState(), LuaScript::Running);
}

struct WaitCase {
    // Lua source placed before `resumed = true`, so `resumed` becomes non-nil only once every wait
    // in it has passed.
    const char* waits;
    // Seconds passed to each UpdateScripts call.
    float dt;
    int resumesAtUpdate; // -1: not within the updates run
};

class WaitTest : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesAtTheExpectedUpdate)
{
    const WaitCase& c = GetParam();
    // The chunk stops at its first wait during Run, so `resumed` is still nil before the first
    // update.
    LuaScript* script = Run("wait.lua", std::string(c.waits) + "\nresumed = true");
    EXPECT_TRUE(script->IsWaiting());
    int resumedAt = -1;
    // Runs at most 12 updates and stops at the first one after which `resumed` is set, so
    // resumedAt holds that 1-based update number, or -1.
    for (int update = 1; update <= 12 && resumedAt < 0; ++update) {
        Script::UpdateScripts(c.dt);
        if (!IsNil(script->GetThread(), "resumed"))
            resumedAt = update;
    }
    EXPECT_EQ(resumedAt, c.resumesAtUpdate) << c.waits;
}

// Traces: frame counts of 0, negative or NaN resume at the first update; 2.9 resumes at the
// second, as a count of 2 would; WaitFrame(3) still takes three updates with a dt of 0.
// WaitSeconds(2.5) at 1 s per update resumes at update 3, the first with 3 s or more, and with a
// dt of 0 time never passes. WaitTime acts as a point on the clock: after WaitSeconds(3) ends at 3
// s, WaitTime(5) resumes at update 5, and WaitTime(1), already passed, resumes at update 4.
INSTANTIATE_TEST_SUITE_P(
    Waits, WaitTest,
    ::testing::Values(WaitCase{"Script.WaitFrame(1)", 1.0f, 1}, WaitCase{"Script.WaitFrame(0)", 1.0f, 1},
                      WaitCase{"Script.WaitFrame(-3)", 1.0f, 1}, WaitCase{"Script.WaitFrame(2.9)", 1.0f, 2},
                      WaitCase{"Script.WaitFrame(3)", 0.0f, 3}, WaitCase{"Script.WaitFrame(1e300)", 1.0f, -1},
                      WaitCase{"Script.WaitFrame(0/0)", 1.0f, 1}, WaitCase{"Script.WaitSeconds(0)", 1.0f, 1},
                      WaitCase{"Script.WaitSeconds(2.5)", 1.0f, 3}, WaitCase{"Script.WaitSeconds(0.1)", 0.0f, -1},
                      WaitCase{"Script.WaitTime(0)", 1.0f, 1},
                      // The clock runs in every state: 3 s pass before the second wait.
                      WaitCase{"Script.WaitSeconds(3) Script.WaitTime(5)", 1.0f, 5},
                      WaitCase{"Script.WaitSeconds(3) Script.WaitTime(1)", 1.0f, 4},
                      WaitCase{"Script.WaitSeconds(3) Script.WaitSeconds(5)", 1.0f, 8},
                      WaitCase{"Script.WaitFrame(2) Script.WaitSeconds(1)", 0.5f, 4}));

TEST_F(EngineTest, WaitInsideAnEventFunctionFailsWithoutLeavingTheScriptWaiting)
{
    LuaScript* script = Run("event.lua", "calls = 0\n"
                                         "function Update() calls = calls + 1; Script.WaitFrame(1) end\n"
                                         "function Count() calls = calls + 10 end\n");
    // The stack height is kept so that the error message and anything else the failed call leaves
    // can be dropped afterwards.
    const int top = lua_gettop(script->GetThread());
    lua_getfield(script->GetThread(), LUA_GLOBALSINDEX, "Update");
    // Update is called with lua_pcall and not resumed as the script body, so its WaitFrame cannot
    // yield and raises an error whose message mentions yield.
    ASSERT_NE(lua_pcall(script->GetThread(), 0, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(script->GetThread(), -1)).find("yield"), std::string::npos);
    lua_settop(script->GetThread(), top);

    // The failed wait must not mark the script as waiting, or the next update would try to resume
    // it.
    EXPECT_FALSE(script->IsWaiting());
    Script::UpdateScripts(1.0f);
    // Count still runs after the update: calls is 1 from the failed Update plus 10 from Count,
    // which shows the update did not run Update again.
    EXPECT_EQ(CallEvent(script, "Count"), 0);
    EXPECT_EQ(Number(script->GetThread(), "calls"), 11);
}

TEST_F(EngineTest, WaitFailsOutsideAScriptBody)
{
    // A wait under pcall, inside a coroutine, or with a non-number argument fails each time, so
    // every pcall result is false and the chunk runs to its end without waiting.
    LuaScript* script = Run("inner.lua",
                            "okPcall = pcall(Script.WaitFrame, 1)\n"
                            "okCoroutine = pcall(coroutine.wrap(function() Script.WaitFrame(1) end))\n"
                            "okArgument, message = pcall(Script.WaitFrame, 'x')\n");
    EXPECT_FALSE(script->IsWaiting());
    for (const char* name : {"okPcall", "okCoroutine", "okArgument"}) {
        lua_getfield(script->GetThread(), LUA_GLOBALSINDEX, name);
        EXPECT_FALSE(lua_toboolean(script->GetThread(), -1)) << name;
        lua_pop(script->GetThread(), 1);
    }
    lua_getfield(script->GetThread(), LUA_GLOBALSINDEX, "message");
    // The argument case reports the usual number-expected argument error.
    EXPECT_NE(std::string(lua_tostring(script->GetThread(), -1)).find("number expected"), std::string::npos);
    lua_pop(script->GetThread(), 1);

    // The main state is no script.
    EXPECT_NE(luaL_dostring(main_, "Script.WaitSeconds(1)"), 0);
    // Drops the error message that luaL_dostring leaves on the main stack.
    lua_settop(main_, 0);
}

TEST_F(EngineTest, FindScriptFindsTheScriptRunFromTheFileNotItsCopies)
{
    const std::string path = WriteScript("shared.lua", "runs = (runs or 0) + 1; Script.WaitFrame(1); after = true");
    // Only the script that ran the file carries its path, so FindScript returns it, and an unknown
    // name gives nullptr.
    LuaScript* first = Script::CreateScript();
    first->RunScriptFile(path.c_str());
    EXPECT_EQ(Script::FindScript(Core::String(path.c_str())), first);
    EXPECT_EQ(Script::FindScript(Core::String("other.lua")), nullptr);

    LuaScript* copy = Script::CreateScript();
    // LoadScriptFrom takes the source's bytecode but not its name and runs it at once in the
    // copy's own globals: runs starts from nil there and becomes 1, and the copy then stops at its
    // WaitFrame.
    copy->LoadScriptFrom(first);
    EXPECT_TRUE(copy->GetName().empty());
    EXPECT_EQ(copy->GetBytecode(), first->GetBytecode());
    EXPECT_EQ(Number(copy->GetThread(), "runs"), 1);
    EXPECT_TRUE(copy->IsWaiting());
    // A frame wait needs no time to pass, so an update with a dt of 0 resumes the copy past its
    // wait.
    Script::UpdateScripts(0.0f);
    EXPECT_FALSE(IsNil(copy->GetThread(), "after"));

    // Loading a script from itself keeps its bytes.
    const std::vector<unsigned char> bytes = copy->GetBytecode();
    // Loading from itself reruns the same bytes in the same globals, so runs goes from 1 to 2.
    copy->LoadScriptFrom(copy);
    EXPECT_EQ(copy->GetBytecode(), bytes);
    EXPECT_EQ(Number(copy->GetThread(), "runs"), 2);

    // With first gone, no script carries the path, because the copy's name is empty.
    Script::DestroyScript(first);
    EXPECT_EQ(Script::FindScript(Core::String(path.c_str())), nullptr);
}

TEST_F(EngineTest, CopiesOfAScriptRunTheirChunkWithTheirOwnGlobals)
{
    const std::string path = WriteScript("bump.lua",
                                         "count = 0\n"
                                         "function Bump() count = count + 1 end\n"
                                         "Script.WaitFrame(1)\n"
                                         "Bump()\n");
    LuaScript* first = Script::CreateScript();
    first->RunScriptFile(path.c_str());
    LuaScript* copy = Script::CreateScript();
    copy->LoadScriptFrom(first);
    LuaScript* copyOfCopy = Script::CreateScript();
    copyOfCopy->LoadScriptFrom(copy);
    // While every copy waits inside the chunk, one of them is given another
    // count; each then goes on with the globals it started with.
    lua_pushnumber(copy->GetThread(), 5);
    lua_setfield(copy->GetThread(), LUA_GLOBALSINDEX, "count");
    // Each script resumes and calls Bump in its own globals: 0 becomes 1 for first and copyOfCopy,
    // and 5 becomes 6 for the copy.
    Script::UpdateScripts(0.0f);
    EXPECT_EQ(Number(first->GetThread(), "count"), 1);
    EXPECT_EQ(Number(copy->GetThread(), "count"), 6);
    EXPECT_EQ(Number(copyOfCopy->GetThread(), "count"), 1);
    EXPECT_EQ(copyOfCopy->GetBytecode(), first->GetBytecode());

    // Reloading a copy from its source after the source is gone still works.
    Script::DestroyScript(first);
    // The copy still holds the bytes it took from first, so reloading from it reruns the chunk
    // from the start: count is reset to 0 and the script waits again.
    copyOfCopy->LoadScriptFrom(copy);
    EXPECT_EQ(Number(copyOfCopy->GetThread(), "count"), 0);
    EXPECT_TRUE(copyOfCopy->IsWaiting());
}

TEST_F(EngineTest, DestroyScriptIgnoresUnknownAndRepeatedPointers)
{
    LuaScript* a = Script::CreateScript();
    LuaScript* b = Script::CreateScript();
    ASSERT_EQ(Script::GetScriptCount(), 2);
    // The count drops once for a; the repeated pointer, the null pointer and a pointer to
    // something that is no script each leave it at 1.
    Script::DestroyScript(a);
    EXPECT_EQ(Script::GetScriptCount(), 1);
    Script::DestroyScript(a);
    Script::DestroyScript(nullptr);
    int notAScript = 0;
    Script::DestroyScript(reinterpret_cast<LuaScript*>(&notAScript));
    EXPECT_EQ(Script::GetScriptCount(), 1);
    // MarkDead does not remove the script itself; the next UpdateScripts does, bringing the count
    // to 0.
    b->MarkDead();
    Script::UpdateScripts(0.0f);
    EXPECT_EQ(Script::GetScriptCount(), 0);
}

// The numbers that the scripts of a test passed to Record, in call order.
std::vector<int> recorded;

// Reads the first argument as an integer and returns no results to Lua.
int Record(lua_State* L)
{
    recorded.push_back(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
}

struct DestroyOrderCase {
    // Readable case name, turned into the test's name suffix below.
    const char* name;
    std::vector<int> destroyed; // indexes into the scripts, in the order destroyed
    std::vector<int> resumed;   // the scripts that then resume, in the order they do
};

class DestroyOrderTest : public EngineTest, public ::testing::WithParamInterface<DestroyOrderCase> {};

TEST_P(DestroyOrderTest, TheOthersStayAndResumeInTheOrderTheyWereMade)
{
    const DestroyOrderCase& c = GetParam();
    // Registered in the main state's globals, so every script finds Record through the shared
    // fallback.
    lua_register(main_, "Record", Record);
    recorded.clear();
    const std::string path = WriteScript("record.lua", "Script.WaitFrame(1)\nRecord(n)\n");
    std::vector<LuaScript*> scripts;
    for (int n = 0; n < 8; ++n) {
        LuaScript* script = Script::CreateScript();
        // Each script gets its own n before its chunk runs, so Record(n) tells which script
        // resumed.
        lua_pushinteger(script->GetThread(), n);
        lua_setfield(script->GetThread(), LUA_GLOBALSINDEX, "n");
        script->RunScriptFile(path.c_str());
        scripts.push_back(script);
    }
    for (int index : c.destroyed) {
        // Each destroy is issued twice; the repeated call must change nothing, so the count
        // depends only on the distinct indexes.
        Script::DestroyScript(scripts[static_cast<size_t>(index)]);
        Script::DestroyScript(scripts[static_cast<size_t>(index)]);
    }
    EXPECT_EQ(Script::GetScriptCount(), static_cast<int>(c.resumed.size())) << c.name;
    // FindScript gives the earliest-made survivor among the scripts run from the same path, or
    // nullptr once all of them are gone.
    EXPECT_EQ(Script::FindScript(Core::String(path.c_str())), c.resumed.empty() ? nullptr : scripts[static_cast<size_t>(c.resumed[0])])
        << c.name;
    // One update resumes every surviving script from its WaitFrame(1), and recorded shows they
    // resume in creation order, for example 5, 6, 7 after 0 to 4 are destroyed.
    Script::UpdateScripts(1.0f);
    EXPECT_EQ(recorded, c.resumed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DestroyOrderTest,
    ::testing::Values(DestroyOrderCase{"none", {}, {0, 1, 2, 3, 4, 5, 6, 7}},
                      DestroyOrderCase{"first ones first", {0, 1, 2, 3, 4}, {5, 6, 7}},
                      DestroyOrderCase{"last ones first", {7, 6, 5, 4, 3}, {0, 1, 2}},
                      DestroyOrderCase{"every other", {1, 3, 5, 7, 0}, {2, 4, 6}},
                      DestroyOrderCase{"more after the list shrank", {0, 1, 2, 3, 4, 6}, {5, 7}},
                      DestroyOrderCase{"all", {4, 0, 7, 1, 6, 2, 5, 3}, {}}),
    [](const ::testing::TestParamInfo<DestroyOrderCase>& info) {
        // Test parameter names may hold only letters, digits and underscores, so spaces in the
        // case name become underscores.
        std::string name = info.param.name;
        for (char& ch : name)
            ch = ch == ' ' ? '_' : ch;
        return name;
    });

// Destroys the script given as a light userdata, as an object releasing its
// script does when the object ends from inside its own script.
int DestroyFromScript(lua_State* L)
{
    Script::DestroyScript(static_cast<LuaScript*>(lua_touserdata(L, 1)));
    return 0;
}

TEST_F(EngineTest, AScriptCanBeDestroyedWhileItRuns)
{
    // Registered in the main state so both scripts reach it through the shared globals.
    lua_register(main_, "DestroyMe", DestroyFromScript);
    const std::string path = WriteScript("self.lua", "Script.WaitFrame(1)\n"
                                                     "DestroyMe(me)\n"
                                                     "collectgarbage()\n"
                                                     "stillRunning = true\n"
                                                     "Script.WaitFrame(1)\n");
    LuaScript* first = Script::CreateScript();
    LuaScript* second = Script::CreateScript();
    for (LuaScript* script : {first, second}) {
        // Each script's own `me` holds its own pointer, so DestroyMe(me) destroys the script that
        // is currently running.
        lua_pushlightuserdata(script->GetThread(), script);
        lua_setfield(script->GetThread(), LUA_GLOBALSINDEX, "me");
        script->RunScriptFile(path.c_str());
    }
    // During this update both scripts resume, destroy themselves, force a collection and go on
    // running their chunks; afterwards none are counted.
    Script::UpdateScripts(1.0f);
    EXPECT_EQ(Script::GetScriptCount(), 0);
    // A full collection of the main state and a further update leave the count at 0.
    lua_gc(main_, LUA_GCCOLLECT, 0);
    Script::UpdateScripts(1.0f);
    EXPECT_EQ(Script::GetScriptCount(), 0);
}

// Counts the light userdata keys in the shared globals: the registrations.
int CountRegistrations(lua_State* main)
{
    int count = 0;
    // A nil key starts lua_next at the beginning of the table.
    lua_pushnil(main);
    while (lua_next(main, LUA_GLOBALSINDEX) != 0) {
        // Drops the value and keeps the key on the stack, which lua_next needs to find the next
        // entry.
        lua_pop(main, 1);
        count += lua_islightuserdata(main, -1) ? 1 : 0;
    }
    return count;
}

TEST_F(EngineTest, DestroyedScriptsLeaveNothingBehind)
{
    // Each pass creates a script, leaves a string on its thread's stack and destroys it.
    auto cycle = [](int count) {
        for (int i = 0; i < count; ++i) {
            LuaScript* script = Script::CreateScript();
            lua_pushstring(script->GetThread(), "payload");
            Script::DestroyScript(script);
        }
    };
    // A first round lets one-time allocations settle before the baseline is measured.
    cycle(200);
    lua_gc(main_, LUA_GCCOLLECT, 0);
    // LUA_GCCOUNT reports the memory in use in kilobytes.
    const int kilobytes = lua_gc(main_, LUA_GCCOUNT, 0);
    cycle(20000);
    lua_gc(main_, LUA_GCCOLLECT, 0);
    // After 20000 more scripts the memory in use grows by less than 16 KB, so each destroyed
    // script gives back what it took.
    EXPECT_LT(lua_gc(main_, LUA_GCCOUNT, 0), kilobytes + 16);
    EXPECT_EQ(CountRegistrations(main_), 0);
    EXPECT_EQ(lua_gettop(main_), 0);
}

TEST_F(EngineTest, RestartGivesAFreshState)
{
    Run("a.lua", "Script.WaitFrame(1)");
    DoMain("SomeClass = {className = 'SomeClass'}");
    // After shutdown there is no main state and CreateScript returns nullptr.
    Script::ShutdownEngine();
    EXPECT_EQ(Script::MainState(), nullptr);
    EXPECT_EQ(Script::CreateScript(), nullptr);
    Script::InitEngine();
    // The old main state is gone, so the fixture's pointer must be refreshed before it is used
    // again.
    main_ = Script::MainState();
    ASSERT_NE(main_, nullptr);
    EXPECT_EQ(Script::GetScriptCount(), 0);
    // Globals from before the restart are gone, while the Script table is registered again in the
    // new state.
    EXPECT_TRUE(IsNil(main_, "SomeClass"));
    EXPECT_FALSE(IsNil(main_, "Script"));
    EXPECT_EQ(lua_gettop(main_), 0);
}

TEST_F(EngineTest, ScriptFileThatFailsToLoadShowsTheScriptErrorBox)
{
    // Runs once with a file that does not parse and once, with a null code, for a path where no
    // file was written.
    for (const char* code : std::initializer_list<const char*>{"this is not Lua", nullptr}) {
        // Reset on each pass so the exit code checked below can only come from this pass's
        // failure.
        Engine::Application::SetExitCode(0);
        // The Script Error box is written to standard error, so it is captured here and searched.
        testing::internal::CaptureStderr();
        LuaScript* script = Script::CreateScript();
        const std::string path =
            code ? WriteScript("broken.lua", code) : folder_.Path() + "/Resources/Scripts/missing.lua";
        script->RunScriptFile(path.c_str());
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_NE(output.find("Script Error"), std::string::npos);
        EXPECT_NE(output.find(code ? "broken.lua" : "missing.lua"), std::string::npos) << output;
        EXPECT_FALSE(script->IsWaiting());
        EXPECT_TRUE(script->GetBytecode().empty());
        // The program is asked to quit after the current frame, and ends
        // with a code that reads as a failure.
        EXPECT_FALSE(PAL::PumpMessages());
        // The quit request is reported by one pump only; the next one returns true.
        EXPECT_TRUE(PAL::PumpMessages());
        EXPECT_EQ(Engine::Application::ExitCode(), 1);
    }
    // An earlier failure's code stays.
    Engine::Application::SetExitCode(3);
    testing::internal::CaptureStderr();
    Script::CreateScript()->RunScriptFile((folder_.Path() + "/Resources/Scripts/missing.lua").c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(PAL::PumpMessages());
    // The earlier code 3 is kept, not replaced by 1.
    EXPECT_EQ(Engine::Application::ExitCode(), 3);
    Engine::Application::SetExitCode(0);
}

TEST_F(EngineTest, LibraryScriptsRunInOrderAndBrokenOnesAreSkipped)
{
    folder_.Write("Resources/Scripts/Library/Vector2D.lua", "order = 'V'");
    folder_.Write("Resources/Scripts/Library/Color.lua", "order = order .. 'C' +");
    folder_.Write("Resources/Scripts/Library/Input.lua", "order = order .. 'I'; error('boom')");
    // Physics returns three values, which must not be left on the main stack.
    folder_.Write("Resources/Scripts/Library/Physics.lua", "order = order .. 'P'; return 1, 2, 3");
    folder_.Write("Resources/Scripts/Library/GUI.lua", "order = order .. 'G'");
    Script::RunLibraryScripts(main_);
    lua_getglobal(main_, "order");
    // VIPG shows that Vector2D, Input, Physics and GUI ran in that order and that the broken files
    // did not stop the rest.
    EXPECT_STREQ(lua_tostring(main_, -1), "VIPG");
    lua_pop(main_, 1);
    EXPECT_EQ(lua_gettop(main_), 0);
}

TEST_F(EngineTest, CompileWritesAStrippedChunkThatRunLoads)
{
    const std::string source = WriteScript("source.lua", "answer = 6 * 7\nline = debug.getinfo(1, 'l').currentline\n");
    const std::string compiled = folder_.Path() + "/Resources/Scripts/compiled.out";
    const std::string broken = WriteScript("broken.lua", "answer = = 1");
    // The broken compile, the compile without an output path, Script.Run with no name and
    // Script.Run of a missing file must not stop the chunk, since the last line still runs and
    // sets nothing.
    LuaScript* script = Run("compile.lua", "Script.Compile('" + source + "', '" + compiled + "')\n"
                                           "Script.Compile('" + broken + "', '" + compiled + ".bad')\n"
                                           "Script.Compile('" + source + "')\n"
                                           "Script.Run()\n"
                                           "Script.Run('compiled.out')\n"
                                           "Script.Run('missing.lua')\n"
                                           "nothing = select('#', Script.ObjectFunction(self, 'name'))\n");
    EXPECT_TRUE(std::filesystem::exists(compiled));
    EXPECT_FALSE(std::filesystem::exists(compiled + ".bad"));
    // Run defines shared globals, visible to every script.
    EXPECT_EQ(Number(main_, "answer"), 42);
    EXPECT_EQ(Number(script->GetThread(), "answer"), 42);
    // Compile strips debug information, so the chunk's current line reads as 0 or below.
    EXPECT_LE(Number(main_, "line"), 0);
    // ObjectFunction on an unset self returns no values at all, so select('#') gives 0.
    EXPECT_EQ(Number(script->GetThread(), "nothing"), 0);
    EXPECT_EQ(lua_gettop(main_), 0);

    // A compiled chunk runs as a script file too.
    LuaScript* fromCompiled = Script::CreateScript();
    fromCompiled->RunScriptFile(compiled.c_str());
    EXPECT_FALSE(fromCompiled->GetBytecode().empty());
}

// A compiled chunk that runs out of room on the disk leaves the one
// compiled there before as it was.
TEST_F(EngineTest, ACompiledChunkThatDoesNotFitKeepsTheEarlierOne)
{
    const std::string small = WriteScript("small.lua", "answer = 1\n");
    std::string longText;
    for (int i = 0; i < 400; ++i)
        longText += "value" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    const std::string large = WriteScript("large.lua", longText);
    const std::string compiled = folder_.Path() + "/Resources/Scripts/chunk.out";
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    Run("small.lua.run", "Script.Compile('" + small + "', '" + compiled + "')");
    const std::string earlier = read(compiled);
    ASSERT_FALSE(earlier.empty());
    // The limit leaves room to rewrite the small chunk with 256 bytes to spare; the check at the
    // end shows it is too small for the large one.
    const size_t room = earlier.size() + 256;
    {
        TestSupport::FileSizeLimit limit(room);
        ASSERT_TRUE(limit.Applied());
        Run("large.lua.run", "Script.Compile('" + large + "', '" + compiled + "')");
    }
    // The refused write leaves the earlier chunk byte for byte.
    EXPECT_EQ(read(compiled), earlier);
    // Compiling without the limit shows that the large chunk exceeds the room, so its refusal came
    // from the limit.
    Run("whole.lua.run", "Script.Compile('" + large + "', '" + compiled + ".whole')");
    EXPECT_GT(read(compiled + ".whole").size(), room) << "the refused chunk was larger than the room";
}

// A compiled chunk whose counts outrun its bytes is refused by the chunk
// walker before the interpreter sizes anything from it, wherever script
// files are loaded; the whole chunk still loads everywhere.
TEST_F(EngineTest, DamagedCompiledChunksAreRefusedByEveryLoader)
{
    const std::string source = WriteScript("source.lua", "loaded = (loaded or 0) + 1\n");
    const std::string compiled = folder_.Path() + "/Resources/Scripts/good.out";
    Run("compile.lua", "Script.Compile('" + source + "', '" + compiled + "')");
    std::ifstream in(compiled, std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 36u);
    // The main function's instruction count follows the 12-byte header, the
    // empty source name (8), the two line numbers (8) and four byte fields.
    std::string damaged = good;
    // The changed count promises more instructions than the chunk's bytes hold.
    damaged[34] = 0x10;
    folder_.Write("Resources/Scripts/damaged.out", damaged);
    // The damaged chunk is also installed as a library script, next to a file that has the good
    // chunk after a '#' first line, which the Lua file loader skips, so the good chunk loads there
    // too.
    folder_.Write("Resources/Scripts/Library/Vector2D.lua", damaged);
    folder_.Write("Resources/Scripts/Library/Point2D.lua", "#!/usr/bin/env lua\n" + good);
    const std::string damagedPath = folder_.Path() + "/Resources/Scripts/damaged.out";

    Script::RunLibraryScripts(main_);
    // Only the good library chunk runs, so loaded goes from nil to 1.
    EXPECT_EQ(Number(main_, "loaded"), 1) << "the damaged library chunk is skipped, the good one runs";
    // Script.Run refuses the damaged chunk and runs the good one, raising loaded to 2, and
    // compiling the damaged file writes nothing.
    Run("run.lua", "Script.Run('damaged.out'); Script.Run('good.out')\n"
                   "Script.Compile('" + damagedPath + "', '" + compiled + ".again')");
    EXPECT_EQ(Number(main_, "loaded"), 2);
    EXPECT_FALSE(std::filesystem::exists(compiled + ".again"));

    testing::internal::CaptureStderr();
    LuaScript* script = Script::CreateScript();
    // Running the damaged file as a script reports it on standard error, keeps no bytecode and
    // asks the program to quit.
    script->RunScriptFile(damagedPath.c_str());
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("damaged compiled chunk"), std::string::npos) << output;
    EXPECT_TRUE(script->GetBytecode().empty());
    EXPECT_FALSE(PAL::PumpMessages()) << "the failed load asks the program to quit";
    EXPECT_EQ(lua_gettop(main_), 0);
}

// Scripts' own loaders go through the same check: each refuses the damaged
// chunk with a message and loads the whole one.
TEST_F(EngineTest, ScriptLoadersRefuseDamagedCompiledChunks)
{
    const std::string source = WriteScript("source.lua", "loaded = (loaded or 0) + 1; return 7\n");
    const std::string folder = folder_.Path() + "/Resources/Scripts/";
    Run("compile.lua", "Script.Compile('" + source + "', '" + folder + "good.out')");
    std::ifstream in(folder + "good.out", std::ios::binary);
    std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(damaged.size(), 36u);
    damaged[34] = 0x10; // the main function's instruction count, as above
    folder_.Write("Resources/Scripts/damaged.out", damaged);
    // package.path lets require find .out files in the folder; bytes reads a whole file; reader
    // hands out those bytes once and then nil, as the load reader protocol asks; refused accepts a
    // nil result with the message, and raised accepts a raised error with it.
    const std::string prelude =
        "package.path = '" + folder + "?.out'\n"
        "local function bytes(name) local f = io.open('" + folder + "' .. name .. '.out', 'rb'); "
        "local s = f:read('*a'); f:close(); return s end\n"
        "local function reader(name) local s = bytes(name); return function() local r = s; s = nil; return r end end\n"
        "local function refused(ok, value, message) return ok and value == nil and "
        "string.find(message, 'damaged compiled chunk', 1, true) ~= nil end\n"
        "local function raised(ok, message) return not ok and "
        "string.find(message, 'damaged compiled chunk', 1, true) ~= nil end\n";
    const struct {
        const char* loader;
        const char* damagedCall; // true when the damaged chunk is refused
        const char* goodCall;    // the whole chunk runs and returns 7
    } cases[] = {
        {"loadfile", "refused(pcall(loadfile, '" "DIR" "damaged.out'))", "loadfile('" "DIR" "good.out')()"},
        {"dofile", "raised(pcall(dofile, '" "DIR" "damaged.out'))", "dofile('" "DIR" "good.out')"},
        {"loadstring", "refused(pcall(loadstring, bytes('damaged')))", "loadstring(bytes('good'))()"},
        {"load", "refused(pcall(load, reader('damaged')))", "load(reader('good'))()"},
        {"require", "raised(pcall(require, 'damaged'))", "require('good') and 7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loader);
        // Replaces every DIR in a case's call with the folder path.
        auto withFolder = [&](std::string call) {
            for (size_t at = call.find("DIR"); at != std::string::npos; at = call.find("DIR"))
                call.replace(at, 3, folder);
            return call;
        };
        // Each case runs in the main state: damagedRefused becomes 1 only when the damaged chunk
        // is refused with the message, and goodResult becomes 7 from the whole chunk.
        DoMain(prelude + "damagedRefused = " + withFolder(c.damagedCall) + " and 1 or 0\ngoodResult = " +
               withFolder(c.goodCall) + "\n");
        EXPECT_EQ(Number(main_, "damagedRefused"), 1);
        EXPECT_EQ(Number(main_, "goodResult"), 7);
    }
}

TEST_F(EngineTest, ScriptsCreatedDuringAnUpdateWaitForTheNextOne)
{
    // Creates and runs a script from inside a script, that is, while UpdateScripts is resuming the
    // parent.
    lua_register(main_, "CreateWaitingScript", [](lua_State* L) {
        LuaScript* script = Script::CreateScript();
        script->RunScriptFile(lua_tostring(L, 1));
        return 0;
    });
    const std::string child = WriteScript("child.lua", "Script.WaitFrame(1); childDone = true");
    LuaScript* parent = Run("parent.lua", "Script.WaitFrame(1); CreateWaitingScript('" + child + "')");
    // The parent resumes and creates the child, which runs until its own WaitFrame(1).
    Script::UpdateScripts(1.0f);
    ASSERT_EQ(Script::GetScriptCount(), 2);
    EXPECT_FALSE(parent->IsWaiting());
    Script::UpdateScripts(1.0f);
    // After the second update neither script has been removed.
    EXPECT_EQ(Script::GetScriptCount(), 2);
}

} // namespace
