#pragma once
#include "Zorvel_ParticleEmitter.h"

#include <cstdint>

namespace Zorvel {

/// Emits every particle from one point, in a direction drawn between two
/// angles (degrees, counter-clockwise from +x).
class PointEmitter : public ParticleEmitter {
public:
    /// At position, directions between the two angles.
    PointEmitter(const Math::Point2D& position, float minAngle, float maxAngle);
    /// The script constructor: position (a point or vector table), min angle, max angle;
    /// each read only when given: (0, 0), 0, 360 otherwise.
    explicit PointEmitter(lua_State* L);
    PointEmitter(const PointEmitter& other) = default;

    /// The script class name: "PointEmitter".
    static const char* const ScriptClassName;
    static const Script::MethodEntry<PointEmitter> ScriptMethods[];

    int PushToScript(lua_State* L) override;
    PointEmitter* Create() const override;
    /// The script part, then the geometry.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::PointEmitter".
    const char* GetClassName() const override;
    int GetSize() const override;
    void GetPositionAndDirection(float dt, Math::Point2D& position, Math::Vector2D& direction) override;

    const Math::Point2D& Position() const { return position_; }
    float MinAngle() const { return minAngle_; }
    float MaxAngle() const { return maxAngle_; }
private:
    Math::Point2D position_ = Math::Point2D();
    float minAngle_ = 0.0f;
    float maxAngle_ = 360.0f;
};

} // namespace Zorvel
