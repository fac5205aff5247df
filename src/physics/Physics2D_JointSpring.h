#pragma once
#include "Physics2D_JointNail.h"

namespace Physics2D {

/// A nail that is soft along one axis: stiffness k and damping c there
/// (stiffness 0: rigid, a nail along that axis).
class JointSpring : public JointNail {
public:
    /// A joint of no kind (the class registry's factory).
    JointSpring() = default;
    /// A spring at the world anchor along the axis.
    JointSpring(const Math::Vector2D& anchor, const Math::Vector2D& axis, float stiffness, float damping,
                float errorReduction);
    /// JointSpring(anchor, axis, k, c, e): with fewer arguments or a
    /// non-table anchor, a joint of no kind.
    explicit JointSpring(lua_State* L);

    /// "Physics2D::JointSpring".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;

    /// "JointSpring".
    static const char* const ScriptClassName;
};

} // namespace Physics2D
