#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_ParticleSystem.h"

#include <cstdint>

/// The Chameleon's cloud: a ring round the pointer, or the outline of a
/// two-cell target.
/// It carries no behaviour script and its level events do nothing.
class ChameleonParticleSystem : public GameClass<ChameleonParticleSystem, Zorvel::ParticleSystem, 147> {
public:
    /// Empty (also the registry's factory).
    ChameleonParticleSystem() = default;
    /// The framework's set-up with a default emitter and default values.
    ChameleonParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize,
        const Math::Vector2D& gravity)
        : GameClass(texturePath, count, boundingSize, gravity)
    {
    }
    /// The script constructor: texture, count, bounding side and gravity, or
    /// texture, count, bounding side, emitter and gravity; fewer than four
    /// arguments leave it empty.
    explicit ChameleonParticleSystem(lua_State* L);
    ChameleonParticleSystem(const ChameleonParticleSystem& other) = default;

    /// The colours of side (0 light, any other value dark), in front of the
    /// cards; the emitter stays until a form is chosen.
    void SetUpForSide(int32_t side);

    /// Installs a ring of radius 24 round the system's centre unless the
    /// pointer form was the last form chosen in this process; true when it
    /// installed one.
    bool UsePointerForm();
    /// Installs the outline of a two-cell target (59 x 118) unless the target
    /// form was the last form chosen in this process; true when it installed
    /// one.
    bool UseTargetForm();

    ChameleonParticleSystem* Create() const override;
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "ChameleonParticleSystem";
};
