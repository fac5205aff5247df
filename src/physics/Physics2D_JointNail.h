#pragma once
#include "Math_Vector2D.h"
#include "Physics2D_Joint.h"

struct lua_State;

namespace Physics2D {

/// Two bodies pinned together at an anchor (two rows). The hinge and the
/// spring share this implementation: a hinge adds a third row when the
/// relative angle reaches its limit, a spring makes row 0 soft along its
/// axis.
class JointNail : public Joint {
public:
    /// A joint of no kind (the class registry's factory; loading fills it).
    JointNail() = default;
    /// A nail at the world anchor with the error reduction clamped to
    /// [0, 1].
    JointNail(const Math::Vector2D& anchor, float errorReduction);
    /// JointNail(anchor, e); a missing or non-numeric e raises a script
    /// error.
    explicit JointNail(lua_State* L);

    void Prepare(const StepContext& step) override;
    void UpdateRowCount() override;
    void FillRows(const StepContext& step) override;

    /// "Physics2D::JointNail".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The joint's fields, then axes, stiffness, damping, limit, anchors,
    /// levers and the reference angle.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// Half-range of the relative angle, degrees.
    float GetAngleLimit() const { return angleLimit_; }
    float GetReferenceAngle() const { return referenceAngle_; }
    const Math::Vector2D& GetAxis() const { return axis_; }

    /// "JointNail".
    static const char* const ScriptClassName;

protected:
    /// Which limit of the relative angle is hit, with the error in degrees.
    enum class Limit { None, Lower, Upper };
    Limit TestLimit(float& error) const;
    bool HasValidKind() const override;
    /// Reads the script form JointNail(anchor, e) (anchor at index 1, e at
    /// errorIndex).
    void ReadScriptNail(lua_State* L, int errorIndex);

    Math::Vector2D axis_;
    float stiffness_ = 0.0f;
    float damping_ = 0.0f;
    float angleLimit_ = 360.0f;

private:
    /// Neither body is the step's static body: the axis then turns with
    /// body 1.
    bool NeitherIsStatic(const StepContext& step) const;

    Math::Vector2D normalAxis_;
    Math::Vector2D tangentAxis_;
    Math::Vector2D localAxis_;
    Math::Vector2D localAnchor1_;
    Math::Vector2D localAnchor2_;
    Math::Vector2D worldAnchor1_;
    Math::Vector2D worldAnchor2_;
    Math::Vector2D lever1_;
    Math::Vector2D lever2_;
    float referenceAngle_ = 0.0f;
};

} // namespace Physics2D
