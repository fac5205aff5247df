#include "Core_MakerScope.h"
#include "Core_ObjectPtr.h"
#include "Lua_BlockPool.h"
#include "Lua_ClassBinding.h"
#include "Lua_MadeObjects.h"
#include "Lua_ScriptValues.h"
#include "ScriptCodeRunner.h"
#include "ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// A scriptable engine object, as the framework's objects are.
class TestActor : public Core::Object {
public:
    TestActor() = default;
    explicit TestActor(lua_State* L)
        : value(static_cast<float>(luaL_optnumber(L, 1, 0))), argumentCount(lua_gettop(L))
    {
    }

    LuaScript* GetScript() override { return script; }
    int PushToScript(lua_State* L) override { return Script::ClassBinding<TestActor>::Push(L, this); }

    int GetValue(lua_State* L)
    {
        lua_pushnumber(L, value);
        return 1;
    }
    int SetValue(lua_State* L)
    {
        value = static_cast<float>(luaL_checknumber(L, 1));
        return 0;
    }
    int CountArguments(lua_State* L)
    {
        lua_pushinteger(L, lua_gettop(L));
        return 1;
    }
    int RunOutOfMemory(lua_State*) { throw std::bad_alloc(); }
    // Takes another actor as its argument.
    int CopyValueFrom(lua_State* L)
    {
        value = Script::ClassBinding<TestActor>::CheckObject(L, 1)->value;
        return 0;
    }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<TestActor> ScriptMethods[];
    static const Script::PropertyEntry ScriptProperties[];

    float value = 0;
    float speed = 0;
    int argumentCount = -1;
    LuaScript* script = nullptr;
    // Who paid for the actor when it was made.
    Core::Maker maker = Core::MakerScope::Current();
};

const char* const TestActor::ScriptClassName = "TestActor";
const Script::MethodEntry<TestActor> TestActor::ScriptMethods[] = {
    {"GetValue", &TestActor::GetValue},
    {"SetValue", &TestActor::SetValue},
    {"CountArguments", &TestActor::CountArguments},
    {"RunOutOfMemory", &TestActor::RunOutOfMemory},
    {"CopyValueFrom", &TestActor::CopyValueFrom},
    {"speed", &TestActor::GetValue}, // hidden by the property of the same name
    {nullptr, nullptr},
};
const Script::PropertyEntry TestActor::ScriptProperties[] = {
    {"speed", Script::SetFloatField, Script::GetFloatField, Script::FieldOffset<TestActor>(&TestActor::speed)},
    {nullptr, nullptr, nullptr, 0},
};

// A derived class repeats the methods it offers in its own table.
class TestHero : public TestActor {
public:
    explicit TestHero(lua_State* L) : TestActor(L) {}
    int PushToScript(lua_State* L) override { return Script::ClassBinding<TestHero>::Push(L, this); }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<TestHero> ScriptMethods[];
};

const char* const TestHero::ScriptClassName = "TestHero";
const Script::MethodEntry<TestHero> TestHero::ScriptMethods[] = {
    {"GetValue", &TestHero::GetValue},
    {nullptr, nullptr},
};

// A class with no methods and no properties.
class TestEmpty : public Core::Object {
public:
    explicit TestEmpty(lua_State*) {}
    static const char* const ScriptClassName;
};
const char* const TestEmpty::ScriptClassName = "TestEmpty";

// A value type that is no Core::Object, with properties.
class TestRect {
public:
    explicit TestRect(lua_State* L)
        : top(static_cast<float>(luaL_checknumber(L, 1))), left(static_cast<float>(luaL_optnumber(L, 2, 0)))
    {
        ++alive;
    }
    TestRect(const TestRect& other) : top(other.top), left(other.left), row(other.row) { ++alive; }
    ~TestRect() { --alive; }

    int GetTop(lua_State* L)
    {
        lua_pushnumber(L, top);
        return 1;
    }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<TestRect> ScriptMethods[];
    static const Script::PropertyEntry ScriptProperties[];
    static int alive;

    float top;
    float left;
    uint8_t row = 0;
};

