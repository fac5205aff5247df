#pragma once
#include "Physics2D_Force.h"

struct lua_State;

namespace Physics2D {

/// Linear and angular damping: -k v and -ka w, with w the body's angular
/// velocity in degrees per second.
class DragForce : public Force {
public:
    /// No drag (the class registry's factory).
    DragForce() = default;
    /// The linear and angular coefficients.
    DragForce(float linear, float angular);
    /// DragForce(k, ka); with fewer than two arguments both 0.
    explicit DragForce(lua_State* L);

    DragForce* Create() const override;
    /// Damps a bound body; nothing without a body.
    void Evaluate(float dt) override;

    /// "Physics2D::DragForce".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The force's fields, then k and ka.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// "DragForce".
    static const char* const ScriptClassName;

private:
    float linear_ = 0.0f;
    float angular_ = 0.0f;
};

} // namespace Physics2D
