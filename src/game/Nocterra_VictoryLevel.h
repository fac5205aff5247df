#pragma once
#include "Script_MethodEntry.h"
#include "Zorvel_Level.h"

/// The end-of-match screen: back to the menu or a new match. It carries no level script: its compiled
/// update drives the objects the level-factory script named.
class VictoryLevel : public Zorvel::Level {
public:
    /// An empty level (also the registry's factory).
    VictoryLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit VictoryLevel(lua_State* L) : Zorvel::Level(L) {}

    LuaScript* GetScript() override { return nullptr; }
    int PushToScript(lua_State* L) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Nothing: the screen runs no level script.
    void OnStart() override {}
    /// Nothing: the screen runs no level script.
    void OnEnd() override {}
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;

    static const char* const ScriptClassName;
    /// The Level's script methods less the game's left-out ones.
    static Script::MethodEntry<VictoryLevel> ScriptMethods[22];
};
