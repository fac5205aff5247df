#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Sprite.h"

/// A menu item or screen button (frame 0 normal, 1 highlighted): a sprite
/// for the screens' scripts. It has no script and its level events do
/// nothing.
class Menu : public GameClass<Menu, Zorvel::Sprite, 154> {
public:
    /// No animations (also the registry's factory).
    Menu() = default;

    /// A copy through the Sprite's copy.
    Menu(const Menu& other) = default;

    /// The script constructor: every SpriteAnimation argument, in order,
    /// becomes an animation; the object's script events stay off.
    explicit Menu(lua_State* L);

    Menu* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "Menu";
};
