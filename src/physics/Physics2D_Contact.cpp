#include "Physics2D_Contact.h"

namespace Physics2D {

Contact::Contact(const Math::Vector2D& point, const Math::Vector2D& normal, const Math::Vector2D& referenceA,
                 const Math::Vector2D& referenceB, float penetration, float restitution, float friction,
                 int32_t pairFlag)
    : point_(point), normal_(normal), referenceA_(referenceA), referenceB_(referenceB), penetration_(penetration),
      restitution_(restitution), friction_(friction), pairFlag_(pairFlag)
{
    normal_.Normalize();
}

} // namespace Physics2D
