#pragma once
// Bound test classes for the tests of script functions and values: objects
// that carry their own script, as the framework's objects do, a class
// derived from them, and a class whose objects never carry a script.
#include "LibraryScriptTest.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptCalls.h"

#include <string>
#include <vector>

namespace ScriptTest {

class Critter : public Core::Object {
public:
    Critter() = default;
    explicit Critter(lua_State*) {}

    LuaScript* GetScript() override { return script; }
    int PushToScript(lua_State* L) override { return Script::ClassBinding<Critter>::Push(L, this); }

    int GetName(lua_State* L)
    {
        lua_pushstring(L, "native");
        return 1;
    }
    int ObjectFunction(lua_State* L) { return Script::CallObjectFunction(L, script); }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<Critter> ScriptMethods[];

    LuaScript* script = nullptr;
};

class Beast : public Critter {
public:
    explicit Beast(lua_State* L) : Critter(L) {}
    int PushToScript(lua_State* L) override { return Script::ClassBinding<Beast>::Push(L, this); }

    static const char* const ScriptClassName;
    static const Script::MethodEntry<Beast> ScriptMethods[];
};

class Pebble : public Core::Object {
public:
    explicit Pebble(lua_State*) {}
    static const char* const ScriptClassName;
};

inline const char* const Critter::ScriptClassName = "Critter";
inline const Script::MethodEntry<Critter> Critter::ScriptMethods[] = {
    {"GetName", &Critter::GetName},
    {"ObjectFunction", &Critter::ObjectFunction},
    {nullptr, nullptr},
};
inline const char* const Beast::ScriptClassName = "Beast";
inline const Script::MethodEntry<Beast> Beast::ScriptMethods[] = {
    {"GetName", &Beast::GetName},
    {nullptr, nullptr},
};
inline const char* const Pebble::ScriptClassName = "Pebble";

/// The library scripts and the three classes in a fresh engine, with
/// helpers that make critters carrying scripts.
class ScriptedObjectTest : public LibraryScriptTest {
protected:
    void SetUp() override
    {
        LibraryScriptTest::SetUp();
        Script::ClassBinding<Critter>::Register(main_);
        Script::ClassBinding<Beast>::Register(main_);
        Script::ClassBinding<Pebble>::Register(main_);
    }

    void TearDown() override
    {
        for (Critter* critter : critters_)
            critter->ReleaseReference();
        LibraryScriptTest::TearDown();
    }

    /// A critter whose own script runs code with "self" set to it; its handle
    /// is the shared global name.
    Critter* CritterWithScript(const char* name, const std::string& code)
    {
        Critter* critter = new Critter();
        critter->AddReference();
        critters_.push_back(critter);
        critter->script = Script::CreateScript();
        lua_State* thread = critter->script->GetThread();
        critter->PushToScript(thread);
        lua_setfield(thread, LUA_GLOBALSINDEX, "self");
        critter->PushToScript(main_);
        lua_setglobal(main_, name);
        critter->script->RunScriptFile(WriteScript(std::string(name) + ".lua", code).c_str());
        return critter;
    }

    /// A new script running code; returns its thread.
    lua_State* RunCode(const std::string& code)
    {
        return Run("caller" + std::to_string(++callers_) + ".lua", code)->GetThread();
    }

private:
    std::vector<Critter*> critters_;
    int callers_ = 0;
};

} // namespace ScriptTest
