// Frustum, bounding boxes, planes and 3D vectors.
#include "Math_BoundingBox.h"
#include "Math_Frustum.h"

#include <gtest/gtest.h>

#include <array>

using Math::BoundingBox;
using Math::Frustum;
using Math::Matrix4x4;
using Math::Plane;
using Math::Vector3;

namespace {

// Checks each component on its own within one absolute tolerance, and streams the label into every
// failure so a message from a loop names what failed.
void ExpectVector(const Vector3& v, const Vector3& expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(v.x, expected.x, tolerance) << what;
    EXPECT_NEAR(v.y, expected.y, tolerance) << what;
    EXPECT_NEAR(v.z, expected.z, tolerance) << what;
}

// The axis-aligned box from low to high, through Enclose of a box whose
// corners are just the two extremes.
BoundingBox Box(const Vector3& low, const Vector3& high)
{
    BoundingBox seed;
    for (Vector3& corner : seed.corners)
        corner = low;
    // Corner 0 takes the high extreme and the other seven the low one. As EncloseTwoBoxes shows,
    // Enclose spans the per-axis minimum and maximum of all corners, so with zero margin the
    // result runs exactly from low to high.
    seed.corners[0] = high;
    return BoundingBox::Enclose(std::span<const BoundingBox>(&seed, 1), 0.0f);
}

// A 90 degree field of view with aspect 1, from depth 1 to 100, so at any depth the half-width and
// half-height equal that depth: near corners at plus or minus 1, far ones at plus or minus 100.
Frustum CameraFrustum()
{
    Matrix4x4 projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
    Frustum frustum;
    frustum.BuildCorners(projection);
    return frustum;
}

} // namespace

TEST(MathFrustum, ConstructedEmpty)
{
    const Frustum frustum;
    EXPECT_EQ(frustum.projection.m[0], 1.0f);
    EXPECT_EQ(frustum.planes[3].d, 0.0f);
    EXPECT_EQ(frustum.corners[7].z, 0.0f);
}

TEST(MathFrustum, BuildCornersFromPerspective)
{
    const Frustum frustum = CameraFrustum();
    // Corners 0 to 3 have y positive and run near, near, far, far, with x signs +, -, -, +;
    // corners 4 to 7 repeat that with y negative.
    const Vector3 corners[8] = {{1, 1, -1},          {-1, 1, -1},        {-100, 100, -100}, {100, 100, -100},
                                {1, -1, -1},         {-1, -1, -1},       {-100, -100, -100}, {100, -100, -100}};
    for (int i = 0; i < 8; ++i)
        ExpectVector(frustum.corners[i], corners[i], 1e-3f, "corner");

    // The coefficients satisfy a*x + b*y + c*z + d = 0, as the SetCoefficients test shows, so the
    // near plane is -z - 1 = 0, that is z = -1, with its normal along -z into the volume and its
    // reference point on the view axis.
    const Plane& nearPlane = frustum.planes[Frustum::Near];
    EXPECT_NEAR(nearPlane.a, 0.0f, 1e-6f);
    EXPECT_NEAR(nearPlane.b, 0.0f, 1e-6f);
    EXPECT_NEAR(nearPlane.c, -1.0f, 1e-6f);
    EXPECT_NEAR(nearPlane.d, -1.0f, 1e-5f);
    ExpectVector(nearPlane.point, {0, 0, -1}, 1e-5f, "near point");

    const Plane& farPlane = frustum.planes[Frustum::Far];
    EXPECT_NEAR(farPlane.c, 1.0f, 1e-6f);
    EXPECT_NEAR(farPlane.d, 100.0f, 1e-3f);
    ExpectVector(farPlane.point, {0, 0, -100}, 1e-3f, "far point");

    // Unit normals pointing into the volume: the centre of the volume lies
    // in front of every plane.
    const Vector3 inside(0, 0, -50);
    for (const Plane& plane : frustum.planes) {
        EXPECT_NEAR(plane.normal.Length(), 1.0f, 1e-6f);
        // 8 is the code ClassifyToPlane gives a point on the side its plane's normal points to, as
        // the MathVector3 test shows.
        EXPECT_EQ(inside.ClassifyToPlane(plane), 8);
    }
}

