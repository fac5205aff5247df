#include "Engine_BoundingVolume.h"

#include "Core_Random.h"
#include "Engine_Mesh.h"
#include "Math_Float4.h"

#include <cstddef>
#include <cstring>
#include <span>

namespace Engine {

namespace {

// Twelve triangles over the eight corners: the six faces of the box.
const uint32_t BoxIndices[36] = {0, 1, 5, 0, 5, 4, 3, 2, 1, 3, 1, 0, 3, 6, 2, 3, 7, 6,
                                 5, 6, 4, 4, 6, 7, 0, 7, 3, 0, 4, 7, 2, 6, 1, 6, 5, 1};

// Widens [low, high] to take in value in every lane, as the box union
// does (a value that is not a number leaves both), without a branch.
void Extend(Math::Float4 value, Math::Float4& low, Math::Float4& high)
{
    high = high < value ? value : high;
    low = value < low ? value : low;
}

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
    : planesStale_(other.planesStale_)
    , debugAtLocalCorners_(other.debugAtLocalCorners_)
    , worldBox_(other.worldBox_)
    , localBox_(other.localBox_)
    , debugColor_(other.debugColor_)
    , debugMesh_(other.debugMesh_ ? other.debugMesh_->Create() : nullptr)
{
    SetLocalCorners();
}

void BoundingVolume::CreateDebugMesh(const Math::Color& color)
{
    debugColor_ = color;
    debugMesh_.Reset();
    debugAtLocalCorners_ = false;
    const Math::BoundingBox cube = MakeBox(5.0f, 5.0f, 5.0f, -5.0f);
    for (int i = 0; i < 8; ++i)
        localBox_.corners[i] = cube.corners[i];
    SetLocalCorners();
    worldBox_ = localBox_;
    planesStale_ = false;
}

Core::ObjectPtr BoundingVolume::GetDebugMesh() const
{
    DebugMesh();
    return debugMesh_;
}

Mesh& BoundingVolume::DebugMesh() const
{
    if (Mesh* mesh = debugMesh_.GetAs<Mesh>())
        return *mesh;
    Mesh* mesh = CORE_NEW Mesh();
    debugMesh_ = mesh;
    mesh->AddGroup(MeshGroup{0, 35, -1, 1});
    mesh->ReserveVertices(8);
    mesh->ReserveColors(8);
    for (int i = 0; i < 8; ++i) {
        mesh->AddVertex(debugAtLocalCorners_ ? localBox_.corners[i] : Math::Vector3(0.0f, 0.0f, 0.0f));
        mesh->AddColor(debugColor_);
    }
    for (uint32_t index : BoxIndices)
        mesh->AddIndex(index);
    return *mesh;
}

void BoundingVolume::Transform(const Math::Matrix4x4& matrix)
{
    // The planes stay those of the box before the move.
    RefreshPlanes();
    if (!localAligned_) {
        for (int i = 0; i < 8; ++i)
            worldBox_.corners[i] = Math::Matrix4x4::TransformPoint(matrix, localBox_.corners[i]);
        return;
    }
    // Each corner is ((m0 x + m4 y) + m8 z) + m12 in every row, as
    // TransformPoint forms it, with the three rows at once; the products of
    // a column with the two values of its coordinate are shared.
    const float* m = matrix.m;
    const Math::Float4 xs[2] = {Math::LoadFloat4(m) * localXs_[0], Math::LoadFloat4(m) * localXs_[1]};
    const Math::Float4 ys[2] = {Math::LoadFloat4(m + 4) * localYs_[0], Math::LoadFloat4(m + 4) * localYs_[1]};
    const Math::Float4 zs[2] = {Math::LoadFloat4(m + 8) * localZs_[0], Math::LoadFloat4(m + 8) * localZs_[1]};
    const Math::Float4 move = Math::LoadFloat4(m + 12);
    const auto at = [&](int x, int y, int z) { return Math::ToVector3(((xs[x] + ys[y]) + zs[z]) + move); };
    Math::Vector3* world = worldBox_.corners;
    world[0] = at(0, 0, 0);
    world[1] = at(1, 0, 0);
    world[2] = at(1, 0, 1);
    world[3] = at(0, 0, 1);
    world[4] = at(0, 1, 0);
    world[5] = at(1, 1, 0);
    world[6] = at(1, 1, 1);
    world[7] = at(0, 1, 1);
}

Math::Vector3 BoundingVolume::LocalCorner(int i) const
{
    if (!localAligned_)
        return localBox_.corners[i];
    // Bit i of each mask: whether corner i takes the second value.
    constexpr unsigned SecondX = 0b01100110, SecondY = 0b11110000, SecondZ = 0b11001100;
    return Math::Vector3(localXs_[(SecondX >> i) & 1], localYs_[(SecondY >> i) & 1], localZs_[(SecondZ >> i) & 1]);
}

void BoundingVolume::Merge(const BoundingVolume& other)
{
    // The corners and centre of Math::BoundingBox::Union with margin 0,
    // computed the same way; the planes follow when the box is read.
    // x, y and z at once, each lane as the scalar union forms it.
    Math::Float4 low = Math::LoadFloat4(worldBox_.corners[0]);
    Math::Float4 high = low;
    for (const Math::BoundingBox* box : {&worldBox_, &other.worldBox_}) {
        for (const Math::Vector3& corner : box->corners)
            Extend(Math::LoadFloat4(corner), low, high);
    }
    worldBox_.center = Math::ToVector3((low + high) / 2.0f);
    const Math::Float4 positive = high + 0.0f;
    const Math::Float4 negative = low - 0.0f;
    const float px = positive[0], nx = negative[0];
    const float py = positive[1], ny = negative[1];
    const float pz = positive[2], nz = negative[2];
    Math::Vector3* c = worldBox_.corners;
    c[0] = Math::Vector3(px, py, pz);
    c[1] = Math::Vector3(nx, py, pz);
    c[2] = Math::Vector3(nx, py, nz);
    c[3] = Math::Vector3(px, py, nz);
    c[4] = Math::Vector3(px, ny, pz);
    c[5] = Math::Vector3(nx, ny, pz);
    c[6] = Math::Vector3(nx, ny, nz);
    c[7] = Math::Vector3(px, ny, nz);
    planesStale_ = true;
}

void BoundingVolume::RefreshPlanes() const
{
    if (!planesStale_)
        return;
    // The box around one box is that box, with its planes rebuilt.
    worldBox_ = Math::BoundingBox::Enclose(std::span<const Math::BoundingBox>(&worldBox_, 1), 0.0f);
    planesStale_ = false;
}

void BoundingVolume::SetLocalBox(const Math::BoundingBox& box)
{
    localBox_ = box;
    SetLocalCorners();
    worldBox_ = box;
    planesStale_ = false;
    // A mesh not yet made is left to take these corners when it is.
    if (debugMesh_)
        UpdateDebugMesh();
    else
        debugAtLocalCorners_ = true;
}

void BoundingVolume::SetLocalCorners()
{
    static_assert(offsetof(BoundingVolume, worldBox_) + offsetof(Math::BoundingBox, center) == HotBytes);
    const Math::Vector3* c = localBox_.corners;
    localXs_[0] = c[0].x;
    localXs_[1] = c[1].x;
    localYs_[0] = c[0].y;
    localYs_[1] = c[4].y;
    localZs_[0] = c[0].z;
    localZs_[1] = c[2].z;
    // Compared bit for bit, so that every corner read back is the very one
    // stored (signed zeros and not-a-numbers included).
    localAligned_ = true;
    for (int i = 0; i < 8 && localAligned_; ++i) {
        const Math::Vector3 corner = LocalCorner(i);
        localAligned_ = std::memcmp(&corner, &c[i], sizeof corner) == 0;
    }
}

void BoundingVolume::UpdateDebugMesh()
{
    Mesh& mesh = DebugMesh();
    for (int i = 0; i < 8; ++i)
        mesh.SetVertex(static_cast<size_t>(i), worldBox_.corners[i]);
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
