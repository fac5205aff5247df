/*
 * Sets the plane from a point and normal or from its coefficients, keeping both forms in step.
 */
#include "Math_Plane.h"

#include "Math_Functions.h"

namespace Math {

namespace {

bool IsUsable(float coefficient)
{
    return coefficient <= -Tolerance || coefficient >= Tolerance;
}

} // namespace

void Plane::SetPointNormal(const Vector3& p, const Vector3& n)
{
    point = p;
    normal = n;
    a = n.x;
    b = n.y;
    c = n.z;
    // d makes the point satisfy the equation: point (0, 0, 2) with normal (0, 0, 1) gives d = -2.
    d = -p.Dot(n);
}

void Plane::SetCoefficients(float na, float nb, float nc, float nd)
{
    a = na;
    b = nb;
    c = nc;
    d = nd;
    normal = Vector3(na, nb, nc);
    if (IsUsable(nc))
        point = Vector3(0.0f, 0.0f, -nd / nc);
    else if (IsUsable(nb))
        point = Vector3(0.0f, -nd / nb, 0.0f);
    else if (IsUsable(na))
        point = Vector3(-nd / na, 0.0f, 0.0f);
}

} // namespace Math
