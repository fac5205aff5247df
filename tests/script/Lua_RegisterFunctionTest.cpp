// Script functions of objects' own scripts made class methods with
// RegisterFunction, and the "ObjectFunction" call into an object's script.
#include "ScriptedObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ScriptTest::Critter;

class RegisterFunction : public ScriptTest::ScriptedObjectTest {};

TEST_F(RegisterFunction, WithOneArgumentNothingIsRegistered)
{
    CritterWithScript("a", "function Greet() return 1 end");
    // Given only the object, RegisterFunction returns no values and adds no Greet to the class.
    lua_State* L = RunCode("count = select('#', Critter.RegisterFunction(a))\n"
                           "registered = Critter.Greet ~= nil\n");
    EXPECT_EQ(Number(L, "count"), 0);
    lua_getglobal(L, "registered");
    EXPECT_FALSE(lua_toboolean(L, -1));
    lua_pop(L, 1);
}

TEST_F(RegisterFunction, NameBecomesAMethodOfEveryObjectOfTheClass)
{
    CritterWithScript("a", "function Greet(n, s) return n + 1, s .. '!', CreatePoint(n, 2) end");
    CritterWithScript("b", "function Greet(n, s) return 'b', n, s end");
    // The pcall fails because a has no Greet before registration. After registering through a,
    // b:Greet runs b's own Greet and gives 'b', 1, 'x', so the method forwards to the script of
    // whichever object it is called on. q3, the point a's script built, comes back still a
    // Point2D.
    lua_State* L = RunCode("existedBefore = pcall(function() return a:Greet(1, 'x') end)\n"
                           "Critter.RegisterFunction(a, 'Greet')\n"
                           "r1, r2, r3 = b:Greet(1, 'x')\n"
                           "n2 = select('#', b:Greet(1, 'x'))\n"
                           "q1, q2, q3 = a:Greet(1, 'x')\n"
                           "samePoint = q3 == CreatePoint(1, 2) and getmetatable(q3) == Point2D\n"
                           "viaTable = Critter.Greet(b, 5, 'y')\n");
    lua_getglobal(L, "existedBefore");
    EXPECT_FALSE(lua_toboolean(L, -1)) << "a:Greet did not exist before the registration";
    lua_pop(L, 1);
    lua_getglobal(L, "r1");
    lua_getglobal(L, "r2");
    lua_getglobal(L, "r3");
    EXPECT_STREQ(lua_tostring(L, -3), "b");
    EXPECT_EQ(lua_tonumber(L, -2), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "x");
    lua_settop(L, 0);
    // b's Greet returns three values, and all three come back.
    EXPECT_EQ(Number(L, "n2"), 3);
    // a's Greet gives n + 1 = 2 for n = 1.
    EXPECT_EQ(Number(L, "q1"), 2);
    Check(L, "assert(q2 == 'x!' and samePoint and viaTable == 'b')");

    // Objects made after the registration answer too; a derived class does
    // not until it registers the name itself.
    CritterWithScript("c", "function Greet(n) return n * 10 end");
    // c was made after the registration and still answers: 4 * 10 = 40.
    Check(L, "assert(c:Greet(4) == 40)");
    Check(L, "beast = Beast(); assert(Beast.Greet == nil and beast.Greet == nil)");
    // The registered method accepts only a Critter as self, so a Beast raises "Critter expected".
    EXPECT_NE(ErrorOf(L, "Critter.Greet(beast, 1)").find("Critter expected"), std::string::npos);
    // beast was made without a script, so once Beast registers the name, its call gives no values.
    Check(L, "Beast.RegisterFunction(beast, 'Greet'); assert(select('#', beast:Greet(1)) == 0)");
}