const char* const TestRect::ScriptClassName = "TestRect";
int TestRect::alive = 0;
const Script::MethodEntry<TestRect> TestRect::ScriptMethods[] = {
    {"GetTop", &TestRect::GetTop},
    {nullptr, nullptr},
};
const Script::PropertyEntry TestRect::ScriptProperties[] = {
    {"top", Script::SetFloatField, Script::GetFloatField, Script::FieldOffset<TestRect>(&TestRect::top)},
    {"left", Script::SetFloatField, Script::GetFloatField, Script::FieldOffset<TestRect>(&TestRect::left)},
    {"Row", Script::SetByteField, Script::GetByteField, Script::FieldOffset<TestRect>(&TestRect::row)},
    {nullptr, nullptr, nullptr, 0},
};

// A second value type, with nothing but its name.
class TestMark {
public:
    explicit TestMark(lua_State*) {}
    static const char* const ScriptClassName;
};
const char* const TestMark::ScriptClassName = "TestMark";

class BindingTest : public ScriptTest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        DoMain("function CreatePoint() return {className = 'Point2D', X = 0, Y = 0} end");
        Script::ClassBinding<TestActor>::Register(main_);
        Script::ClassBinding<TestHero>::Register(main_);
        Script::ClassBinding<TestEmpty>::Register(main_);
        Script::ClassBinding<TestRect>::Register(main_);
        Script::ClassBinding<TestMark>::Register(main_);
        TestRect::alive = 0;
    }

    void TearDown() override
    {
        EngineTest::TearDown();
        EXPECT_EQ(TestRect::alive, 0) << "closing the state frees every value object";
    }

    // Runs code in a new script (whose thread is returned); fails on error.
    lua_State* RunCode(const std::string& code)
    {
        LuaScript* script = Run("test" + std::to_string(++scripts_) + ".lua", code);
        return script->GetThread();
    }

    // Runs a chunk on L that must fail; returns the error message.
    static std::string ErrorOf(lua_State* L, const std::string& code)
    {
        return RunScriptCode(L, code);
    }

    // An actor with its own script, which sees it as "self".
    TestActor* ActorWithScript(const std::string& code)
    {
        TestActor* actor = new TestActor();
        actor->AddReference();
        actor->script = Script::CreateScript();
        actor->PushToScript(actor->script->GetThread());
        lua_setfield(actor->script->GetThread(), LUA_GLOBALSINDEX, "self");
        actor->script->RunScriptFile(WriteScript("actor.lua", code).c_str());
        return actor;
    }

    // Sets the shared global name to a handle of object.
    void SetShared(const char* name, Core::Object* object)
    {
        object->PushToScript(main_);
        lua_setglobal(main_, name);
    }

    int scripts_ = 0;
};

