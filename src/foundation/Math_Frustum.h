#pragma once

#include "Math_Matrix4x4.h"
#include "Math_Plane.h"
#include "Math_Vector3.h"

namespace Math {

class BoundingBox;

/// A camera's view volume: the projection it was built from, six planes with
/// unit inward normals (top, bottom, near, far, right, left) and eight
/// corners (near face right top, near left top, far left top, far right top,
/// then the same four at the bottom).
class Frustum {
public:
    /// Plane indices.
    enum PlaneIndex { Top = 0, Bottom, Near, Far, Right, Left };

    Matrix4x4 projection;
    Plane planes[6];
    Vector3 corners[8];

    /// Builds the frustum in the camera's own space from a perspective
    /// projection (as made by Matrix4x4::SetPerspective).
    void BuildCorners(const Matrix4x4& projection);
    /// Moves planes and corners by a matrix, normally the camera's
    /// camera-to-world matrix; projection is kept.
    void Transform(const Matrix4x4& matrix);
    /// 2 when the box lies wholly outside (all corners behind one plane),
    /// 0 when it crosses the boundary, 3 when it lies wholly inside.
    int ClassifyBox(const BoundingBox& box) const;
    /// ClassifyBox(box) == 2, answered from the signed distances alone for a
    /// box that has a corner in front of every plane (the common case of a
    /// visible box).
    bool IsBoxOutside(const BoundingBox& box) const;
};

} // namespace Math
