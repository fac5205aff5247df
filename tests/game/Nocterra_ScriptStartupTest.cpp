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

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include <lua.hpp>

namespace {

// Takes GameScriptTest as it is; the tests below use its Run helper, which returns "(no error)"
// when a Lua chunk runs without raising and the error text otherwise, and its Lua state pointer L.
class ScriptStartup : public GameScriptTest {};

// 0 while no clock is fed in.
double fedTime = 0;
// Handed to Core::SetClockFunction in FunctionLibraries so Time.GetTime returns whatever fedTime
// holds, which makes the reading exact: 1234.5 in, 1234.5 out.
double FedClock() { return fedTime; }

// For each row the chunk counts the class table's function values, checks className against the
// global's name, then calls the table as a constructor and checks that the object prints as the
// class name and has the class table itself as its metatable.
TEST_F(ScriptStartup, RegistersTheScriptClassesThatExist)
{
    // methods is the count of functions on the class table, leaving out new and RegisterFunction;
    // CardSprite, Menu and the other sprite rows all expect 144.
    struct Row { const char* name; int methods; };
    const Row rows[] = {
        {"Object", 0}, {"Circle2D", 6}, {"Line2D", 12}, {"LineSegment2D", 13},
        {"Ray2D", 12}, {"ZorRect", 0}, {"CollisionFrame", 2}, {"CollisionAnimation", 1},
        {"CollisionActor", 1}, {"DynamicCollisionCircle", 2}, {"DynamicCollisionLineSegment", 2},
        {"DynamicCollisionHotSpot", 8}, {"StaticCollisionCircle", 7}, {"StaticCollisionLineSegment", 7},
        {"KeyboardImp", 8}, {"MouseImp", 10},
        {"CardSprite", 144}, {"ConnectorSprite", 144}, {"BoardTile", 144}, {"TransitionSprite", 144},
        {"Logo", 144}, {"Menu", 144}, {"ScrollTextField", 104}, {"SelectionSound", 114}, {"LevelPlay", 17},
        {"CreditsLevel", 17}, {"MenuLevel", 17}, {"SplashLevel", 17}, {"TitleLevel", 17},
        {"VictoryLevel", 17}, {"TutorialLevel", 17},
    };
    for (const Row& row : rows) {
        // The name is copied into a std::string so it can be spliced into the Lua source and
        // tagged onto a failing expectation.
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
    // Run must leave the Lua stack as it found it; a value left over by any row would make the top
    // nonzero here.
    EXPECT_EQ(lua_gettop(L), 0);
}

// The script classes of the game's start-up, in their registration order.
// `built` is false for classes whose subsystem does not bind them yet: flip
// it when the class is registered in its place.
// `listed` is false for the classes the engine adds beyond the start-up list.
struct ClassEntry { const char* scriptName; bool built; bool listed = true; };
// Entries follow the order in which GameScriptStartup assigns the globals, and the next test
// compares that order exactly, so a new class goes in at its place, not at the end. Only built
// feeds that comparison; listed feeds only the count check.
constexpr ClassEntry StartupClasses[] = {
    {"Object", true}, {"Circle2D", true}, {"Line2D", true}, {"LineSegment2D", true}, {"Ray2D", true},
    {"ZorRect", true}, {"CollisionFrame", true}, {"CollisionAnimation", true}, {"CollisionActor", true},
    {"DynamicObject", true}, {"CollisionTileMap", true}, {"DynamicCollisionCircle", true},
    {"DynamicCollisionLineSegment", true}, {"DynamicCollisionHotSpot", true}, {"StaticCollisionCircle", true},
    {"StaticCollisionLineSegment", true}, {"CollisionEngine", true},
    {"MassProperties", true}, {"GravityForce", true}, {"ConstantForce", true}, {"DragForce", true},
    {"JointNail", true}, {"JointHinge", true}, {"JointSpring", true}, {"JointSlider", true},
    {"JointFixed", true}, {"JointAngularMotor", true}, {"Contact", true}, {"PhysicsEngine", true},
    {"KeyboardImp", true}, {"MouseImp", true}, {"TileBankEntry", true}, {"TileBank", true},
    {"ZorBroadcast", true}, {"ZorPlayer", true}, {"ZorGroup", true}, {"ZorNet", true},
    {"Layer", true}, {"Viewport", true}, {"SpriteAnimation", true}, {"ParticleEmitter", true},
    {"PointEmitter", true}, {"LineEmitter", true}, {"CircleEmitter", true}, {"DiskEmitter", true},
    {"RectangleEmitter", true}, {"FilledRectangleEmitter", true}, {"JukeBox", true}, {"Camera", true},
    {"GameObject", true}, {"Text", true}, {"Sprite", true}, {"TileMap", true}, {"Sound", true},
    {"ParticleSystem", true}, {"Level", true},
    {"HUD", true}, {"Control", true}, {"ListItem", true}, {"Button", true},
    {"Form", true, false}, {"NRectangle", true, false}, {"ListBox", true},
    {"ComboBox", true}, {"TextBox", true}, {"Label", true}, {"PictureBox", true}, {"ScrollBar", true},
    {"ProgressBar", true}, {"CheckBox", true}, {"RadioButton", true}, {"TextEdit", true}, {"GroupBox", true},
    {"CardSprite", true}, {"ConnectorSprite", true}, {"BoardTile", true}, {"BullParticleSystem", true},
    {"MonkeyParticleSystem", true}, {"RavenParticleSystem", true}, {"ChameleonParticleSystem", true},
    {"HorseParticleSystem", true}, {"TransitionSprite", true}, {"Logo", true}, {"Menu", true},
    {"ScrollTextField", true}, {"SelectionSound", true}, {"LevelPlay", true}, {"CreditsLevel", true},
    {"MenuLevel", true}, {"SplashLevel", true}, {"TitleLevel", true}, {"VictoryLevel", true},
    {"TutorialLevel", true}, {"MyGame", true},
};

// Restarts the engine with a hook on _G that logs each global name when it is first set, runs the
// start-up, keeps the names that look like classes and compares them, in order, with the built
// entries of StartupClasses.
TEST_F(ScriptStartup, RegistersTheClassesInTheirOrder)
{
    // Counted at compile time, so adding or removing a listed entry, or flipping a listed flag,
    // stops the build until the 92 changes with it.
    static_assert(std::count_if(std::begin(StartupClasses), std::end(StartupClasses),
                                [](const ClassEntry& entry) { return entry.listed; }) == 92);
    // Start again with every new global logged as it is set.
    Script::ShutdownEngine();
    Script::InitEngine();
    // The old state pointer belonged to the engine just shut down.
    L = Script::MainState();
    // __newindex fires only for keys not yet in _G, so a name is logged once, when first assigned;
    // rawset stores the value itself, and the log list is made with rawset so its own name is not
    // logged.
    ASSERT_EQ(Run("setmetatable(_G, {__newindex = function(t, k, v) rawset(t, k, v); newGlobals[#newGlobals + 1] = k end})\n"
                  "rawset(_G, 'newGlobals', {})"),
              "(no error)");
    // Runs with the hook in place, so newGlobals ends up in assignment order.
    GameScriptStartup();
    // The hook comes off before the checks, whose Run calls could otherwise add globals to the
    // log.
    ASSERT_EQ(Run("setmetatable(_G, nil)"), "(no error)");

    // A class is a global table named after itself whose metatable sits in
    // the registry under the same name.
    std::vector<std::string> registered;
    lua_getglobal(L, "newGlobals");
    // lua_objlen gives the log's length; names are read by index from 1, in the order they were
    // logged.
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        // The string is copied before the pop, since the pointer from lua_tostring is only good
        // while the value stays on the stack.
        const std::string name = lua_tostring(L, -1);
        lua_pop(L, 1);
        lua_getfield(L, LUA_REGISTRYINDEX, name.c_str());
        const bool hasMetatable = lua_istable(L, -1);
        lua_pop(L, 1);
        // Plain globals such as the helper functions drop out here: a name counts as a class only
        // with a same-named registry table and a matching className.
        if (hasMetatable && Run("assert(" + name + ".className == '" + name + "')") == "(no error)")
            registered.push_back(name);
    }
    // Pops newGlobals so the stack is back to empty.
    lua_pop(L, 1);

    std::vector<std::string> expected;
    // Entries with listed false are still expected when built, so Form and NRectangle must appear
    // between Button and ListBox.
    for (const ClassEntry& entry : StartupClasses)
        if (entry.built)
            expected.push_back(entry.scriptName);
    EXPECT_EQ(registered, expected);
    // GameObject must be constructible from scripts, with GetID reachable through the object.
    EXPECT_EQ(Run("local o = GameObject(); assert(tostring(o) == 'GameObject' and o.GetID)"), "(no error)") << "scripts make plain game objects";
}

// Same counting as the first test, with Get also left out of the count; HUD.Get is checked
// separately below.
TEST_F(ScriptStartup, RegistersTheGuiClassesAndLibrary)
{
    // Their objects need the GUI's resources and a renderer: only the
    // tables are checked here.
    struct Row { const char* name; int methods; };
    const Row rows[] = {{"HUD", 5}, {"Control", 45}, {"Button", 45}, {"Form", 63}, {"NRectangle", 19},
                       {"ListItem", 4}, {"ListBox", 53}, {"ComboBox", 53}, {"TextBox", 45}, {"Label", 47},
                       {"PictureBox", 49}, {"ScrollBar", 55}, {"ProgressBar", 51}, {"CheckBox", 47},
                       {"RadioButton", 47}, {"TextEdit", 46}, {"GroupBox", 47}};
    for (const Row& row : rows) {
        const std::string name = row.name;
        EXPECT_EQ(Run("local count = 0\n"
                      "for key, value in pairs(" + name + ") do\n"
                      "  if type(value) == 'function' and key ~= 'new' and key ~= 'RegisterFunction'\n"
                      "     and key ~= 'Get' then\n"
                      "    count = count + 1\n"
                      "  end\n"
                      "end\n"
                      "assert(" + name + ".className == '" + name + "', 'className')\n"
                      "assert(count == " + std::to_string(row.methods) + ", 'methods: ' .. count)\n"),
                  "(no error)")
            << name;
    }
    // The cursor path is expected to be the cursors directory, a slash, then the file name:
    // GetCursorsPath() .. '/Arrow.png'.
    EXPECT_EQ(Run("assert(type(HUD.Get) == 'function')\n"
                  "assert(GUI.GetCursorPathFromName('Arrow.png') == GUI.GetCursorsPath() .. '/Arrow.png')"),
              "(no error)");
}

// Point plus vector gives a point, (1, 2) + (1, 1) comparing equal to (2, 3); a fresh Size has
// Width 0, and Line2D accepts the point and vector these helpers make.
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
    // select('#', ...) counts returned values, so 0 means Get returns nothing at all rather than
    // nil.
    EXPECT_EQ(Run("assert(select('#', Game.Get()) == 0 and select('#', HUD.Get()) == 0)"), "(no error)");

