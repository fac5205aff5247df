// A level script's finaliser that raises an error in the running game: the
// collection a level switch or a load runs reports it as a script error (the
// "Script Error" box, then the game ends with exit code 1), however the
// level was left, and a finaliser that asks for the current level then is
// told there is none. Globals that answer a missing name with an error do
// not end the game when it looks for the events a script lacks. A level
// script's own run-time errors end only what raised them; one that cannot
// be loaded ends the game.
#include "Engine_Application.h"
#include "GameTestSupport.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptEngine.h"
#include "PAL_MessagePump.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Level.h"
#include "Zorvel_LevelFactory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using GameTest::ScriptedGame;

// Levels that each run the script Level.lua.
class ScriptedLevels : public Zorvel::LevelFactory {
public:
    uint32_t GetLevelsCount() override { return 2; }
    Zorvel::Level* CreateLevel(uint32_t) override
    {
        Zorvel::Level* level = CORE_NEW Zorvel::Level();
        level->SetScriptFile("Level.lua");
        level->AttachScript();
        return level;
    }
    void Reset() override {}
    bool GetLevelIndexFromName(const Core::String&, uint32_t&) override { return false; }
};

class ScriptErrorsInGame : public GameTest::GameFixtureBase {
protected:
    void SetUp() override
    {
        FeedClock();
        UseOwnRoot("zorvel_script_errors");
        std::filesystem::create_directories(root_ / "Resources" / "Scripts");
        std::filesystem::create_directories(root_ / "Saves");
        std::ofstream(root_ / "Saves" / "garbage") << "Not a saved game";
        Script::InitEngine();
    }

    void WriteLevelScript(const std::string& text)
    {
        std::ofstream(root_ / "Resources" / "Scripts" / "Level.lua") << text;
    }

    void WriteObjectScript(const std::string& text)
    {
        std::ofstream(root_ / "Resources" / "Scripts" / "Object.lua") << text;
    }

    // Runs the game as its main loop does, until it is asked to quit (at
    // most 20 frames), shuts it down, closes the script engine, says so on
    // standard error and ends the process with the game's exit code.
    [[noreturn]] void RunGameToItsEnd()
    {
        lua_State* L = Script::MainState();
        Script::ClassBinding<ScriptedGame>::Register(L);
        Script::ClassBinding<Zorvel::Level>::Register(L);
        Script::ClassBinding<Zorvel::GameObject>::Register(L);
        game_ = CORE_NEW ScriptedGame(CORE_NEW ScriptedLevels(), 0);
        ScriptedGame& game = *game_.GetAs<ScriptedGame>();
        game.PushToScript(L);
        lua_setglobal(L, "game");
        for (int frame = 0; frame < 20 && PAL::PumpMessages(); ++frame) {
            game.Frame();
            GameTest::fakeNow += 10.0;
        }
        game.Shutdown();
        game_ = nullptr;
        Script::ShutdownEngine();
        std::fputs("the game ended\n", stderr);
        std::fflush(stderr);
        // The child skips TearDown: its own folder goes here.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
        std::_Exit(Engine::Application::ExitCode());
    }
};

