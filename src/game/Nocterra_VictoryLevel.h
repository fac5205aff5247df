#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Level.h"

/// The end-of-match screen: back to the menu or a new match. It carries no
/// level script: its compiled update drives the objects the level-factory
/// script named.
class VictoryLevel : public GameClass<VictoryLevel, Zorvel::Level, 22> {
public:
    /// An empty level (also the registry's factory).
    VictoryLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit VictoryLevel(lua_State* L) : GameClass(L) {}

    /// Nothing: the screen runs no level script.
    void OnStart() override {}
    /// Nothing: the screen runs no level script.
    void OnEnd() override {}
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;

    static constexpr const char* ScriptClassName = "VictoryLevel";
};
