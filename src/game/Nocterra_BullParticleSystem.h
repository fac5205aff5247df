#pragma once
#include "Script_MethodEntry.h"
#include "Zorvel_ParticleSystem.h"

#include <cstdint>

/// The Bull's cloud: one board column, or one row when turned.
/// It carries no behaviour script and its level events do nothing.
class BullParticleSystem : public Zorvel::ParticleSystem {
public:
    /// Empty (also the registry's factory).
    BullParticleSystem() = default;
    /// The framework's set-up with a default emitter and default values.
    BullParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize,
        const Math::Vector2D& gravity)
        : Zorvel::ParticleSystem(texturePath, count, boundingSize, gravity)
    {
    }
    /// The script constructor: texture, count, bounding side and gravity, or
    /// texture, count, bounding side, emitter and gravity; fewer than four
    /// arguments leave it empty.
    explicit BullParticleSystem(lua_State* L);
    /// A copy that starts in the column direction.
    BullParticleSystem(const BullParticleSystem& other) : Zorvel::ParticleSystem(other) {}

    /// The shape and the colours of side (0 light, any other value dark).
    void SetUpForSide(int32_t side);

    /// Columns (0, not turned) to rows (1, turned to 270 degrees) and back;
    /// any other direction stays as it is.
    void ToggleDirection();
    /// 0 columns, 1 rows.
    int32_t GetDirection() const { return direction_; }

    BullParticleSystem* Create() const override;
    int PushToScript(lua_State* L) override;
    LuaScript* GetScript() override { return nullptr; }
    /// Back to columns.
    void OnStart() override { direction_ = 0; }
    void OnEnd() override {}
    void Update(float) override {}
    const char* GetClassName() const override;
    int GetSize() const override;

    static const char* const ScriptClassName;
    /// The ParticleSystem's script methods less the game's left-out ones.
    static Script::MethodEntry<BullParticleSystem> ScriptMethods[147];

private:
    int32_t direction_ = 0;
};