    fedTime = 1234.5;
    // The previous clock is kept and put back afterwards so later tests read the normal clock.
    const Core::ClockFunction previous = Core::SetClockFunction(FedClock);
    EXPECT_EQ(Run("assert(Time.GetTime() == 1234.5)"), "(no error)");
    Core::SetClockFunction(previous);

    // Random.SetSeed restarts the engine-wide sequence.
    Core::Random::Seed(99);
    const int afterNinetyNine = Core::Random::Next();
    Core::Random::Seed(7);
    const int afterSeven = Core::Random::Next();
    // 99.75 yields the same next number as 99, so the script seed drops its fraction.
    EXPECT_EQ(Run("Random.SetSeed(99.75)"), "(no error)");
    EXPECT_EQ(Core::Random::Next(), afterNinetyNine);
    EXPECT_EQ(Run("Random.SetSeed(7)"), "(no error)");
    const uint32_t state = Core::Random::GetState();
    // Called with no argument, SetSeed returns nothing and leaves the state seed 7 set, so the
    // next number still matches afterSeven.
    EXPECT_EQ(Run("assert(select('#', Random.SetSeed()) == 0)"), "(no error)");
    EXPECT_EQ(Core::Random::GetState(), state) << "no argument changes nothing";
    EXPECT_EQ(Core::Random::Next(), afterSeven);
    // Seeds wrap modulo 2^32 and become the state: -1 becomes 4294967295 (0xFFFFFFFF) and 2^32 + 5
    // becomes 5.
    EXPECT_EQ(Run("Random.SetSeed(-1)"), "(no error)");
    EXPECT_EQ(Core::Random::GetState(), 0xFFFFFFFFu);
    EXPECT_EQ(Run("Random.SetSeed(2^32 + 5)"), "(no error)");
    EXPECT_EQ(Core::Random::GetState(), 5u);
    // A string that is not a number raises an argument error; only "number expected" is looked for
    // in its text.
    EXPECT_NE(Run("Random.SetSeed('soon')").find("number expected"), std::string::npos);
}

