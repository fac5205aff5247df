#pragma once
#include "Math_Vector2D.h"

#include <cstdint>

namespace Physics2D {

/// A contact joint between two bodies (or a body and the fixed world) for
/// one physics step: where the bodies touch, along which normal, how deep,
/// and how they respond. The solver that uses it comes with the physics
/// engine; so far a contact keeps what it was made with.
class Contact {
public:
    /// The contact point, the normal (made unit length here), the reference
    /// points of body A and body B, the penetration depth, the restitution
    /// (scales the relative normal velocity), the friction (bounds the
    /// friction row) and whether both bodies respond (pair flag 1) or only
    /// body A against the world (0).
    Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& referenceA,
            const Math::Vector2D& referenceB, float penetration, float restitution, float friction,
            int32_t pairFlag);

    const Math::Vector2D& Point() const { return point_; }
    const Math::Vector2D& Normal() const { return normal_; }
    const Math::Vector2D& ReferenceA() const { return referenceA_; }
    const Math::Vector2D& ReferenceB() const { return referenceB_; }
    float Penetration() const { return penetration_; }
    float Restitution() const { return restitution_; }
    float Friction() const { return friction_; }
    int32_t PairFlag() const { return pairFlag_; }

private:
    Math::Vector2D point_;
    Math::Vector2D normal_;
    Math::Vector2D referenceA_;
    Math::Vector2D referenceB_;
    float penetration_;
    float restitution_;
    float friction_;
    int32_t pairFlag_;
};

} // namespace Physics2D
