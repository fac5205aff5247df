#pragma once
#include "Script_MethodEntry.h"
#include "Zorvel_Sprite.h"

#include <cstdint>

/// A card in a hand (animation 0 the face, 1 the back) or the board's preview
/// of a card (the face only). It has no script and its level events do
/// nothing.
class CardSprite : public Zorvel::Sprite {
public:
    /// No animations (also the registry's factory).
    CardSprite() = default;

    /// The animations, index 0 first.
    explicit CardSprite(const AnimationList& animations) : Zorvel::Sprite(animations) {}

    /// The script constructor: every argument is a SpriteAnimation, in order.
    explicit CardSprite(lua_State* L) : Zorvel::Sprite(L) {}

    CardSprite* Create() const override;
    int PushToScript(lua_State* L) override;
    LuaScript* GetScript() override { return nullptr; }
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}
    const char* GetClassName() const override;
    int GetSize() const override;

    static const char* const ScriptClassName;
    /// The Sprite's script methods less the game's left-out ones.
    static Script::MethodEntry<CardSprite> ScriptMethods[154];

    /// The kind and category of the card shown.
    int32_t kind = 0;
    int32_t category = 0;
};