// Adds a function to Circle2D, restarts, and checks the new engine's Circle2D lacks it while
// mouse, random and point helpers are back, so the start-up builds Circle2D afresh.
TEST_F(ScriptStartup, RunsAgainAfterARestart)
{
    EXPECT_EQ(Run("Circle2D.RegisterFunction(Circle2D(), 'Extra'); assert(Circle2D.Extra)"), "(no error)");
    Script::ShutdownEngine();
    Script::InitEngine();
    GameScriptStartup();
    // L is re-read after the restart; the old pointer belonged to the shut-down engine.
    L = Script::MainState();
    EXPECT_EQ(Run("assert(Circle2D.Extra == nil and MouseImp.IsPressed and Random.SetSeed and CreatePoint)"),
              "(no error)");
}

} // namespace

// Defined outside the anonymous namespace, unlike the rest; string.gmatch with '%a+' splits each
// space-separated list into names, each of which must be absent while an ordinary level and sprite
// method remain.
TEST_F(ScriptStartup, TheMatchClassesLeaveOutTheScriptAndObjectMethods)
{
    EXPECT_EQ(Run("for absent in string.gmatch('SetScript RunScript ObjectFunction AddManagedObject', '%a+') do\n"
                  "  assert(LevelPlay[absent] == nil, absent)\n"
                  "end\n"
                  "for absent in string.gmatch('Clone Destroy ObjectFunction SetScript RunScript', '%a+') do\n"
                  "  assert(BoardTile[absent] == nil, absent)\n"
                  "end\n"
                  "assert(LevelPlay.GetLayer ~= nil and BoardTile.SetPosition ~= nil)"),
              "(no error)");
}
