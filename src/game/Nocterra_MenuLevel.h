#pragma once
#include "Core_ObjectPtr.h"
#include "Nocterra_GameClass.h"
#include "Zorvel_Level.h"

#include <cstdint>

/// The main menu: a new match, the tutorial, the credits or quitting, each
/// chosen with the selection sound, which plays out before the screen goes.
/// It carries no level script: its compiled update drives the objects the
/// level-factory script named.
class MenuLevel : public GameClass<MenuLevel, Zorvel::Level, 22> {
public:
    /// An empty level (also the registry's factory).
    MenuLevel() = default;

    /// The script constructor; its arguments are ignored.
    explicit MenuLevel(lua_State* L) : GameClass(L) {}

    /// Forgets the chosen item.
    void OnStart() override;
    /// Forgets the chosen item.
    void OnEnd() override;
    /// One step of the screen, once per frame; dt is not used.
    void Update(float dt) override;

    static constexpr const char* ScriptClassName = "MenuLevel";

    /// The item chosen (0 new game, 1 tutorial, 2 credits, 3 quit), -1
    /// while none is; shared by every menu and kept between them.
    static int32_t selectedItem;
    /// The selection sound of the last choice; null before the first.
    static Core::ObjectPtr& MenuSound();
};
