#pragma once
#include "Nocterra_GameClass.h"
#include "Zorvel_ParticleSystem.h"

#include <cstdint>

/// The Bull's cloud: one board column, or one row when turned.
/// It carries no behaviour script and its level events do nothing.
class BullParticleSystem : public GameClass<BullParticleSystem, Zorvel::ParticleSystem, 147> {
public:
    /// Empty (also the registry's factory).
    BullParticleSystem() = default;
    /// The framework's set-up with a default emitter and default values.
    BullParticleSystem(const Core::String& texturePath, int32_t count, float boundingSize,
        const Math::Vector2D& gravity)
        : GameClass(texturePath, count, boundingSize, gravity)
    {
    }
    /// The script constructor: texture, count, bounding side and gravity, or
    /// texture, count, bounding side, emitter and gravity; fewer than four
    /// arguments leave it empty.
    explicit BullParticleSystem(lua_State* L);
    /// A copy that starts in the column direction.
    BullParticleSystem(const BullParticleSystem& other) : GameClass(other) {}

    /// The shape and the colours of side (0 light, any other value dark).
    void SetUpForSide(int32_t side);

    /// Columns (0, not turned) to rows (1, turned to 270 degrees) and back;
    /// any other direction stays as it is.
    void ToggleDirection();
    /// 0 columns, 1 rows.
    int32_t GetDirection() const { return direction_; }
    /// The direction a saved match gives back (its rotation is the saved
    /// one): 0 or 1; any other value is ignored.
    void SetDirection(int32_t direction)
    {
        if (direction == 0 || direction == 1)
            direction_ = direction;
    }

    BullParticleSystem* Create() const override;
    /// Back to columns.
    void OnStart() override { direction_ = 0; }
    void OnEnd() override {}
    void Update(float) override {}

    static constexpr const char* ScriptClassName = "BullParticleSystem";

private:
    int32_t direction_ = 0;
};
