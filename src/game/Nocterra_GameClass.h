#pragma once
#include "Core_Object.h"
#include "Core_ScriptHandle.h"
#include "Script_MethodEntry.h"

#include <cstddef>

class LuaScript;
struct lua_State;

/// What every script class of the game shares, on top of the framework
/// class it derives from (Base): it carries no script of its own, pushes its
/// handle with the metatable of its class name (Derived::ScriptClassName),
/// answers that name and its size, and has a method table of TableSize
/// entries (the base's less the game's left-out methods, filled by the
/// class's own source file).
template <class Derived, class Base, std::size_t TableSize>
class GameClass : public Base {
public:
    using Base::Base;

    LuaScript* GetScript() override { return nullptr; }

    int PushToScript(lua_State* L) override
    {
        return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), Derived::ScriptClassName);
    }

    const char* GetClassName() const override { return Derived::ScriptClassName; }

    int GetSize() const override { return static_cast<int>(sizeof(Derived)); }

    /// The script methods, ended by an entry without a name.
    static Script::MethodEntry<Derived> ScriptMethods[TableSize];
};

template <class Derived, class Base, std::size_t TableSize>
Script::MethodEntry<Derived> GameClass<Derived, Base, TableSize>::ScriptMethods[TableSize];