TEST_F(ScriptErrorsInGame, FinalisersEndTheGameAsScriptErrorsAndLookupsDoNot)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
    const std::string keepFailingProxy = "kept = newproxy(true)\n"
                                         "getmetatable(kept).__gc = function() error('finaliser failed') end\n";
    const std::string leaveLevelZero = "if game:GetCurrentLevelIndex() == 0 then game:GoToLevel(1) end\n";
    // An object whose script is Object.lua, its thread not made yet.
    const std::string makeObject = "local object = GameObject()\n"
                                   "object:SetScript('Object.lua')\n";
    // A finaliser that fails and one that marks the collector's finalising
    // phase. After a full collection (which leaves no step debt) single
    // steps run until the marker's finaliser has run, the failing one next;
    // 2,000 bytes later the next allocation check, on whichever thread, runs
    // it.
    const std::string failAtNextCheck = "collectgarbage('collect')\n"
                                        "local function arm(marker)\n"
                                        "  local failing = newproxy(true)\n"
                                        "  getmetatable(failing).__gc = function() error('finaliser failed') end\n"
                                        "  local marking = newproxy(true)\n"
                                        "  getmetatable(marking).__gc = function() marker.finalising = true end\n"
                                        "end\n"
                                        "local marker = {}\n"
                                        "arm(marker)\n"
                                        "collectgarbage('setstepmul', 10)\n"
                                        "for i = 1, 1000000 do\n"
                                        "  if marker.finalising then break end\n"
                                        "  collectgarbage('step', 0)\n"
                                        "end\n"
                                        "local filler = string.rep('x', 2000)\n";
    const std::string tellError = "io.stderr:write('the call failed with ', tostring(message), '\\n')\n";
    struct Case {
        const char* way;
        std::string script;
        int exitCode;
        const char* output;
    };
    const Case cases[] = {
        {"a switch to another level", keepFailingProxy + leaveLevelZero, 1,
         "Script Error: .*finaliser failed.*the game ended"},
        {"a refused load", keepFailingProxy + "if game:GetCurrentLevelIndex() == 0 then game:Load('garbage') end\n", 1,
         "Script Error: .*finaliser failed.*the game ended"},
        {"a finaliser asking for the current level",
         "kept = newproxy(true)\n"
         "getmetatable(kept).__gc = function()\n"
         "  local level = game:GetCurrentLevel()\n"
         "  error('finaliser found level ' .. tostring(level and level:GetName()))\n"
         "end\n" +
             leaveLevelZero,
         1, "Script Error: .*finaliser found level nil.*the game ended"},
        // The engine's lookups of the events the script lacks meet the error
        // of its globals inside the events' own calls, where it is ignored.
        {"globals that refuse names never set",
         "local shared = _G\n"
         "setmetatable(getfenv(1), {__index = function(_, name)\n"
         "  local value = shared[name]\n"
         "  if value == nil then error('no global ' .. name) end\n"
         "  return value\n"
         "end})\n"
         "local said = false\n"
         "function Update() if not said then said = true io.stderr:write('updated\\n') end end\n" +
             leaveLevelZero,
         0, "updated.*the game ended"},
        // A finaliser that the engine's own work on the main state starts.
        {"a new scripted object's thread",
         makeObject + "local run = object.RunScript\n" + failAtNextCheck + "run(object)\n" + leaveLevelZero, 1,
         "Script Error: .*finaliser failed.*the game ended"},
        // A call into another script's thread is made ready on the caller's
        // own: the caller meets the error as one of its own.
        {"a registered function of another script",
         makeObject + "object:RunScript()\nobject:RegisterFunction('Answer')\nlocal call = object.Answer\n" +
             failAtNextCheck + "local ok, message = pcall(call, object)\n" + tellError + leaveLevelZero,
         0, "the call failed with .*finaliser failed.*the game ended"},
        {"an object function of another script",
         makeObject + "object:RunScript()\nlocal call = object.ObjectFunction\n" + failAtNextCheck +
             "local ok, message = pcall(call, object, 'Answer', 1)\n" + tellError + leaveLevelZero,
         0, "the call failed with .*finaliser failed.*the game ended"},
        {"a global of another script read",
         makeObject + "object:RunScript()\nlocal function read() return object.kept end\n" + failAtNextCheck +
             "local ok, message = pcall(read)\n" + tellError + leaveLevelZero,
         0, "the call failed with .*finaliser failed.*the game ended"},
        {"a global of another script written",
         makeObject + "object:RunScript()\nlocal function write() object.kept = 'changed' end\n" + failAtNextCheck +
             "local ok, message = pcall(write)\n" + tellError + leaveLevelZero,
         0, "the call failed with .*finaliser failed.*the game ended"},
    };
    WriteObjectScript("kept = 'kept'\nfunction Answer() return 'answered' end\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        WriteLevelScript(c.script);
        EXPECT_EXIT(RunGameToItsEnd(), ::testing::ExitedWithCode(c.exitCode), c.output);
    }
}

// A run-time error in a level script's body, also once a wait has resumed
// it, stops the body there and one in an event function ends that call;
// neither is told, the events the script defined are called on, and the
// game switches levels and ends as it would have (exit code 0). A level
// script that does not compile ends the game as a script error.
TEST_F(ScriptErrorsInGame, ALevelScriptsRunTimeErrorEndsWhatRaisedItAndTheGameRunsOn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (std::getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
    using ::testing::AllOf;
    using ::testing::ContainsRegex;
    using ::testing::HasSubstr;
    using ::testing::Not;
    const std::string leaveLevelZero = "if game:GetCurrentLevelIndex() == 0 then game:GoToLevel(1) end\n";
    // Tells its first two calls in each level; fails after them with fail.
    const auto update = [](bool fail) {
        return std::string("local updates = 0\n"
                           "function Update()\n"
                           "  updates = updates + 1\n"
                           "  if updates <= 2 then io.stderr:write('update ', updates, '\\n') end\n") +
               (fail ? "  error('update failed')\n" : "") + "end\n";
    };
    const auto ranOn = [&](const char* told) {
        return ::testing::Matcher<const std::string&>(
            AllOf(ContainsRegex("update 1.*update 2.*the game ended"), HasSubstr(told),
                  Not(HasSubstr("past the error")), Not(HasSubstr("Script Error"))));
    };
    const struct {
        const char* what;
        std::string script;
        int exitCode;
        ::testing::Matcher<const std::string&> output;
    } cases[] = {
        {"an error in the body",
         update(false) + leaveLevelZero + "error('body failed')\nio.stderr:write('past the error')\n", 0,
         ranOn("the game ended")},
        {"an error once a wait is over",
         update(false) + leaveLevelZero +
             "Script.WaitFrame(1)\nio.stderr:write('waited\\n')\nerror('failed after the wait')\n"
             "io.stderr:write('past the error')\n",
         0, ranOn("waited\n")},
        {"an error in an event function", update(true) + leaveLevelZero, 0, ranOn("the game ended")},
        {"a level script that does not compile", "function Update(\n", 1,
         ::testing::Matcher<const std::string&>(ContainsRegex("Script Error: .*the game ended"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteLevelScript(c.script);
        EXPECT_EXIT(RunGameToItsEnd(), ::testing::ExitedWithCode(c.exitCode), c.output);
    }
}

} // namespace
