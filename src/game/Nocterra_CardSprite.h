#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Sprite.h"

#include <cstdint>

/// A card in a hand (animation 0 the face, 1 the back) or the board's preview
/// of a card (the face only). It has no script and its level events do
/// nothing.
class CardSprite : public GameClass<CardSprite, Zorvel::Sprite, 154> {
public:
    /// No animations (also the registry's factory).
    CardSprite() = default;

    /// The animations, index 0 first.
    explicit CardSprite(const AnimationList& animations) : GameClass(animations) {}

    /// The script constructor: every argument is a SpriteAnimation, in order.
    explicit CardSprite(lua_State* L) : GameClass(L) {}

    CardSprite* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "CardSprite";

    /// The kind and category of the card shown.
    int32_t kind = 0;
    int32_t category = 0;
};