TEST_F(BindingTest, RegisterBuildsTheClassTableAndTheMetatable)
{
    EXPECT_EQ(lua_gettop(main_), 0);
    lua_State* L = RunCode("a = TestActor(2)\n"
                           "e = TestEmpty()\n"
                           "checks = {\n"
                           "  TestActor.className == 'TestActor',\n"
                           "  getmetatable(a) == TestActor,\n"
                           "  tostring(a) == 'TestActor', a.className == 'TestActor',\n"
                           "  TestEmpty.new ~= nil, getmetatable(TestEmpty).__call == TestEmpty.new,\n"
                           "  tostring(e) == 'TestEmpty', e.className == 'TestEmpty',\n"
                           "  type(TestActor.GetValue) == 'function', TestHero.SetValue == nil,\n"
                           "}\n");
    lua_getglobal(L, "checks");
    ASSERT_TRUE(lua_istable(L, -1));
    ASSERT_EQ(lua_objlen(L, -1), 10u);
    for (int i = 1; i <= 10; ++i) {
        lua_rawgeti(L, -1, i);
        EXPECT_TRUE(lua_toboolean(L, -1)) << "check " << i;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    luaL_getmetatable(main_, "TestEmpty");
    lua_getfield(main_, -1, "__gc");
    EXPECT_TRUE(lua_iscfunction(main_, -1));
    lua_settop(main_, 0);
}

TEST_F(BindingTest, NewDropsItsFirstArgumentInEveryForm)
{
    lua_State* L = RunCode("a = TestActor(5):GetValue()\n"
                           "b = TestActor:new(6):GetValue()\n"
                           "c = TestActor.new(1, 7):GetValue()\n"
                           "d = TestActor.new():CountArguments()\n"
                           "e = TestActor():GetValue()\n"
                           "local h = TestActor(1, 2, 3)\n");
    EXPECT_EQ(Number(L, "a"), 5);
    EXPECT_EQ(Number(L, "b"), 6);
    EXPECT_EQ(Number(L, "c"), 7);
    EXPECT_EQ(Number(L, "d"), 0);
    EXPECT_EQ(Number(L, "e"), 0);
    // A constructor that raises releases its storage (the leak checker sees it).
    EXPECT_NE(ErrorOf(L, "TestRect()").find("number expected"), std::string::npos);
    EXPECT_EQ(TestRect::alive, 0);
}

TEST_F(BindingTest, MethodsAcceptOnlyTheirExactClass)
{
    lua_State* L = RunCode("actor = TestActor(1); hero = TestHero(2); rect = TestRect(3)\n"
                           "heroValue = hero:GetValue()\n"
                           "actorValue = TestActor.GetValue(actor)\n");
    EXPECT_EQ(Number(L, "heroValue"), 2);
    EXPECT_EQ(Number(L, "actorValue"), 1);
    // A light userdata (pointing at enough bytes for a handle) to give the
    // class's metatable to.
    static char lightBytes[64];
    lua_pushlightuserdata(L, lightBytes);
    lua_setglobal(L, "light");
    for (const char* call : {"TestActor.GetValue(hero)", "TestHero.GetValue(actor)", "actor.GetValue()",
                             "TestActor.GetValue(rect)", "TestActor.GetValue(nil)", "TestActor.GetValue(TestActor)",
                             "TestActor.GetValue(string.rep('x', 64))",
                             // A userdata too small for a handle, given the class's own metatable.
                             "local p = newproxy(); debug.setmetatable(p, debug.getmetatable(actor)); "
                             "TestActor.GetValue(p)",
                             // Values that are no full userdata, carrying the class's metatable.
                             "local t = setmetatable({}, debug.getmetatable(actor)); "
                             "for i = 1, 64 do t[i] = i end; TestActor.GetValue(t)",
                             "debug.setmetatable(light, debug.getmetatable(actor)); "
                             "local ok, message = pcall(TestActor.GetValue, light); "
                             "debug.setmetatable(light, nil); error(message)"}) {
        const std::string message = ErrorOf(L, call);
        EXPECT_NE(message.find("expected"), std::string::npos) << call << ": " << message;
    }
    EXPECT_NE(ErrorOf(L, "TestActor.GetValue(hero)").find("TestActor expected"), std::string::npos);
    // Object arguments are checked the same way.
    EXPECT_EQ(ErrorOf(L, "actor:CopyValueFrom(TestActor(9)); assert(actor:GetValue() == 9)"), "(no error)");
    for (const char* argument : {"hero", "rect", "nil", "{}", "TestActor", "string.rep('x', 64)",
                                 "(function() local p = newproxy(); "
                                 "debug.setmetatable(p, debug.getmetatable(actor)); return p end)()",
                                 "(function() local t = setmetatable({}, debug.getmetatable(actor)); "
                                 "for i = 1, 64 do t[i] = i end; return t end)()"}) {
        const std::string message = ErrorOf(L, std::string("actor:CopyValueFrom(") + argument + ")");
        EXPECT_NE(message.find("TestActor expected"), std::string::npos) << argument << ": " << message;
    }
    EXPECT_NE(ErrorOf(L, "debug.setmetatable(light, debug.getmetatable(actor)); "
                         "local ok, message = pcall(actor.CopyValueFrom, actor, light); "
                         "debug.setmetatable(light, nil); error(message)")
                  .find("TestActor expected"),
              std::string::npos);
    EXPECT_NE(ErrorOf(L, "hero:SetValue(1)").find("nil value"), std::string::npos);
}

TEST_F(BindingTest, AHandleGivenAnotherClassMetatableIsRefused)
{
    // Handles of other classes, and a method's own binding record, given the
    // actor's metatable: every use as an actor is a wrong-class error.
    lua_State* L = RunCode("actor = TestActor(1); hero = TestHero(2); empty = TestEmpty(); rect = TestRect(3)\n"
                           "binding = debug.getupvalue(TestActor.GetValue, 1)\n"
                           "actorMeta = debug.getmetatable(actor)\n");
    for (const char* value : {"hero", "empty", "rect", "binding"}) {
        for (const char* use : {"TestActor.GetValue(v)", "v:SetValue(4)", "actor:CopyValueFrom(v)", "v.speed = 5",
                                "return v.speed", "v:RegisterFunction('f')"}) {
            // The value gets its own metatable back, so that it is collected
            // as its class's.
            const std::string message =
                ErrorOf(L, std::string("local v = ") + value + "; local own = debug.getmetatable(v)\n"
                               "debug.setmetatable(v, actorMeta)\n"
                               "local ok, message = pcall(function() " + use + " end)\n"
                               "debug.setmetatable(v, own); error(ok and 'accepted' or message)");
            EXPECT_NE(message.find("TestActor expected"), std::string::npos) << value << ": " << use << ": " << message;
        }
    }
    EXPECT_EQ(ErrorOf(L, "assert(actor:GetValue() == 1 and actor.speed == 0 and hero:GetValue() == 2 "
                         "and rect.top == 3)"),
              "(no error)");
}

TEST_F(BindingTest, AValueHandleGivenAnotherClassMetatableStillDeletesItsObject)
{
    RunCode("for _, class in ipairs({TestMark, TestActor}) do\n"
            "  local rect = TestRect(1)\n"
            "  debug.setmetatable(rect, debug.getmetatable(class()))\n"
            "  assert(not pcall(TestRect.GetTop, rect))\n"
            "end\n"
            "collectgarbage()\n");
    EXPECT_EQ(TestRect::alive, 0);
}

TEST_F(BindingTest, ObjectArgumentsStayCheckedOnceAnotherStateOfTheClassIsClosed)
{
    // A second state registers the class last and is closed; its memory then
    // serves a third state, whose tables take the freed blocks. None of them
    // passes for the class's metatable.
    Script::BlockPool pool;
    lua_State* second = lua_newstate(&Script::BlockPool::Allocate, &pool);
    ASSERT_NE(second, nullptr);
    Script::ClassBinding<TestActor>::Register(second);
    lua_close(second);
    lua_State* third = lua_newstate(&Script::BlockPool::Allocate, &pool);
    ASSERT_NE(third, nullptr);
    for (int i = 1; i <= 2000; ++i) {
        lua_pushcfunction(third, [](lua_State* state) {
            Script::ClassBinding<TestActor>::CheckObject(state, 1);
            return 0;
        });
        // Each table is made first and kept, so that it takes the next freed
        // block of its size.
        lua_newtable(third);
        lua_pushvalue(third, -1);
        luaL_ref(third, LUA_REGISTRYINDEX);
        void* block = lua_newuserdata(third, sizeof(Core::ScriptHandle));
        std::memset(block, 0, sizeof(Core::ScriptHandle));
        lua_insert(third, -2);
        lua_setmetatable(third, -2);
        ASSERT_NE(lua_pcall(third, 1, 0, 0), 0);
        const std::string message = lua_tostring(third, -1);
        ASSERT_NE(message.find("TestActor expected"), std::string::npos) << i << ": " << message;
        lua_pop(third, 1);
    }
    lua_close(third);

    // The engine's state still checks its own handles.
    lua_State* L = RunCode("actor = TestActor(1); actor:CopyValueFrom(TestActor(9)); value = actor:GetValue()");
    EXPECT_EQ(Number(L, "value"), 9);
    EXPECT_NE(ErrorOf(L, "actor:CopyValueFrom(TestHero(2))").find("TestActor expected"), std::string::npos);
}

TEST_F(BindingTest, MethodsGetTheirArgumentsFromIndexOneAndReturnTheirResults)
{
    lua_State* L = RunCode("actor = TestActor()\n"
                           "count = actor:CountArguments('a', 'b', 'c')\n"
                           "setResults = select('#', actor:SetValue(4))\n"
                           "value = actor:GetValue()\n");
    EXPECT_EQ(Number(L, "count"), 3);
    EXPECT_EQ(Number(L, "setResults"), 0);
    EXPECT_EQ(Number(L, "value"), 4);
}

TEST_F(BindingTest, PropertyComesBeforeMethodAndMethodBeforeScriptGlobal)
{
    TestActor* actor = ActorWithScript("speed = 'global'; GetValue = 'global'; Script.WaitFrame(1)");
    SetShared("actor", actor);
    actor->speed = 1.5f;
    actor->value = 8;
    lua_State* L = RunCode("readSpeed = actor.speed\n"
                           "readMethod = actor.GetValue(actor)\n"
                           "actor.speed = 3\n"
                           "actor.GetValue = 'replaced'\n");
    EXPECT_EQ(Number(L, "readSpeed"), 1.5);
    EXPECT_EQ(Number(L, "readMethod"), 8);
    EXPECT_EQ(actor->speed, 3.0f);
    lua_getfield(actor->script->GetThread(), LUA_GLOBALSINDEX, "speed");
    EXPECT_STREQ(lua_tostring(actor->script->GetThread(), -1), "global");
    lua_pop(actor->script->GetThread(), 1);
    // A name that is no property goes to the script even when it is a method.
    lua_getfield(actor->script->GetThread(), LUA_GLOBALSINDEX, "GetValue");
    EXPECT_STREQ(lua_tostring(actor->script->GetThread(), -1), "replaced");
    lua_pop(actor->script->GetThread(), 1);
    // Property values are checked by their setter.
    EXPECT_NE(ErrorOf(L, "actor.speed = 'fast'").find("number expected"), std::string::npos);
    actor->ReleaseReference();
}

TEST_F(BindingTest, ValueTypePropertiesReadAndWriteTheirFields)
{
    lua_State* L = RunCode("r = TestRect(1, 2)\n"
                           "r.top = 3; r.Row = 300.7\n"
                           "top, left, row = r.top, r.left, r.Row\n");
    EXPECT_EQ(Number(L, "top"), 3);
    EXPECT_EQ(Number(L, "left"), 2);
    EXPECT_EQ(Number(L, "row"), 44);
    // An object without a script reads nil for other names and ignores writes.
    EXPECT_EQ(ErrorOf(L, "r.other = 5; assert(r.other == nil)\n"
                         "local a, e = TestActor(), TestEmpty()\n"
                         "a.other = 5; e.other = 5\n"
                         "assert(a.other == nil and e.other == nil and e.className == 'TestEmpty')"),
              "(no error)");
}

TEST_F(BindingTest, FieldsReachTheObjectsOwnScript)
{
    TestActor* actor = ActorWithScript("speedy = 5\n"
                                       "function Helper() end\n"
                                       "where = CreatePoint(); where.X = 3\n"
                                       "Script.WaitFrame(1)\n"
                                       "self.mine = 9\n"
                                       "mineRead = self.mine\n");
    SetShared("actor", actor);
    lua_State* actorThread = actor->script->GetThread();
    lua_State* L = RunCode("speedy = actor.speedy\n"
                           "helper = actor.Helper\n"
                           "whereX = actor.where.X\n"
                           "actor.speedy = 7\n"
                           "actor.fn = function() end\n"
                           "actor.me = actor\n");
    EXPECT_EQ(Number(L, "speedy"), 5);
    EXPECT_TRUE(IsNil(L, "helper"));
    EXPECT_EQ(Number(L, "whereX"), 3);
    // Reading names the script lacks leaves its stack where it was.
    const int actorTop = lua_gettop(actorThread);
    RunCode("for i = 1, 100 do local none = actor.undefined end");
    EXPECT_EQ(lua_gettop(actorThread), actorTop);
    EXPECT_EQ(Number(actorThread, "speedy"), 7);
    EXPECT_TRUE(IsNil(actorThread, "fn"));
    // A handle crosses as a new handle of the same object.
    EXPECT_EQ(ErrorOf(actorThread, "assert(me ~= self and me:GetValue() == self:GetValue())"), "(no error)");

    // The object's own script reads and writes its globals through self.
    Script::UpdateScripts(0.0f);
    EXPECT_EQ(Number(actorThread, "mine"), 9);
    EXPECT_EQ(Number(actorThread, "mineRead"), 9);
    actor->ReleaseReference();
}

TEST_F(BindingTest, HandleCrossesAsItsMostDerivedClass)
{
    TestHero* hero = new TestHero(main_);
    Script::ClassBinding<TestActor>::Push(main_, hero);
    lua_State* target = Script::CreateScript()->GetThread();
    ASSERT_EQ(Script::CopyValues(main_, target, 1, -1), 1);
    EXPECT_STREQ(luaL_typename(target, -1), "userdata");
    lua_setglobal(target, "copy");
    EXPECT_EQ(ErrorOf(target, "assert(tostring(copy) == 'TestHero')"), "(no error)");
    EXPECT_EQ(Script::ToCoreObject(target, LUA_GLOBALSINDEX), nullptr);
    lua_getglobal(target, "copy");
    EXPECT_EQ(Script::ToCoreObject(target, -1), hero);
    lua_pop(target, 1);

    // Userdata the bindings did not make does not cross.
    ASSERT_EQ(luaL_dostring(main_, "return io.stdout, newproxy(true)"), 0);
    EXPECT_EQ(Script::CopyValues(main_, target, 1, -1), 0);
    EXPECT_EQ(Script::ToObject(main_, 1), nullptr);
    lua_settop(main_, 0);
    delete hero;
}

TEST_F(BindingTest, HandlesOfDeletedObjectsRaiseErrors)
{
    TestActor* actor = ActorWithScript("x = 1");
    SetShared("gone", actor);
    LuaScript* script = actor->script;
    actor->ReleaseReference();
    Script::DestroyScript(script);
    lua_State* L = RunCode("kept = gone");
    for (const char* use : {"gone:GetValue()", "return gone.speed", "gone.speed = 1", "return gone.x",
                            "gone.x = 1"}) {
        EXPECT_NE(ErrorOf(L, use).find("deleted"), std::string::npos) << use;
    }
    // Reading the object from C++ raises the same error; copying skips it.
    lua_pushcfunction(L, [](lua_State* state) {
        Script::ToObject(state, 1);
        return 0;
    });
    lua_getglobal(L, "kept");
    EXPECT_NE(lua_pcall(L, 1, 0, 0), 0);
    lua_settop(L, 0);
    lua_getglobal(L, "kept");
    lua_State* target = Script::CreateScript()->GetThread();
    EXPECT_EQ(Script::CopyValues(L, target, 1, 2), 0);
    EXPECT_EQ(lua_gettop(target), 0);

    // A new object at the same address does not revive the old handles.
    TestActor* next = new TestActor();
    next->AddReference();
    EXPECT_NE(ErrorOf(L, "gone:GetValue()").find("deleted"), std::string::npos);
    next->ReleaseReference();
}

TEST_F(BindingTest, HandlesOfObjectsDeletedOnAnotherThreadRaiseErrors)
{
    // Objects are deleted where their last reference goes: here a worker
    // thread, while the script keeps its handles.
    std::vector<TestActor*> actors;
    for (const char* name : {"first", "second", "third"}) {
        TestActor* actor = new TestActor();
        actor->AddReference();
        SetShared(name, actor);
        actors.push_back(actor);
    }
    lua_State* L = RunCode("assert(first:GetValue() == second:GetValue())");
    std::thread worker([&] {
        for (TestActor* actor : {actors[0], actors[2]})
            actor->ReleaseReference();
    });
    worker.join();
    for (const char* use : {"first:GetValue()", "return third.speed", "third.speed = 1"})
        EXPECT_NE(ErrorOf(L, use).find("deleted"), std::string::npos) << use;
    EXPECT_EQ(ErrorOf(L, "assert(second:GetValue() ~= nil)"), "(no error)");

    // New objects take over the freed liveness records with fresh serials:
    // the old handles stay dead, the new one lives.
    std::vector<TestActor*> next;
    for (int i = 0; i < 4; ++i) {
        next.push_back(new TestActor());
        next.back()->AddReference();
    }
    SetShared("fourth", next[0]);
    EXPECT_NE(ErrorOf(L, "first:GetValue()").find("deleted"), std::string::npos);
    EXPECT_EQ(ErrorOf(L, "assert(fourth:GetValue() ~= nil)"), "(no error)");
    for (TestActor* actor : next)
        actor->ReleaseReference();
    actors[1]->ReleaseReference();
}

// A holder scripts give objects to: Place(object).
std::vector<Core::ObjectPtr>& Placed()
{
    static std::vector<Core::ObjectPtr> placed;
    return placed;
}

int Place(lua_State* L)
{
    Placed().emplace_back(Script::ToCoreObject(L, 1));
    return 0;
}

// An engine object a script makes is the script's, and the script engine
// holds nothing of it: a holder that takes it owns it, and what no holder
// has taken when the script's level ends is deleted then. Objects deleted or
// taken meanwhile are forgotten, so that a script making and placing
// objects all along leaves no trail.
TEST_F(BindingTest, ObjectsAScriptMadeAndNoHolderTookGoWhenItsLevelEnds)
{
    lua_register(main_, "Place", Place);
    const size_t before = Script::MadeObjects::Count();
    lua_State* L = RunCode("placed, unplaced, gone = TestActor(1), TestActor(2), TestActor(3)\n"
                           "Place(placed)\n"
                           "for i = 1, 5000 do Place(TestActor(i)) end\n");
    lua_getglobal(L, "gone");
    Core::ObjectPtr(Script::ToCoreObject(L, -1)).Reset();
    lua_pop(L, 1);
    EXPECT_LT(Script::MadeObjects::Count() - before, 2048u) << "objects the script made and placed all along";
    ASSERT_FALSE(Placed().empty());
    EXPECT_EQ(Placed().front().GetAs<TestActor>()->maker, Core::Maker::Script);
    EXPECT_EQ(TestActor().maker, Core::Maker::Game);

    EXPECT_EQ(Script::MadeObjects::DeleteUnplaced(), 1u);
    EXPECT_EQ(Script::MadeObjects::Count(), 0u);
    for (const char* use : {"unplaced:GetValue()", "gone:GetValue()"})
        EXPECT_NE(ErrorOf(L, use).find("deleted"), std::string::npos) << use;
    EXPECT_EQ(ErrorOf(L, "assert(placed:GetValue() == 1)"), "(no error)");
    Placed().clear();
}

TEST_F(BindingTest, ValueObjectsLiveAsLongAsTheirHandle)
{
    TestActor* actor = ActorWithScript("Script.WaitFrame(1)");
    SetShared("actor", actor);
    lua_State* L = RunCode("local temporary = TestRect(1)\n"
                           "actor.kept = TestRect(2)\n"
                           "local copy = TestRect(3)\n");
    EXPECT_EQ(TestRect::alive, 3);
    lua_gc(main_, LUA_GCCOLLECT, 0);
    lua_gc(main_, LUA_GCCOLLECT, 0);
    EXPECT_EQ(TestRect::alive, 1);
    EXPECT_EQ(ErrorOf(actor->script->GetThread(), "assert(kept:GetTop() == 2)"), "(no error)");

    lua_settop(L, 0);
    lua_pushnumber(L, 4);
    TestRect value(L);
    lua_settop(L, 0);
    Script::ClassBinding<TestRect>::PushCopy(L, value);
    EXPECT_EQ(TestRect::alive, 3);
    lua_settop(L, 0);
    lua_gc(main_, LUA_GCCOLLECT, 0);
    EXPECT_EQ(TestRect::alive, 2);
    actor->ReleaseReference();
}

TEST_F(BindingTest, OutOfMemoryInAMethodIsAScriptError)
{
    lua_State* L = RunCode("ok, message = pcall(function() TestActor():RunOutOfMemory() end)");
    lua_getglobal(L, "message");
    EXPECT_NE(std::string(lua_tostring(L, -1)).find("not enough memory"), std::string::npos);
    lua_pop(L, 1);
}

} // namespace
