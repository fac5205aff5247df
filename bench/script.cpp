// Script engine costs: a bound C++ member call from Lua against a plain Lua
// function call, and one frame's resume of 10,000 waiting scripts.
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

    static const char* const ScriptClassName;
    static const Script::MethodEntry<Counter> ScriptMethods[];

private:
    double total_ = 0;
};

const char* const Counter::ScriptClassName = "Counter";
const Script::MethodEntry<Counter> Counter::ScriptMethods[] = {
    {"Add", &Counter::Add},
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
void RunCallLoop(benchmark::State& state, const char* setup)
{
    Script::InitEngine();
    lua_State* L = Script::MainState();
    Script::ClassBinding<Counter>::Register(L);
    Script::ClassBinding<ScriptedCounter>::Register(L);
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

// The same call on a bound engine object: type-checked, liveness-checked.
void BoundMemberCall(benchmark::State& state)
{
    RunCallLoop(state, "local object = Counter()\n"
                       "function step(i) object:Add(i) end");
}
BENCHMARK(BoundMemberCall);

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
