#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Sprite.h"

#include <cstdint>

/// A link drawn between two board tiles: a protection arrow or the hinge of
/// an attached symbol, showing the animation of its tile's side. It has no
/// script and its level events do nothing.
class ConnectorSprite : public GameClass<ConnectorSprite, Zorvel::Sprite, 154> {
public:
    /// No animations (also the registry's factory).
    ConnectorSprite() = default;

    /// The animations, index 0 first.
    explicit ConnectorSprite(const AnimationList& animations) : GameClass(animations) {}

    /// The script constructor: every argument is a SpriteAnimation, in order.
    explicit ConnectorSprite(lua_State* L) : GameClass(L) {}

    ConnectorSprite* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "ConnectorSprite";

};
