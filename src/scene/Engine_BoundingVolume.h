#pragma once
#include "Core_ObjectPtr.h"
#include "Math_BoundingBox.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"

#include <cstddef>

namespace Engine {

class Mesh;

/// The bounding volume every scene node carries: its extent in its own
/// frame (local box), that extent placed in the world (world box, of which
/// only the eight corners are kept up to date, except after a merge), and
/// a translucent debug mesh that can show the world box. The mesh is made
/// when it is first asked for, with the vertices it would have had if it
/// had been there all along.
///
/// Corner order of both boxes, for half extents x, y, z ("near" being the
/// larger z): 0 (+x +y near), 1 (-x +y near), 2 (-x +y far), 3 (+x +y far),
/// 4 (+x -y near), 5 (-x -y near), 6 (-x -y far), 7 (+x -y far).
class BoundingVolume {
public:
    /// Cleared boxes and a debug mesh of a random colour with alpha 0.5.
    BoundingVolume();
    /// Copies both boxes; the debug mesh is a copy of the source's.
    BoundingVolume(const BoundingVolume& other);
    BoundingVolume& operator=(const BoundingVolume&) = delete;

    /// A new debug mesh of the colour, made when next asked for: eight
    /// vertices at the origin, twelve triangles in one blended group; the
    /// boxes become the cube of half extent 5.
    void CreateDebugMesh(const Math::Color& color);
    /// World corner i := matrix applied to local corner i.
    void Transform(const Math::Matrix4x4& matrix);
    /// The world box becomes the box around both volumes' world corners.
    void Merge(const BoundingVolume& other);
    /// Copies the box into the local and the world box and refreshes the
    /// debug mesh.
    void SetLocalBox(const Math::BoundingBox& box);
    /// Debug mesh vertex i := world corner i (the mesh is made first if
    /// it is not there yet).
    void UpdateDebugMesh();
    /// A new reference to the debug mesh, made if it is not there yet.
    Core::ObjectPtr GetDebugMesh() const;

    /// The world box.
    const Math::BoundingBox& GetWorldBox() const
    {
        RefreshPlanes();
        return worldBox_;
    }
    Math::BoundingBox& GetWorldBox()
    {
        RefreshPlanes();
        return worldBox_;
    }
    /// The local box.
    const Math::BoundingBox& GetLocalBox() const { return localBox_; }

    /// Bytes from the start of a volume that a frame's update and cull
    /// touch: the flags, the local box's coordinates and the world box's
    /// corners (two cache lines).
    static constexpr size_t HotBytes = 4 + sizeof(float) * 6 + sizeof(Math::Vector3) * 8;

    /// The box with x from -hx to hx, y from -hy to hy and z from zNear
    /// down to zFar, corners in the order above; centre and planes zero.
    static Math::BoundingBox MakeBox(float hx, float hy, float zNear, float zFar);

private:
    // A merge leaves the world box's planes to be rebuilt from its corners
    // when the box is next read: a group takes in every child's box in
    // turn, and only the planes of the final box can be seen.
    void RefreshPlanes() const;
    // Keeps the local box's coordinates where the update reads them, when
    // its corners lie in the order of MakeBox.
    void SetLocalCorners();
    // Local corner i, from the six coordinates or from the local box.
    Math::Vector3 LocalCorner(int i) const;
    // Makes the debug mesh if it is not there yet.
    Mesh& DebugMesh() const;

    // What a frame's update and cull read and write comes first, in two
    // cache lines: the flags, the local box's coordinates, then the world
    // box, whose corners lead; its centre (written when a group takes in its
    // children's boxes) and planes are read far more rarely. The full local
    // box and the debug mesh are read only when asked for (the local box
    // also for corners in another order).
    mutable bool planesStale_ = false;
    // While there is no debug mesh: whether its vertices would be the local
    // corners (the world box was last shown right after the local box was
    // set) rather than the origin.
    bool debugAtLocalCorners_ = false;
    // Whether the local corners are those of MakeBox's order, each
    // coordinate one of two values: x of corners 0, 3, 4, 7 or 1, 2, 5, 6;
    // y of corners 0 to 3 or 4 to 7; z of corners 0, 1, 4, 5 or 2, 3, 6, 7.
    bool localAligned_ = false;
    // Those two values of x, y and z, in that order, when the corners are.
    float localXs_[2] = {};
    float localYs_[2] = {};
    float localZs_[2] = {};
    mutable Math::BoundingBox worldBox_;
    Math::BoundingBox localBox_;
    Math::Color debugColor_;
    mutable Core::ObjectPtr debugMesh_;
};

} // namespace Engine
