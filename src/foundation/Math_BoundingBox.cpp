/*
 * Computes axis-aligned boxes around sets of boxes. Enclose takes the extremes over all corners,
 * writes the eight corners in their fixed order and derives the six face planes from them. Union
 * runs Enclose on two boxes copied into the scratch pair once CreateScratch has made it, and into
 * a local pair otherwise.
 */
#include "Math_BoundingBox.h"

namespace Math {

namespace {

// Working storage of Union: two boxes, null outside the program's run.
BoundingBox* scratchList = nullptr;

// Widens [low, high] to take in value.
void Extend(float value, float& low, float& high)
{
    // Low and high start equal at a real corner, so low never exceeds high and a value can pass at
    // most one bound.
    if (value > high)
        high = value;
    else if (value < low)
        low = value;
}

void SetFace(Plane& plane, const Vector3& origin, const Vector3& first, const Vector3& second)
{
    const Vector3 u = first - origin;
    const Vector3 v = second - origin;
    plane.SetPointNormal(origin, Cross(u.x, u.y, u.z, v.x, v.y, v.z));
}

} // namespace

BoundingBox BoundingBox::Enclose(std::span<const BoundingBox> boxes, float margin)
{
    BoundingBox result;
    if (boxes.empty())
        return result;
    if (margin < 0.0f)
        margin = 0.0f;

    // Seeding from an actual corner rather than zero keeps a box far from the origin from being
    // stretched toward it.
    Vector3 low = boxes[0].corners[0];
    Vector3 high = low;
    for (const BoundingBox& box : boxes) {
        for (const Vector3& corner : box.corners) {
            Extend(corner.x, low.x, high.x);
            Extend(corner.y, low.y, high.y);
            Extend(corner.z, low.z, high.z);
        }
    }
    // The centre uses the unpadded extents: x from -2 to 4 with margin 1 gives centre x 1 and
    // corner x values 5 and -3.
    result.center = Vector3((low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f, (low.z + high.z) / 2.0f);

    const float px = high.x + margin, nx = low.x - margin;
    const float py = high.y + margin, ny = low.y - margin;
    const float pz = high.z + margin, nz = low.z - margin;
    Vector3* c = result.corners;
    c[0] = Vector3(px, py, pz);
    c[1] = Vector3(nx, py, pz);
    c[2] = Vector3(nx, py, nz);
    c[3] = Vector3(px, py, nz);
    c[4] = Vector3(px, ny, pz);
    c[5] = Vector3(nx, ny, pz);
    c[6] = Vector3(nx, ny, nz);
    c[7] = Vector3(px, ny, nz);

    // The three corners of each call lie on the face named for that plane; their order decides
    // which way the normal points.
    SetFace(result.planes[0], c[0], c[3], c[1]);
    SetFace(result.planes[1], c[4], c[5], c[7]);
    SetFace(result.planes[2], c[4], c[0], c[5]);
    SetFace(result.planes[3], c[6], c[2], c[7]);
    SetFace(result.planes[4], c[4], c[7], c[0]);
    SetFace(result.planes[5], c[5], c[1], c[6]);
    return result;
}

BoundingBox BoundingBox::Union(const BoundingBox& a, const BoundingBox& b, float margin)
{
    // Outside the scratch list's lifetime a local pair does the same work.
    BoundingBox local[2];
    BoundingBox* list = scratchList ? scratchList : local;
    list[0] = a;
    list[1] = b;
    return Enclose(std::span<const BoundingBox>(list, 2), margin);
}

void BoundingBox::CreateScratch()
{
    if (!scratchList)
        scratchList = new BoundingBox[2];
}

void BoundingBox::DestroyScratch()
{
    // Setting it null again makes Union fall back to its local pair and lets a later CreateScratch
    // make a new pair.
    delete[] scratchList;
    scratchList = nullptr;
}

BoundingBox* BoundingBox::GetScratch()
{
    return scratchList;
}

} // namespace Math