TEST_F(RegisterFunction, ReplacesAMethodOrAnEarlierRegistration)
{
    CritterWithScript("a", "function GetName() return 'scripted' end\n"
                           "function Twice(x) return x, x end");
    // Registering GetName replaces the native method, so the answer is 'native' before and
    // 'scripted' after. Registering Twice again stores a new function, and the numeric name 7 is
    // stored under the string key '7'.
    lua_State* L = RunCode("before = a:GetName()\n"
                           "a:RegisterFunction('GetName')\n"
                           "after = a:GetName()\n"
                           "Critter.RegisterFunction(a, 'Twice'); first = Critter.Twice\n"
                           "a:RegisterFunction('Twice'); second = Critter.Twice\n"
                           "Critter.RegisterFunction(a, 7)\n"
                           "numbered = Critter['7'] ~= nil\n");
    Check(L, "assert(before == 'native' and after == 'scripted')");
    Check(L, "assert(first ~= second and select('#', a:Twice(3)) == 2 and numbered)");
    // self must be a Critter instance: a Beast, the Critter class table and a number are each
    // refused.
    for (const char* call : {"Critter.RegisterFunction(Beast(), 'X')", "Critter.RegisterFunction(Critter, 'X')",
                             "Critter.RegisterFunction(5, 'X')"}) {
        EXPECT_NE(ErrorOf(L, call).find("Critter expected"), std::string::npos) << call;
    }
    // A table given as the name raises "string expected".
    EXPECT_NE(ErrorOf(L, "a:RegisterFunction({})").find("string expected"), std::string::npos);
}

TEST_F(RegisterFunction, FailuresGiveNoValuesAndLeaveTheScriptAsItWas)
{
    Critter* a = CritterWithScript("a", "function Fails() error('broken') end\n"
                                        "function Three() return 1, 2, 3 end\n"
                                        "NotAFunction = 5\n");
    lua_State* thread = a->script->GetThread();
    // The thread's stack height before the calls, compared afterwards to show that failed calls
    // leave nothing behind.
    const int height = lua_gettop(thread);
    // A missing name, a function that raises and a global that is not a function each give zero
    // values; only Three gives its 3.
    lua_State* L = RunCode("for _, name in ipairs({'Missing', 'Fails', 'NotAFunction', 'Three'}) do\n"
                           "  Critter.RegisterFunction(a, name)\n"
                           "end\n"
                           "counts = {select('#', a:Missing(1)), select('#', a:Fails(1)),\n"
                           "          select('#', a:NotAFunction()), select('#', a:Three())}\n"
                           "pebble = Pebble(); Pebble.RegisterFunction(pebble, 'Three')\n"
                           "pebbleCount = select('#', pebble:Three())\n");
    Check(L, "assert(counts[1] == 0 and counts[2] == 0 and counts[3] == 0 and counts[4] == 3)");
    EXPECT_EQ(Number(L, "pebbleCount"), 0) << "an object without a script answers nothing";
    EXPECT_EQ(lua_gettop(thread), height);
    for (int i = 0; i < 50; ++i)
        Check(L, "a:Missing(); a:Fails()");
    EXPECT_EQ(lua_gettop(thread), height);
}

TEST_F(RegisterFunction, AllResultsComeBackAlsoOverEarlierValues)
{
    // Registered from inside the object's own script, self:Three runs on that script's thread.
    // ownCount is 3 + (10 - 10) + (20 - 20) = 3 only if the call leaves the locals p and q
    // unchanged.
    Critter* a = CritterWithScript("a", "function Three() return 'x', 'y', 'z' end\n"
                                        "Critter.RegisterFunction(self, 'Three')\n"
                                        "local p, q = 10, 20\n"
                                        "own = {self:Three()}\n"
                                        "ownCount = #own + p - 10 + q - 20\n");
    EXPECT_EQ(Number(a->script->GetThread(), "ownCount"), 3) << "the object's own script calling itself";
    // Values of earlier work on the object's stack do not mix with results.
    lua_State* thread = a->script->GetThread();
    // Two leftover numbers sit on a's thread stack, yet the call from the main script must return
    // just the three results, in order.
    lua_pushnumber(thread, 1);
    lua_pushnumber(thread, 2);
    lua_State* L = RunCode("results = {a:Three()}\n");
    Check(L, "assert(#results == 3 and results[1] == 'x' and results[3] == 'z')");
}

TEST_F(RegisterFunction, ValuesCrossAsCopiesAndFunctionsDoNot)
{
    CritterWithScript("a", "function Echo(...) return ... end\n"
                           "function Gift() return function() end, 'after' end\n"
                           "function Move(p, v) return p + v end\n");
    lua_State* L = RunCode("Critter.RegisterFunction(a, 'Echo')\n"
                           "Critter.RegisterFunction(a, 'Gift')\n"
                           "Critter.RegisterFunction(a, 'Move')\n"
                           "echoed = {a:Echo(1, function() end, 'two', {1, 2}, nil, true)}\n"
                           "gift = {a:Gift()}\n"
                           "moved = a:Move(CreatePoint(1, 2), CreateVector(3, 4))\n"
                           "handle = a:Echo(a)\n");
    // Echo drops the function argument without leaving a slot, so 'two' lands at 2 and true at 4.
    Check(L, "assert(echoed[1] == 1 and echoed[2] == 'two' and echoed[3] == nil and echoed[4] == true)");
    // The function Gift returns is dropped the same way, which leaves 'after' first.
    Check(L, "assert(#gift == 1 and gift[1] == 'after')");
    // The point plus vector added in a's script comes back as a Point2D at (4, 6).
    Check(L, "assert(moved == CreatePoint(4, 6) and getmetatable(moved) == Point2D)");
    // Passing a itself through Echo gives back a different value that is still a Critter with the
    // native GetName.
    Check(L, "assert(handle ~= a and handle:GetName() == 'native' and tostring(handle) == 'Critter')");
}

