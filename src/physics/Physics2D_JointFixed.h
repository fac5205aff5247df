#pragma once
#include "Math_Vector2D.h"
#include "Physics2D_Joint.h"

struct lua_State;

namespace Physics2D {

/// Glues body 2 to body 1 in position and angle (three rows).
class JointFixed : public Joint {
public:
    /// A fixed joint with error reduction 0.7 (the class registry's
    /// factory).
    JointFixed();
    /// A fixed joint, error reduction clamped to [0, 1].
    explicit JointFixed(float errorReduction);
    /// JointFixed(e); without an argument, a joint of no kind.
    explicit JointFixed(lua_State* L);

    void Prepare(const StepContext& step) override;
    void FillRows(const StepContext& step) override;

    /// "Physics2D::JointFixed".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The joint's fields, then offsets, drift and reference angle.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// "JointFixed".
    static const char* const ScriptClassName;

protected:
    bool HasValidKind() const override;

private:
    Math::Vector2D localOffset_;
    Math::Vector2D offset_;
    Math::Vector2D drift_;
    float referenceAngle_ = 0.0f;
};

} // namespace Physics2D
