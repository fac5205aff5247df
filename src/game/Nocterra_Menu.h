#pragma once
#include "Script_MethodEntry.h"
#include "Zorvel_Sprite.h"

/// A menu item or screen button (frame 0 normal, 1 highlighted): a sprite
/// for the screens' scripts. It has no script and its level events do
/// nothing.
class Menu : public Zorvel::Sprite {
public:
    /// No animations (also the registry's factory).
    Menu() = default;

    /// A copy through the Sprite's copy.
    Menu(const Menu& other) = default;

    /// The script constructor: every SpriteAnimation argument, in order,
    /// becomes an animation; the object's script events stay off.
    explicit Menu(lua_State* L);

    Menu* Create() const override;
    int PushToScript(lua_State* L) override;
    LuaScript* GetScript() override { return nullptr; }
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}
    const char* GetClassName() const override;
    int GetSize() const override;

    static const char* const ScriptClassName;
    /// The Sprite's script methods less the game's left-out ones.
    static Script::MethodEntry<Menu> ScriptMethods[154];
};
