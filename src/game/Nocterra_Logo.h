#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_Sprite.h"

/// The splash and title screens' logo: a sprite for the screens' scripts.
/// It has no script and its level events do nothing.
class Logo : public GameClass<Logo, Zorvel::Sprite, 154> {
public:
    /// No animations (also the registry's factory).
    Logo() = default;

    /// A copy through the Sprite's copy.
    Logo(const Logo& other) = default;

    /// The script constructor: every SpriteAnimation argument, in order,
    /// becomes an animation; the object's script events stay off.
    explicit Logo(lua_State* L);

    Logo* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "Logo";
};
