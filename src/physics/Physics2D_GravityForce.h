#pragma once
#include "Physics2D_Force.h"

struct lua_State;

namespace Physics2D {

/// Weight: the body's mass times g along a unit direction.
class GravityForce : public Force {
public:
    /// Direction (0, -1), g 9.8 (the class registry's factory).
    GravityForce();
    /// The direction made unit length, and g.
    GravityForce(const Math::Vector2D& direction, float g);
    /// GravityForce({X, Y}, g); with fewer arguments or a non-table first
    /// one, no force (direction (0, 0), g 0).
    explicit GravityForce(lua_State* L);

    GravityForce* Create() const override;
    /// m g direction on a bound body; nothing without a body.
    void Evaluate(float dt) override;

    /// "Physics2D::GravityForce".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The force's fields, then direction and g.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// "GravityForce".
    static const char* const ScriptClassName;

private:
    Math::Vector2D direction_;
    float g_ = 0.0f;
};

} // namespace Physics2D
