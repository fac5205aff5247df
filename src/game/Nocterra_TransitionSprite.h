#pragma once
#include "Script_MethodEntry.h"
#include "Zorvel_Sprite.h"

#include <cstdint>

/// A picture of the transition between the players' turns. It has no script
/// and its level events do nothing.
class TransitionSprite : public Zorvel::Sprite {
public:
    /// No animations (also the registry's factory).
    TransitionSprite() = default;

    /// The animations, index 0 first.
    explicit TransitionSprite(const AnimationList& animations) : Zorvel::Sprite(animations) {}

    /// The script constructor: every argument is a SpriteAnimation, in order.
    explicit TransitionSprite(lua_State* L) : Zorvel::Sprite(L) {}

    TransitionSprite* Create() const override;
    int PushToScript(lua_State* L) override;
    LuaScript* GetScript() override { return nullptr; }
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}
    const char* GetClassName() const override;
    int GetSize() const override;

    static const char* const ScriptClassName;
    /// The Sprite's script methods less the game's left-out ones.
    static Script::MethodEntry<TransitionSprite> ScriptMethods[154];

};
