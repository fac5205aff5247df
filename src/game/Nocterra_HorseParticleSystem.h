#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_ParticleSystem.h"

#include <cstdint>

/// The Horse's cloud: over one card, centred, in front of the cards.
/// It carries no behaviour script and its level events do nothing.
class HorseParticleSystem : public GameClass<HorseParticleSystem, Zorvel::ParticleSystem, 147> {
public:
    /// Empty (also the registry's factory).
    HorseParticleSystem() = default;
    /// The framework's set-up with a default emitter and default values.
    HorseParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize,
        const Math::Vector2D& gravity)
        : GameClass(texturePath, count, boundingSize, gravity)
    {
    }
    /// The script constructor: texture, count, bounding side and gravity, or
    /// texture, count, bounding side, emitter and gravity; fewer than four
    /// arguments leave it empty.
    explicit HorseParticleSystem(lua_State* L);
    HorseParticleSystem(const HorseParticleSystem& other) = default;

    /// The shape and the colours of side (0 light, any other value dark).
    void SetUpForSide(int32_t side);

    HorseParticleSystem* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "HorseParticleSystem";
};