TEST_F(RegisterFunction, AWaitInsideAForwardedFunctionFailsTheCallOnly)
{
    // Called from its own chunk, Waits fails inside the forwarded call, so ownCount is 0 and
    // reached is never set. The chunk's own later WaitFrame still suspends the script.
    Critter* a = CritterWithScript("a", "function Waits() Script.WaitFrame(1); reached = true; return 1 end\n"
                                        "function Yields() coroutine.yield(5); return 1 end\n"
                                        "function Fine() return 'fine' end\n"
                                        "Critter.RegisterFunction(self, 'Waits')\n"
                                        "ownCount = select('#', self:Waits())\n"
                                        "Script.WaitFrame(1)\n"
                                        "resumed = true\n");
    LuaScript* script = a->script;
    EXPECT_EQ(Number(script->GetThread(), "ownCount"), 0);
    EXPECT_EQ(script->GetState(), LuaScript::WaitingForFrames) << "the chunk's own wait still works";
    lua_State* L = RunCode("Critter.RegisterFunction(a, 'Yields')\n"
                           "Critter.RegisterFunction(a, 'Fine')\n"
                           "counts = {select('#', a:Waits()), select('#', a:Yields()), select('#', a:Yields())}\n"
                           "fine = a:Fine()\n");
    // From the main script, the waiting and yielding functions give no values each time, and Fine
    // is unaffected.
    Check(L, "assert(counts[1] == 0 and counts[2] == 0 and counts[3] == 0 and fine == 'fine')");
    EXPECT_TRUE(IsNil(script->GetThread(), "reached"));
    EXPECT_EQ(lua_status(script->GetThread()), LUA_YIELD) << "still suspended in its own wait only";
    // One update resumes the chunk to its end, which sets resumed.
    Script::UpdateScripts(0.0f);
    EXPECT_FALSE(IsNil(script->GetThread(), "resumed"));
    EXPECT_EQ(script->GetState(), LuaScript::Running);
    Check(L, "assert(a:Fine() == 'fine' and select('#', a:Yields()) == 0)");
    EXPECT_EQ(lua_status(script->GetThread()), 0) << "a finished script is not left suspended";
}

