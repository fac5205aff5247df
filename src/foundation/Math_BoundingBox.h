#pragma once

#include "Math_Plane.h"
#include "Math_Vector3.h"

#include <span>

namespace Math {

/// World-space bounding volume of a scene node: centre, eight corners and
/// six face planes with outward normals. Corners: 0 (+x, +y, +z),
/// 1 (-x, +y, +z), 2 (-x, +y, -z), 3 (+x, +y, -z), 4 (+x, -y, +z),
/// 5 (-x, -y, +z), 6 (-x, -y, -z), 7 (+x, -y, -z), +x being the larger x.
/// Planes: the faces +y, -y, +z, -z, +x, -x. All zero by default.
class BoundingBox {
public:
    // The corners lead: culling a box against a frustum reads them and
    // nothing else.
    Vector3 corners[8];
    Vector3 center;
    Plane planes[6];

    /// The box around every corner of every box of a non-empty list, grown by
    /// the margin (a negative margin counts as 0); the centre is that of the
    /// box without the margin. An empty list gives a default box.
    static BoundingBox Enclose(std::span<const BoundingBox> boxes, float margin);
    /// Enclose of the two boxes a and b, through the scratch list.
    static BoundingBox Union(const BoundingBox& a, const BoundingBox& b, float margin);

    /// Creates the process-wide scratch list of two boxes.
    static void CreateScratch();
    /// Frees the scratch list; nothing when it does not exist.
    static void DestroyScratch();
    /// The scratch list, null while it does not exist.
    static BoundingBox* GetScratch();
};

} // namespace Math
