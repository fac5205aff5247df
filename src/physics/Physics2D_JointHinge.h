#pragma once
#include "Physics2D_JointNail.h"

namespace Physics2D {

/// A nail whose relative angle is held within plus or minus its limit.
class JointHinge : public JointNail {
public:
    /// A joint of no kind (the class registry's factory).
    JointHinge() = default;
    /// A hinge at the world anchor with a half-range in degrees.
    JointHinge(const Math::Vector2D& anchor, float limitDegrees, float errorReduction);
    /// JointHinge(anchor, limit, e): with fewer arguments or a non-table
    /// anchor, a joint of no kind.
    explicit JointHinge(lua_State* L);

    /// "Physics2D::JointHinge".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;

    /// "JointHinge".
    static const char* const ScriptClassName;
};

} // namespace Physics2D