TEST_F(RegisterFunction, OneKeptCallPerNameServesEveryScript)
{
    lua_State* a = CritterWithScript("a", "function Greet() return 'a' end")->script->GetThread();
    lua_State* b = CritterWithScript("b", "function Greet() return 'b' end")->script->GetThread();
    // Calls for no results and for all of them are made once per name; other
    // counts are made anew. Each looks the name up where it runs.
    const struct {
        int results;
        bool kept;
    } cases[] = {{LUA_MULTRET, true}, {0, true}, {1, false}};
    for (const auto& c : cases) {
        // Each case pushes the call twice. For LUA_MULTRET and 0 both pushes are the same value,
        // for 1 they differ, and another name always gives a different value.
        Script::PushGlobalCall(a, "Greet", c.results);
        Script::PushGlobalCall(a, "Greet", c.results);
        EXPECT_EQ(lua_rawequal(a, -1, -2) != 0, c.kept) << c.results;
        Script::PushGlobalCall(a, "Other", c.results);
        EXPECT_FALSE(lua_rawequal(a, -1, -2)) << c.results;
        lua_settop(a, 0);
    }
    Script::PushGlobalCall(a, "Greet", LUA_MULTRET);
    // The call pushed in a is moved to b and run there, giving 'b', so the name is looked up in
    // the state that runs the call.
    lua_xmove(a, b, 1);
    ASSERT_EQ(lua_pcall(b, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(b, -1), "b");
    lua_settop(b, 0);
}

TEST_F(RegisterFunction, RegistrationsEndWithTheEngine)
{
    CritterWithScript("a", "function Greet() return 1 end");
    DoMain("Critter.RegisterFunction(a, 'Greet')");
    // After a shutdown and restart, the fresh main state is read again and Critter is registered
    // anew. It has RegisterFunction but no Greet, so registrations do not outlast the engine.
    Script::ShutdownEngine();
    Script::InitEngine();
    main_ = Script::MainState();
    Script::ClassBinding<Critter>::Register(main_);
    DoMain("assert(Critter.Greet == nil and Critter.RegisterFunction ~= nil)");
}

class ObjectFunction : public ScriptTest::ScriptedObjectTest {};

TEST_F(ObjectFunction, CallsTheGlobalWithTheArgumentsAfterTheCount)
{
    Critter* a = CritterWithScript("a", "calls = 0\n"
                                        "function Add(x, y) calls = calls + 1; return x + y, 'sum' end\n"
                                        "function One() calls = calls + 1; return 'one' end\n"
                                        "function Fails() error('broken') end\n");
    lua_State* thread = a->script->GetThread();
    const int height = lua_gettop(thread);
    // ObjectFunction takes a name, a wanted result count and then the arguments. 'Add', 2, 3, 4
    // passes 3 and 4 and gives 7 and 'sum'. 'One', 3 pads 'one' to three values. No count or -2
    // gives none, and a failing call gives one value, its error message.
    lua_State* L = RunCode("n0 = select('#', a:ObjectFunction('One'))\n"
                           "sum, word = a:ObjectFunction('Add', 2, 3, 4)\n"
                           "padded = {a:ObjectFunction('One', 3)}\n"
                           "paddedCount = select('#', a:ObjectFunction('One', 3))\n"
                           "failed = {a:ObjectFunction('Fails', 1)}\n"
                           "negative = select('#', a:ObjectFunction('One', -2))\n"
                           "huge = select('#', a:ObjectFunction('One', 1e9))\n"
                           "point = a:ObjectFunction('Add', 1, CreatePoint(1, 2), CreateVector(1, 1))\n");
    EXPECT_EQ(Number(L, "n0"), 0);
    EXPECT_EQ(Number(L, "sum"), 7);
    Check(L, "assert(word == 'sum' and padded[1] == 'one' and paddedCount == 3)");
    Check(L, "assert(#failed == 1 and failed[1]:find('broken'))");
    Check(L, "assert(negative == 0 and huge == 0 and point == CreatePoint(2, 3))");
    // The thread's stack ends at its starting height despite the failing call.
    EXPECT_EQ(lua_gettop(thread), height);
    // Only the allowed calls ran; the huge count ran nothing.
    EXPECT_EQ(Number(thread, "calls"), 6);
    // A count that is not a number raises "number expected", and a table given as the name raises
    // "string expected".
    EXPECT_NE(ErrorOf(L, "a:ObjectFunction('One', 'many')").find("number expected"), std::string::npos);
    EXPECT_NE(ErrorOf(L, "a:ObjectFunction({}, 1)").find("string expected"), std::string::npos);
}

TEST_F(ObjectFunction, WithoutAScriptNothingHappens)
{
    lua_State* L = RunCode("critter = Critter()\n"
                           "count = select('#', critter:ObjectFunction('Anything', 2, 1, 2))\n");
    // A Critter made from a script has no script of its own, so any name and count give no values.
    EXPECT_EQ(Number(L, "count"), 0);
    // The count is still checked first.
    EXPECT_NE(ErrorOf(L, "critter:ObjectFunction('Anything', {})").find("number expected"), std::string::npos);
}

TEST_F(ObjectFunction, AWaitInsideFailsTheCallWithItsMessage)
{
    Critter* a = CritterWithScript("a", "function Waits() Script.WaitSeconds(1) end\n"
                                        "function Yields() coroutine.yield() end\n");
    lua_State* L = RunCode("waited = a:ObjectFunction('Waits', 1)\n"
                           "yielded = a:ObjectFunction('Yields', 1)\n");
    // A wait or a yield inside the call fails it, and the single result is the error message,
    // which contains 'yield across'.
    Check(L, "assert(waited:find('yield across') and yielded:find('yield across'))");
    // The failed wait leaves the script running and its thread not suspended.
    EXPECT_EQ(a->script->GetState(), LuaScript::Running);
    EXPECT_EQ(lua_status(a->script->GetThread()), 0);
}

} // namespace
