#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Sprite.h"

#include <cstdint>

/// A picture of the transition between the players' turns. It has no script
/// and its level events do nothing.
class TransitionSprite : public GameClass<TransitionSprite, Zorvel::Sprite, 154> {
public:
    /// No animations (also the registry's factory).
    TransitionSprite() = default;

    /// The animations, index 0 first.
    explicit TransitionSprite(const AnimationList& animations) : GameClass(animations) {}

    /// The script constructor: every argument is a SpriteAnimation, in order.
    explicit TransitionSprite(lua_State* L) : GameClass(L) {}

    TransitionSprite* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "TransitionSprite";

};
