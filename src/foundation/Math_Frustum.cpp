#include "Math_Frustum.h"

#include "Math_BoundingBox.h"

#include <cmath>

namespace Math {

namespace {

// Stores (a, b, c, d) scaled so that (a, b, c) has unit length. A zero
// normal cannot be scaled and is stored as it is.
void SetNormalized(Plane& plane, float a, float b, float c, float d)
{
    const float length = std::sqrt(a * a + b * b + c * c);
    if (length != 0.0f) {
        a /= length;
        b /= length;
        c /= length;
        d /= length;
    }
    plane.SetCoefficients(a, b, c, d);
}

// Row i of a column-order matrix: m(i), m(4 + i), m(8 + i), m(12 + i).
Vector4 Row(const Matrix4x4& matrix, int i)
{
    const float* m = matrix.m;
    return Vector4(m[i], m[4 + i], m[8 + i], m[12 + i]);
}

void SetFromRows(Plane& plane, const Vector4& row3, const Vector4& row, float sign)
{
    SetNormalized(plane, row3.x + sign * row.x, row3.y + sign * row.y, row3.z + sign * row.z,
                  row3.w + sign * row.w);
}

} // namespace

void Frustum::BuildCorners(const Matrix4x4& matrix)
{
    projection = matrix;
    const float* m = matrix.m;
    const float zFar = m[14] / (m[10] + 1.0f);
    const float zNear = m[14] / (m[10] - 1.0f);
    const float r = zNear * (m[8] + 1.0f) / m[0];
    const float t = zNear * (m[9] + 1.0f) / m[5];
    const float k = zFar / zNear;

    corners[0] = Vector3(r, t, -zNear);
    corners[1] = Vector3(-r, t, -zNear);
    corners[2] = Vector3(-r * k, t * k, -zFar);
    corners[3] = Vector3(r * k, t * k, -zFar);
    corners[4] = Vector3(r, -t, -zNear);
    corners[5] = Vector3(-r, -t, -zNear);
    corners[6] = Vector3(-r * k, -t * k, -zFar);
    corners[7] = Vector3(r * k, -t * k, -zFar);

    const Vector4 row3 = Row(matrix, 3);
    SetFromRows(planes[Top], row3, Row(matrix, 1), -1.0f);
    SetFromRows(planes[Bottom], row3, Row(matrix, 1), 1.0f);
    SetFromRows(planes[Near], row3, Row(matrix, 2), 1.0f);
    SetFromRows(planes[Far], row3, Row(matrix, 2), -1.0f);
    SetFromRows(planes[Right], row3, Row(matrix, 0), -1.0f);
    SetFromRows(planes[Left], row3, Row(matrix, 0), 1.0f);
}

void Frustum::Transform(const Matrix4x4& matrix)
{
    Matrix4x4 inverseTranspose = matrix;
    inverseTranspose.Invert();
    inverseTranspose.Transpose();
    for (Plane& plane : planes) {
        const Vector4 moved =
            Matrix4x4::TransformVector4(inverseTranspose, Vector4(plane.a, plane.b, plane.c, plane.d));
        SetNormalized(plane, moved.x, moved.y, moved.z, moved.w);
    }
    for (Vector3& corner : corners)
        corner = Matrix4x4::TransformPoint(matrix, corner);
}

int Frustum::ClassifyBox(const BoundingBox& box) const
{
    int result = 3;
    for (const Plane& plane : planes) {
        int behind = 0;
        for (const Vector3& corner : box.corners) {
            if (corner.ClassifyToPlane(plane) == 9)
                ++behind;
        }
        if (behind == 8)
            return 2;
        if (behind > 0)
            result = 0;
    }
    return result;
}

bool Frustum::IsBoxOutside(const BoundingBox& box) const
{
    // A corner strictly in front of a plane is never classified behind it,
    // so that plane cannot have all eight corners behind.
    for (const Plane& plane : planes) {
        bool inFront = false;
        for (const Vector3& corner : box.corners) {
            if (plane.normal.Dot(corner - plane.point) > 0.0f) {
                inFront = true;
                break;
            }
        }
        if (!inFront)
            return ClassifyBox(box) == 2;
    }
    return false;
}

} // namespace Math
