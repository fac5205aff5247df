#include "Engine_BoundingVolume.h"

#include "Core_Random.h"
#include "Engine_Mesh.h"

namespace Engine {

namespace {

// Twelve triangles over the eight corners: the six faces of the box.
const uint32_t BoxIndices[36] = {0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
                                 5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1};

float RandomUnit() { return static_cast<float>(Core::Random::Next()) / static_cast<float>(Core::RandomMax); }

} // namespace

BoundingVolume::BoundingVolume()
{
    const float red = RandomUnit();
    const float green = RandomUnit();
    const float blue = RandomUnit();
    CreateDebugMesh(Math::Color(red, green, blue, 0.5f));
}

BoundingVolume::BoundingVolume(const BoundingVolume& other)
    : worldBox_(other.worldBox_)
    , localBox_(other.localBox_)
    , debugMesh_(other.debugMesh_ ? other.debugMesh_->Create() : nullptr)
{
}

void BoundingVolume::CreateDebugMesh(const Math::Color& color)
{
    Mesh* mesh = CORE_NEW Mesh();
    debugMesh_ = mesh;
    mesh->AddGroup(MeshGroup{0, 35, -1, 1});
    mesh->ReserveVertices(8);
    mesh->ReserveColors(8);
    for (int i = 0; i < 8; ++i) {
        mesh->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
        mesh->AddColor(color);
    }
    for (uint32_t index : BoxIndices)
        mesh->AddIndex(index);
    const Math::BoundingBox cube = MakeBox(5.0f, 5.0f, 5.0f, -5.0f);
    for (int i = 0; i < 8; ++i)
        localBox_.corners[i] = cube.corners[i];
    worldBox_ = localBox_;
}

void BoundingVolume::Transform(const Math::Matrix4x4& matrix)
{
    for (int i = 0; i < 8; ++i)
        worldBox_.corners[i] = Math::Matrix4x4::TransformPoint(matrix, localBox_.corners[i]);
}

void BoundingVolume::Merge(const BoundingVolume& other)
{
    worldBox_ = Math::BoundingBox::Union(worldBox_, other.worldBox_, 0.0f);
}

void BoundingVolume::SetLocalBox(const Math::BoundingBox& box)
{
    localBox_ = box;
    worldBox_ = box;
    UpdateDebugMesh();
}

void BoundingVolume::UpdateDebugMesh()
{
    Mesh* mesh = debugMesh_.GetAs<Mesh>();
    if (!mesh)
        return;
    for (int i = 0; i < 8; ++i)
        mesh->SetVertex(static_cast<size_t>(i), worldBox_.corners[i]);
}

Math::BoundingBox BoundingVolume::MakeBox(float hx, float hy, float zNear, float zFar)
{
    Math::BoundingBox box;
    box.corners[0] = Math::Vector3(hx, hy, zNear);
    box.corners[1] = Math::Vector3(-hx, hy, zNear);
    box.corners[2] = Math::Vector3(-hx, hy, zFar);
    box.corners[3] = Math::Vector3(hx, hy, zFar);
    box.corners[4] = Math::Vector3(hx, -hy, zNear);
    box.corners[5] = Math::Vector3(-hx, -hy, zNear);
    box.corners[6] = Math::Vector3(-hx, -hy, zFar);
    box.corners[7] = Math::Vector3(hx, -hy, zFar);
    return box;
}

} // namespace Engine
