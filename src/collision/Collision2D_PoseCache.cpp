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

bool SameKey(const std::array<uint32_t, 5>& a, const std::array<uint32_t, 5>& b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3] && a[4] == b[4];
}

// Whether the bottom row holds exactly the bits of 0, 0, 1.
bool HasIdentityBottomRow(const Math::Matrix3x3& matrix)
{
    return BitsOf(matrix.m[6]) == BitsOf(0.0f) && BitsOf(matrix.m[7]) == BitsOf(0.0f) &&
           BitsOf(matrix.m[8]) == BitsOf(1.0f);
}

// The entry after k in a ring of size entries.
uint8_t NextEntry(uint8_t k, size_t entries) { return uint8_t((k + 1u) % entries); }

} // namespace

Math::Matrix3x3 PoseCache::RotationAt(size_t k) const
{
    // Matrix3x3::SetRotation's entries: c, -s over s, c, the rest identity.
    const RotationEntry& entry = rotations_[k];
    Math::Matrix3x3 turn;
    turn.m[0] = entry.cosine;
    turn.m[1] = -entry.sine;
    turn.m[3] = entry.sine;
    turn.m[4] = entry.cosine;
    return turn;
}

Math::Matrix3x3 PoseCache::PoseAt(size_t k) const
{
    const std::array<float, 6>& rows = poses_[k].rows;
    Math::Matrix3x3 pose;
    for (size_t e = 0; e < rows.size(); ++e)
        pose.m[e] = rows[e];
    return pose;
}

Math::Matrix3x3 PoseCache::Rotation(float degrees)
{
    if (IsZeroAngle(degrees)) {
        // No turn: a cosine of 1 and a sine of the angle itself.
        Math::Matrix3x3 turn;
        turn.m[1] = -degrees;
        turn.m[3] = degrees;
        return turn;
    }
    const uint32_t key = BitsOf(degrees);
    for (size_t k = 0; k < rotationsFilled_; ++k)
        if (rotations_[k].key == key)
            return RotationAt(k);
    const uint8_t k = nextRotation_;
    nextRotation_ = NextEntry(nextRotation_, RotationEntries);
    if (rotationsFilled_ < RotationEntries)
        ++rotationsFilled_;
    Math::Matrix3x3 turn;
    turn.SetRotation(degrees);
    rotations_[k] = RotationEntry{key, turn.m[0], turn.m[3]};
    return turn;
}

Math::Matrix3x3 PoseCache::Pose(const Math::Vector2D& position, const Math::Vector2D& pivot, float degrees)
{
    if (IsZeroAngle(degrees)) {
        const Math::Vector2D shift = UnturnedShift(position, pivot);
        Math::Matrix3x3 pose;
        pose.m[2] = shift.x;
        pose.m[5] = shift.y;
        return pose;
    }
    const std::array<uint32_t, 5> key{BitsOf(position.x), BitsOf(position.y), BitsOf(pivot.x), BitsOf(pivot.y),
                                      BitsOf(degrees)};
    for (size_t k = 0; k < posesFilled_; ++k)
        if (SameKey(poses_[k].key, key))
            return PoseAt(k);
    // The three factors as Matrix3x3::SetTranslation and SetRotation make
    // them, built here so that their constant entries are seen.
    Math::Matrix3x3 toPivot;
    toPivot.m[2] = -pivot.x;
    toPivot.m[5] = -pivot.y;
    Math::Matrix3x3 place;
    const Math::Vector2D placed = position + pivot;
    place.m[2] = placed.x;
    place.m[5] = placed.y;
    const Math::Matrix3x3 rotation = Rotation(degrees);
    Math::Matrix3x3 turn;
    turn.m[0] = rotation.m[0];
    turn.m[1] = rotation.m[1];
    turn.m[3] = rotation.m[3];
    turn.m[4] = rotation.m[4];
    Math::Matrix3x3 turned, pose;
    turn.Multiply(toPivot, turned);
    place.Multiply(turned, pose);
    // Only an argument that is not finite makes the bottom row anything
    // but 0, 0, 1; such a pose is not kept, as its entry could not give
    // it back.
    if (!HasIdentityBottomRow(pose))
        return pose;
    const uint8_t k = nextPose_;
    nextPose_ = NextEntry(nextPose_, PoseEntries);
    if (posesFilled_ < PoseEntries)
        ++posesFilled_;
    poses_[k].key = key;
    for (size_t e = 0; e < poses_[k].rows.size(); ++e)
        poses_[k].rows[e] = pose.m[e];
    return PoseAt(k);
}

} // namespace Collision2D
