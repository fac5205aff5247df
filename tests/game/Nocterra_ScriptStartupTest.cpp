// The game's script start-up: library scripts, script classes and the
// function libraries in a fresh script engine.
#include "Core_Random.h"
#include "Core_Startup.h"
#include "GameScriptTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Game.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

namespace {

class ScriptStartup : public GameScriptTest {};

// 0 while no clock is fed in.
double fedTime = 0;
double FedClock() { return fedTime; }

TEST_F(ScriptStartup, RegistersTheScriptClassesThatExist)
{
    struct Row { const char* name; int methods; };
    const Row rows[] = {
        {"Object", 0}, {"Circle2D", 6}, {"Line2D", 12}, {"LineSegment2D", 13},
        {"Ray2D", 12}, {"KeyboardImp", 8}, {"MouseImp", 10},
        {"CardSprite", 144}, {"ConnectorSprite", 144}, {"TransitionSprite", 144},
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        // Count the methods: every function but "new" and "RegisterFunction".
        EXPECT_EQ(Run("local count = 0\n"
                      "for key, value in pairs(" + name + ") do\n"
                      "  if type(value) == 'function' and key ~= 'new' and key ~= 'RegisterFunction' then\n"
                      "    count = count + 1\n"
                      "  end\n"
                      "end\n"
                      "assert(" + name + ".className == '" + name + "', 'className')\n"
                      "assert(count == " + std::to_string(row.methods) + ", 'methods: ' .. count)\n"
                      "local object = " + name + "()\n"
                      "assert(tostring(object) == '" + name + "' and getmetatable(object) == " + name + ")\n"),
                  "(no error)")
            << name;
    }
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(ScriptStartup, RunsTheLibraryScripts)
{
    EXPECT_EQ(Run("assert(CreatePoint(1, 2) + CreateVector(1, 1) == CreatePoint(2, 3))\n"
                  "assert(CreateColor().className == 'Color' and CreateSize().Width == 0)\n"
                  "assert(type(CreateArrayTableVar) == 'function')\n"
                  "local line = Line2D(CreatePoint(0, 0), CreateVector(1, 0))\n"
                  "assert(line:GetDirection() == CreateVector(1, 0))"),
              "(no error)");
}

TEST_F(ScriptStartup, FunctionLibraries)
{
    // Nothing has made the Game or the HUD: their Get gives no value.
    EXPECT_EQ(Zorvel::Game::Instance(), nullptr);
    EXPECT_EQ(Zorvel::Game::CountedInstance(), nullptr);
    EXPECT_EQ(Run("assert(select('#', Game.Get()) == 0 and select('#', HUD.Get()) == 0)"), "(no error)");

    fedTime = 1234.5;
    const Core::ClockFunction previous = Core::SetClockFunction(FedClock);
    EXPECT_EQ(Run("assert(Time.GetTime() == 1234.5)"), "(no error)");
    Core::SetClockFunction(previous);

    // Random.SetSeed restarts the engine-wide sequence.
    Core::Random::Seed(99);
    const int afterNinetyNine = Core::Random::Next();
    Core::Random::Seed(7);
    const int afterSeven = Core::Random::Next();
    EXPECT_EQ(Run("Random.SetSeed(99.75)"), "(no error)");
    EXPECT_EQ(Core::Random::Next(), afterNinetyNine);
    EXPECT_EQ(Run("Random.SetSeed(7)"), "(no error)");
    const uint32_t state = Core::Random::GetState();
    EXPECT_EQ(Run("assert(select('#', Random.SetSeed()) == 0)"), "(no error)");
    EXPECT_EQ(Core::Random::GetState(), state) << "no argument changes nothing";
    EXPECT_EQ(Core::Random::Next(), afterSeven);
    EXPECT_EQ(Run("Random.SetSeed(-1)"), "(no error)");
    EXPECT_EQ(Core::Random::GetState(), 0xFFFFFFFFu);
    EXPECT_EQ(Run("Random.SetSeed(2^32 + 5)"), "(no error)");
    EXPECT_EQ(Core::Random::GetState(), 5u);
    EXPECT_NE(Run("Random.SetSeed('soon')").find("number expected"), std::string::npos);
}

TEST_F(ScriptStartup, RunsAgainAfterARestart)
{
    EXPECT_EQ(Run("Circle2D.RegisterFunction(Circle2D(), 'Extra'); assert(Circle2D.Extra)"), "(no error)");
    Script::ShutdownEngine();
    Script::InitEngine();
    GameScriptStartup();
    L = Script::MainState();
    EXPECT_EQ(Run("assert(Circle2D.Extra == nil and MouseImp.IsPressed and Random.SetSeed and CreatePoint)"),
              "(no error)");
}

} // namespace
