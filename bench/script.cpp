// Script engine costs: a bound C++ member call from Lua against a plain Lua
// function call and against the plainest binding of the same method (written
// here), and one frame's resume of 10,000 waiting scripts. Compare
// BoundMemberCall with PlainBindingCall as a ratio of the same run.
#include "Lua_ClassBinding.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A bound engine object with one cheap method.
class Counter : public Core::Object {
public:
    explicit Counter(lua_State*) {}

    int Add(lua_State* L)
    {
        total_ += luaL_checknumber(L, 1);
        return 0;
    }

    // Adds another counter's total: an object argument after the first.
    int AddCounter(lua_State* L)
    {
        total_ += Script::ClassBinding<Counter>::CheckObject(L, 1)->total_;
        return 0;
    }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<Counter> ScriptMethods[];

private:
    double total_ = 0;
};

const char* const Counter::ScriptClassName = "Counter";
const Script::MethodEntry<Counter> Counter::ScriptMethods[] = {
    {"Add", &Counter::Add},
    {"AddCounter", &Counter::AddCounter},
    {nullptr, nullptr},
};

// The same object for a class whose objects can carry a script (as the
// framework's game objects do): its fields go through the native lookup.
class ScriptedCounter : public Counter {
public:
    explicit ScriptedCounter(lua_State* L) : Counter(L) {}
    LuaScript* GetScript() override { return nullptr; }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<ScriptedCounter> ScriptMethods[];
};

const char* const ScriptedCounter::ScriptClassName = "ScriptedCounter";
const Script::MethodEntry<ScriptedCounter> ScriptedCounter::ScriptMethods[] = {
    {"Add", &ScriptedCounter::Add},
    {nullptr, nullptr},
};

constexpr int CallsPerRun = 10000;

// Runs a chunk that makes `step` and calls it CallsPerRun times per run.
void RunCallLoop(benchmark::State& state, const char* setup, void (*prepare)(lua_State*) = nullptr)
{
    Script::InitEngine();
    lua_State* L = Script::MainState();
    Script::ClassBinding<Counter>::Register(L);
    Script::ClassBinding<ScriptedCounter>::Register(L);
    if (prepare)
        prepare(L);
    const std::string code = std::string(setup) +
                             "\nreturn function() for i = 1, " + std::to_string(CallsPerRun) +
                             " do step(i) end end";
    if (luaL_dostring(L, code.c_str()) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        Script::ShutdownEngine();
        return;
    }
    for (auto _ : state) {
        lua_pushvalue(L, -1);
        lua_call(L, 0, 0);
    }
    state.SetItemsProcessed(state.iterations() * CallsPerRun);
    Script::ShutdownEngine();
}

// A plain Lua function call doing the same work.
void PlainLuaFunctionCall(benchmark::State& state)
{
    RunCallLoop(state, "local total = 0\n"
                       "local function Add(n) total = total + n end\n"
                       "function step(i) Add(i) end");
}
BENCHMARK(PlainLuaFunctionCall);

// A method call on a Lua object (a table whose class is its metatable).
void PlainLuaMethodCall(benchmark::State& state)
{
    RunCallLoop(state, "local Class = {}; Class.__index = Class\n"
                       "function Class:Add(n) self.total = self.total + n end\n"
                       "local object = setmetatable({total = 0}, Class)\n"
                       "function step(i) object:Add(i) end");
}
BENCHMARK(PlainLuaMethodCall);

// The plainest binding of the same method, for comparison: a full userdata
// holding the object's address, a metatable whose __index is the method
// table, and luaL_checkudata as the only check.
struct PlainCounter {
    double total = 0;
};

int PlainCounterAdd(lua_State* L)
{
    PlainCounter* counter = *static_cast<PlainCounter**>(luaL_checkudata(L, 1, "PlainCounter"));
    counter->total += luaL_checknumber(L, 2);
    return 0;
}

void InstallPlainCounter(lua_State* L)
{
    static PlainCounter counter;
    *static_cast<PlainCounter**>(lua_newuserdata(L, sizeof(PlainCounter*))) = &counter;
    luaL_newmetatable(L, "PlainCounter");
    lua_newtable(L);
    lua_pushcfunction(L, PlainCounterAdd);
    lua_setfield(L, -2, "Add");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_setglobal(L, "plainObject");
}

void PlainBindingCall(benchmark::State& state)
{
    RunCallLoop(state, "local object = plainObject\n"
                       "function step(i) object:Add(i) end",
                &InstallPlainCounter);
}
BENCHMARK(PlainBindingCall);

// The same call on a bound engine object: type-checked, liveness-checked.
void BoundMemberCall(benchmark::State& state)
{
    RunCallLoop(state, "local object = Counter()\n"
                       "function step(i) object:Add(i) end");
}
BENCHMARK(BoundMemberCall);

// A bound call whose argument is another bound object, checked as the
// first one is.
void BoundMemberCallWithObjectArgument(benchmark::State& state)
{
    RunCallLoop(state, "local object, other = Counter(), Counter()\n"
                       "function step(i) object:AddCounter(other) end");
}
BENCHMARK(BoundMemberCallWithObjectArgument);

// The same call on an object whose class can carry a script.
void BoundMemberCallOnScriptableClass(benchmark::State& state)
{
    RunCallLoop(state, "local object = ScriptedCounter()\n"
                       "function step(i) object:Add(i) end");
}
BENCHMARK(BoundMemberCallOnScriptableClass);

// One frame's update of 10,000 scripts that each wait one frame in a loop.
void ResumeWaitingScripts(benchmark::State& state)
{
    Script::InitEngine();
    lua_State* L = Script::MainState();
    const int scriptCount = static_cast<int>(state.range(0));
    const char* code = "while true do Script.WaitFrame(1) end";
    for (int i = 0; i < scriptCount; ++i) {
        LuaScript* script = Script::CreateScript();
        lua_State* thread = script->GetThread();
        luaL_loadstring(thread, code);
        script->ResumeScript();
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    for (auto _ : state)
        Script::UpdateScripts(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * scriptCount);
    Script::ShutdownEngine();
}
BENCHMARK(ResumeWaitingScripts)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