TEST(MathFrustum, ClassifyBox)
{
    const Frustum frustum = CameraFrustum();
    struct Case { const char* name; Vector3 low; Vector3 high; int code; };
    // The codes follow the case names: 3 for boxes counted as inside, 2 for boxes outside, 0 for
    // boxes crossing a plane or enclosing the volume. At depth 49 to 51 the half-width is 49 to
    // 51, so x from 60 to 70 is outside while x from -60 to -40 straddles the left plane at x =
    // -50.
    const Case cases[] = {
        {"inside", {-1, -1, -51}, {1, 1, -49}, 3},
        {"across the near plane", {-1, -1, -3}, {1, 1, 0}, 0},
        {"behind the camera", {-1, -1, 49}, {1, 1, 51}, 2},
        {"beyond the far plane", {-1, -1, -200}, {1, 1, -150}, 2},
        {"off to the right", {60, -1, -51}, {70, 1, -49}, 2},
        {"across the left plane", {-60, -1, -51}, {-40, 1, -49}, 0},
        {"around the whole volume", {-500, -500, -500}, {500, 500, 500}, 0},
        // Every corner lies behind the near plane but within 0.05 of its
        // reference point (0, 0, -1): counted as on the plane, so inside.
        {"near the near plane's point", {-0.01f, -0.01f, -0.98f}, {0.01f, 0.01f, -0.96f}, 3},
        {"farther behind it", {-0.01f, -0.01f, -0.9f}, {0.01f, 0.01f, -0.8f}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(frustum.ClassifyBox(Box(c.low, c.high)), c.code) << c.name;
        // IsBoxOutside answers on its own and must be true exactly for the boxes that ClassifyBox
        // gives code 2.
        EXPECT_EQ(frustum.IsBoxOutside(Box(c.low, c.high)), c.code == 2) << c.name;
    }
}

TEST(MathFrustum, IsBoxOutsideAgreesWithClassifyBoxAcrossAGrid)
{
    // Small boxes swept through and around the volume, including ones that
    // touch a plane or sit on a plane's reference point.
    const Frustum frustum = CameraFrustum();
    // Steps of 7.5 and 2.5 are exact in float, so z reaches -100 and 0 exactly, putting box faces
    // on the far plane and at the camera's depth; every box spans y from -size to size and so
    // straddles y = 0.
    for (float x = -120.0f; x <= 120.0f; x += 7.5f) {
        for (float z = -130.0f; z <= 10.0f; z += 2.5f) {
            for (float size : {0.02f, 1.0f, 12.0f}) {
                const BoundingBox box = Box({x, -size, z}, {x + size, size, z + size});
                EXPECT_EQ(frustum.IsBoxOutside(box), frustum.ClassifyBox(box) == 2) << x << ", " << z << ", " << size;
            }
        }
    }
}

TEST(MathFrustum, TransformMovesPlanesAndCornersIntoTheWorld)
{
    Frustum frustum = CameraFrustum();
    Matrix4x4 cameraToWorld;
    cameraToWorld.SetTranslation(0.0f, 0.0f, 10.0f);
    frustum.Transform(cameraToWorld);

    ExpectVector(frustum.corners[0], {1, 1, 9}, 1e-3f, "corner 0");
    ExpectVector(frustum.corners[6], {-100, -100, -90}, 1e-2f, "corner 6");
    ExpectVector(frustum.planes[Frustum::Near].point, {0, 0, 9}, 1e-4f, "near point");
    EXPECT_NEAR(frustum.planes[Frustum::Near].c, -1.0f, 1e-6f);
    EXPECT_EQ(frustum.projection.m[11], -1.0f);

    // After the move of 10 along z, world z from -41 to -39 is camera depth -51 to -49, inside,
    // while world z from 9.5 to 11 lies on the camera's side of the near plane, now at world z 9.
    EXPECT_EQ(frustum.ClassifyBox(Box({-1, -1, -41}, {1, 1, -39})), 3);
    EXPECT_EQ(frustum.ClassifyBox(Box({-1, -1, 9.5f}, {1, 1, 11})), 2);

    // Turned to look along +x: the camera's -z becomes world +x.
    Frustum turned = CameraFrustum();
    Matrix4x4 rotation;
    // Elements 0 to 3 form column 0 and 8 to 11 column 2: camera x maps to world +z and camera z
    // to world -x, so the view axis -z points along world +x and a box centred at x = 50 is 50
    // ahead.
    rotation.m[0] = 0.0f; // column 0, the camera's x axis: world +z
    rotation.m[2] = 1.0f;
    rotation.m[8] = -1.0f; // column 2, the camera's z axis: world -x
    rotation.m[10] = 0.0f;
    turned.Transform(rotation);
    EXPECT_EQ(turned.ClassifyBox(Box({49, -1, -1}, {51, 1, 1})), 3);
    EXPECT_EQ(turned.ClassifyBox(Box({-51, -1, -1}, {-49, 1, 1})), 2);
    ExpectVector(turned.planes[Frustum::Near].normal, {1, 0, 0}, 1e-6f, "near normal");
}

TEST(MathVector3, ClassifyToPlane)
{
    Plane plane;
    plane.SetPointNormal({0, 0, 0}, {0, 0, 2});
    EXPECT_EQ(plane.d, 0.0f);
    struct Case { Vector3 point; int code; };
    // Points within 0.05 of the reference point count as on the plane, code 0, on either side:
    // (0.02, 0.02, -0.02) is about 0.035 away, while z = -0.06 is beyond that and gets 9.
    const Case cases[] = {
        {{0, 0, 1}, 8},
        {{0, 0, -1}, 9},
        {{0, 0, -0.04f}, 0},   // within 0.05 of the reference point
        {{0.02f, 0.02f, -0.02f}, 0},
        {{5, 5, 0}, 0},         // exactly on the plane
        {{0, 0, -0.06f}, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.point.ClassifyToPlane(plane), c.code) << c.point.x << "," << c.point.y << "," << c.point.z;
}

TEST(MathPlane, SetCoefficientsChoosesAReferencePoint)
{
    Plane plane;
    // The reference point goes on an axis whose coefficient is large enough to divide by: 2z - 4 =
    // 0 gives z = 2; in 4y + 0.0004z + 8 = 0 the tiny c is passed over and y = -8 / 4 = -2; -2x +
    // 6 = 0 gives x = 3.
    plane.SetCoefficients(0, 0, 2, -4);
    ExpectVector(plane.point, {0, 0, 2}, 0.0f);
    ExpectVector(plane.normal, {0, 0, 2}, 0.0f);
    plane.SetCoefficients(0, 4, 0.0004f, 8);
    ExpectVector(plane.point, {0, -2, 0}, 0.0f);
    plane.SetCoefficients(-2, 0, 0, 6);
    ExpectVector(plane.point, {3, 0, 0}, 0.0f);
    // No usable coefficient: the point is kept.
    plane.SetCoefficients(0.0001f, 0, 0, 6);
    ExpectVector(plane.point, {3, 0, 0}, 0.0f);
    EXPECT_EQ(plane.a, 0.0001f);
    EXPECT_EQ(plane.d, 6.0f);
}

TEST(MathVector3, Operations)
{
    Vector3 v(3, 0, 4);
    ExpectVector(v - Vector3(1, 1, 1), {2, -1, 3}, 0.0f);
    ExpectVector(v * 2.0f, {6, 0, 8}, 0.0f);
    v += Vector3(1, 1, 1);
    ExpectVector(v, {4, 1, 5}, 0.0f);
    Vector3 n(3, 0, 4);
    n.Normalize();
    ExpectVector(n, {0.6f, 0, 0.8f}, 1e-7f);
    Vector3 zero;
    zero.Normalize();
    ExpectVector(zero, {0, 0, 0}, 0.0f);
    ExpectVector(Math::Cross(1, 0, 0, 0, 1, 0), {0, 0, 1}, 0.0f);
    ExpectVector(Math::Cross(0, 1, 0, 1, 0, 0), {0, 0, -1}, 0.0f);
}

TEST(MathBoundingBox, EncloseTwoBoxes)
{
    const BoundingBox boxes[2] = {Box({0, 0, 0}, {1, 1, 1}), Box({2, 2, 2}, {3, 3, 3})};
    const BoundingBox all = BoundingBox::Enclose(boxes, 0.0f);
    ExpectVector(all.center, {1.5f, 1.5f, 1.5f}, 0.0f);
    // Corners 0 to 3 lie on the top face y = 3, with (x, z) at (max, max), (min, max), (min, min),
    // (max, min); corners 4 to 7 repeat them on y = 0.
    const Vector3 corners[8] = {{3, 3, 3}, {0, 3, 3}, {0, 3, 0}, {3, 3, 0},
                                {3, 0, 3}, {0, 0, 3}, {0, 0, 0}, {3, 0, 0}};
    for (int i = 0; i < 8; ++i)
        ExpectVector(all.corners[i], corners[i], 0.0f, "corner");

    // Outward normals, in the order +y, -y, +z, -z, +x, -x, each through a
    // corner of its face.
    const Vector3 outward[6] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    for (int i = 0; i < 6; ++i) {
        Vector3 normal = all.planes[i].normal;
        normal.Normalize();
        ExpectVector(normal, outward[i], 0.0f, "normal");
        EXPECT_EQ(all.center.ClassifyToPlane(all.planes[i]), 9) << i;
    }
}

TEST(MathBoundingBox, MarginGrowsCornersButNotTheCentre)
{
    const BoundingBox box = Box({0, 0, 0}, {2, 2, 2});
    // A margin of 1 moves each extreme outward by 1 on every axis, (2, 2, 2) to (3, 3, 3) and (0,
    // 0, 0) to (-1, -1, -1), and leaves the centre at (1, 1, 1).
    const BoundingBox grown = BoundingBox::Enclose(std::span<const BoundingBox>(&box, 1), 1.0f);
    ExpectVector(grown.corners[0], {3, 3, 3}, 0.0f);
    ExpectVector(grown.corners[6], {-1, -1, -1}, 0.0f);
    ExpectVector(grown.center, {1, 1, 1}, 0.0f);

    const BoundingBox negative = BoundingBox::Enclose(std::span<const BoundingBox>(&box, 1), -5.0f);
    const BoundingBox none = BoundingBox::Enclose(std::span<const BoundingBox>(&box, 1), 0.0f);
    for (int i = 0; i < 8; ++i)
        ExpectVector(negative.corners[i], none.corners[i], 0.0f);

    const BoundingBox empty = BoundingBox::Enclose({}, 0.0f);
    ExpectVector(empty.corners[0], {0, 0, 0}, 0.0f);
}

TEST(MathBoundingBox, UnionThroughTheScratchList)
{
    // The scratch list is reached through static calls and starts absent, so this test relies on
    // no earlier test leaving one created; Union must give the same box with and without it.
    EXPECT_EQ(BoundingBox::GetScratch(), nullptr);
    const BoundingBox a = Box({0, 0, 0}, {1, 1, 1});
    const BoundingBox b = Box({-2, 0, 0}, {0, 5, 1});
    const BoundingBox withoutList = BoundingBox::Union(a, b, 0.0f);

    BoundingBox::CreateScratch();
    ASSERT_NE(BoundingBox::GetScratch(), nullptr);
    const BoundingBox withList = BoundingBox::Union(a, b, 0.0f);
    BoundingBox::DestroyScratch();
    EXPECT_EQ(BoundingBox::GetScratch(), nullptr);
    BoundingBox::DestroyScratch();
    EXPECT_EQ(BoundingBox::GetScratch(), nullptr);

    ExpectVector(withList.corners[0], {1, 5, 1}, 0.0f);
    ExpectVector(withList.corners[6], {-2, 0, 0}, 0.0f);
    for (int i = 0; i < 8; ++i)
        ExpectVector(withoutList.corners[i], withList.corners[i], 0.0f);
}
