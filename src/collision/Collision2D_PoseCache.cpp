#include "Collision2D_PoseCache.h"

#include <cstring>

namespace Collision2D {

namespace {

uint32_t BitsOf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// a x b as Matrix3x3::Multiply works it out (every entry summed from 0 in
// the order of k). Inlined where the translations below are built, so
// that the compiler drops the products by exactly 1 (which change
// nothing) while every other product and sum stays.
inline Math::Matrix3x3 Product(const Math::Matrix3x3& a, const Math::Matrix3x3& b)
{
    Math::Matrix3x3 product;
    for (int r = 0; r < 3; ++r) {
        const float* row = a.m + 3 * r;
        for (int c = 0; c < 3; ++c) {
            float sum = 0.0f;
            sum += row[0] * b.m[c];
            sum += row[1] * b.m[3 + c];
            sum += row[2] * b.m[6 + c];
            product.m[3 * r + c] = sum;
        }
    }
    return product;
}

} // namespace

bool PoseCache::SameKey(const PoseKey& a, const PoseKey& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3] && a[4] == b[4];
}

const Math::Matrix3x3& PoseCache::Rotation(float degrees)
{
    const uint32_t key = BitsOf(degrees);
    for (RotationEntry& entry : rotations_)
        if (entry.used && entry.key == key)
            return entry.rotation;
    RotationEntry& entry = rotations_[nextRotation_];
    nextRotation_ = (nextRotation_ + 1) % RotationEntries;
    entry.key = key;
    entry.used = true;
    entry.rotation.SetRotation(degrees);
    return entry.rotation;
}

const Math::Matrix3x3& PoseCache::Pose(const Math::Vector2D& position, const Math::Vector2D& pivot, float degrees)
{
    const PoseKey key{BitsOf(position.x), BitsOf(position.y), BitsOf(pivot.x), BitsOf(pivot.y), BitsOf(degrees)};
    for (PoseEntry& entry : poses_)
        if (entry.used && SameKey(entry.key, key))
            return entry.transform;
    // Matrix3x3::SetTranslation's matrices, built here so that their
    // constant entries are seen.
    Math::Matrix3x3 toPivot;
    toPivot.m[2] = -pivot.x;
    toPivot.m[5] = -pivot.y;
    Math::Matrix3x3 place;
    const Math::Vector2D placed = position + pivot;
    place.m[2] = placed.x;
    place.m[5] = placed.y;
    PoseEntry& entry = poses_[nextPose_];
    nextPose_ = (nextPose_ + 1) % PoseEntries;
    entry.key = key;
    entry.used = true;
    entry.transform = Product(place, Product(Rotation(degrees), toPivot));
    return entry.transform;
}

} // namespace Collision2D
