#pragma once
#include "Physics2D_Force.h"

#include <cstdint>

struct lua_State;

namespace Physics2D {

/// A fixed force (mode 0), a fixed torque (mode 1, the vector's x) or a
/// fixed force acting at a point of the body (mode 2).
class ConstantForce : public Force {
public:
    /// How the vector is applied.
    enum Mode : int32_t { ForceMode = 0, TorqueMode = 1, ForceAtPointMode = 2 };

    /// The zero force (the class registry's factory).
    ConstantForce() = default;
    /// Mode 0: vector at the origin, for timeToLive seconds.
    ConstantForce(const Math::Vector2D& vector, float timeToLive);
    /// Mode 1: the torque (kept as the vector (torque, torque)).
    ConstantForce(float torque, float timeToLive);
    /// Mode 2: vector acting at the world point.
    ConstantForce(const Math::Vector2D& point, const Math::Vector2D& vector, float timeToLive);
    /// The script forms: (), ({X, Y}, ttl), (torque, ttl), (point, {X, Y},
    /// ttl), (direction or angle in degrees, magnitude, ttl) and (point,
    /// direction or angle, magnitude, ttl); anything else gives the zero
    /// force.
    explicit ConstantForce(lua_State* L);

    ConstantForce* Create() const override;
    void Evaluate(float dt) override;
    int32_t GetMode() const { return mode_; }

    /// "Physics2D::ConstantForce".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The force's fields, then the mode (4 bytes), so that a loaded force
    /// acts as the saved one did.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// "ConstantForce".
    static const char* const ScriptClassName;

private:
    int32_t mode_ = ForceMode;
};

} // namespace Physics2D
