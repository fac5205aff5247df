#pragma once
#include "Math_Vector2D.h"
#include "Physics2D_Joint.h"

struct lua_State;

namespace Physics2D {

/// Lets body 2 slide along an axis fixed in body 1 while the relative angle
/// stays as prepared (two rows).
class JointSlider : public Joint {
public:
    /// A joint of no kind (the class registry's factory).
    JointSlider() = default;
    /// A slider along the world axis, error reduction clamped to [0, 1].
    JointSlider(const Math::Vector2D& axis, float errorReduction);
    /// JointSlider(axis, e): with fewer arguments or a non-table axis, a
    /// joint of no kind.
    explicit JointSlider(lua_State* L);

    void Prepare(const StepContext& step) override;
    void FillRows(const StepContext& step) override;

    /// "Physics2D::JointSlider".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The joint's fields, then axes, offsets, drift and reference angle.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// "JointSlider".
    static const char* const ScriptClassName;

protected:
    bool HasValidKind() const override;

private:
    Math::Vector2D localAxis_;
    Math::Vector2D axis_;
    Math::Vector2D localOffset_;
    Math::Vector2D offset_;
    Math::Vector2D drift_;
    float referenceAngle_ = 0.0f;
};

} // namespace Physics2D
