#pragma once
#include "Math_Vector2D.h"
#include "Physics2D_Joint.h"

#include <cstdint>

struct lua_State;

namespace Physics2D {

/// Keeps two touching bodies from passing through each other and lets them
/// rub: a normal row that only pushes and a friction row along the tangent
/// whose bound follows the normal row's multiplier. Built each frame from
/// the collision contacts.
class Contact final : public Joint {
public:
    /// An empty contact (no kind, no rows): the class registry's factory.
    Contact() : Joint(true) {}
    /// A contact at the world point along the normal (made unit length),
    /// with a reference point for each body, the penetration depth, the
    /// restitution, the friction coefficient and a flag kept for the caller.
    Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& reference1,
            const Math::Vector2D& reference2, float penetration, float restitution, float friction, uint8_t flag);
    /// Contact(...): arguments are ignored; an empty contact.
    /// Makes this object what the constructor above makes of the same
    /// values, with no bodies and no rows: the engine's way to use a
    /// dropped contact again. The object keeps its count and its record.
    void Remake(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& reference1,
                const Math::Vector2D& reference2, float penetration, float restitution, float friction,
                uint8_t flag);
    explicit Contact(lua_State* L);

    /// Offsets from the reference points to the bodies' positions.
    void Prepare(const StepContext& step) override;
    void FillRows(const StepContext& step) override;
    /// The depth measured again from the bodies' present placement.
    float ComputePenetration();

    const Math::Vector2D& GetPoint() const { return point_; }
    const Math::Vector2D& GetNormal() const { return normal_; }
    const Math::Vector2D& GetTangent() const { return tangent_; }
    const Math::Vector2D& GetReference1() const { return reference1_; }
    const Math::Vector2D& GetReference2() const { return reference2_; }
    /// Sets a side's reference point (the engine zeroes a side it binds to
    /// the fixed world).
    void SetReference1(const Math::Vector2D& point) { reference1_ = point; }
    void SetReference2(const Math::Vector2D& point) { reference2_ = point; }
    float GetPenetration() const { return penetration_; }
    void SetPenetration(float depth) { penetration_ = depth; }
    float GetRestitution() const { return restitution_; }
    float GetFriction() const { return friction_; }
    uint8_t GetFlag() const { return flag_; }

    /// "Physics2D::Contact".
    const char* GetClassName() const override;
    int GetSize() const override;
    int PushToScript(lua_State* L) override;
    /// The joint's fields, then the contact's own in declaration order.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;

    /// "Contact".
    static const char* const ScriptClassName;

protected:
    bool HasValidKind() const override;

private:
    /// What both the collision constructor and Remake do once the fields
    /// are set: the joint's kind and rows, and the normal made unit with its
    /// tangent.
    void SetUpFromCollision();

    Math::Vector2D point_;
    Math::Vector2D normal_;
    Math::Vector2D tangent_;
    Math::Vector2D reference1_;
    Math::Vector2D reference2_;
    Math::Vector2D offset1_;
    Math::Vector2D offset2_;
    Math::Vector2D anchorGap_;
    Math::Vector2D separation_;
    Math::Vector2D reservedVector_;
    float reserved1_ = 0.0f;
    float reserved2_ = 0.0f;
    Math::Vector2D localPoint1_;
    Math::Vector2D localPoint2_;
    Math::Vector2D contactPoint1_;
    Math::Vector2D contactPoint2_;
    Math::Vector2D currentPoint1_;
    Math::Vector2D currentPoint2_;
    Math::Vector2D lever1_;
    Math::Vector2D lever2_;
    float penetration_ = 0.0f;
    float restitution_ = 0.0f;
    float friction_ = 0.0f;
    uint8_t flag_ = 0;
};

} // namespace Physics2D
