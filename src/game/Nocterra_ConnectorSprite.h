#pragma once
#include "Script_MethodEntry.h"
#include "Zorvel_Sprite.h"

#include <cstdint>

/// A link drawn between two board tiles: a protection arrow or the hinge of
/// an attached symbol, showing the animation of its tile's side. It has no
/// script and its level events do nothing.
class ConnectorSprite : public Zorvel::Sprite {
public:
    /// No animations (also the registry's factory).
    ConnectorSprite() = default;

    /// The animations, index 0 first.
    explicit ConnectorSprite(const AnimationList& animations) : Zorvel::Sprite(animations) {}

    /// The script constructor: every argument is a SpriteAnimation, in order.
    explicit ConnectorSprite(lua_State* L) : Zorvel::Sprite(L) {}

    ConnectorSprite* Create() const override;
    int PushToScript(lua_State* L) override;
    LuaScript* GetScript() override { return nullptr; }
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}
    const char* GetClassName() const override;
    int GetSize() const override;

    static const char* const ScriptClassName;
    /// The Sprite's script methods less the game's left-out ones.
    static Script::MethodEntry<ConnectorSprite> ScriptMethods[154];

};
