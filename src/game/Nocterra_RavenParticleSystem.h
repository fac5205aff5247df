#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_ParticleSystem.h"

#include <cstdint>

/// The Raven's cloud: over a hand of cards, in front of the cards.
/// It carries no behaviour script and its level events do nothing.
class RavenParticleSystem : public GameClass<RavenParticleSystem, Zorvel::ParticleSystem, 147> {
public:
    /// Empty (also the registry's factory).
    RavenParticleSystem() = default;
    /// The framework's set-up with a default emitter and default values.
    RavenParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize,
        const Math::Vector2D& gravity)
        : GameClass(texturePath, count, boundingSize, gravity)
    {
    }
    /// The script constructor: texture, count, bounding side and gravity, or
    /// texture, count, bounding side, emitter and gravity; fewer than four
    /// arguments leave it empty.
    explicit RavenParticleSystem(lua_State* L);
    RavenParticleSystem(const RavenParticleSystem& other) = default;

    /// The shape over a hand of cardCount cards ((cardCount + 1) x 54 wide,
    /// 144 high) and the colours of side (0 light, any other value dark).
    void SetUpForSide(int32_t side, int32_t cardCount);

    RavenParticleSystem* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "RavenParticleSystem";
};
