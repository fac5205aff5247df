#pragma once
#include "Math_Matrix3x3.h"
#include "Math_Vector2D.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace Collision2D {

/// The last few pose transforms and rotations one moving object worked out.
/// Both are pure functions of their arguments, so an entry is found by the
/// exact bits of its arguments and can never be stale; what it returns is
/// bit for bit what a fresh computation gives. A collision step asks for
/// the same few poses of an object many times over (every sub-step of
/// every pair and static shape), and each costs a sine, a cosine and two
/// matrix products.
class PoseCache {
public:
    /// translation(position + pivot) x rotation(degrees) x
    /// translation(-pivot): frame coordinates placed at a pose that turns
    /// about pivot.
    const Math::Matrix3x3& Pose(const Math::Vector2D& position, const Math::Vector2D& pivot, float degrees);
    /// The counter-clockwise turn by degrees, as Matrix3x3::SetRotation
    /// makes it.
    const Math::Matrix3x3& Rotation(float degrees);

private:
    static constexpr size_t PoseEntries = 8;
    static constexpr size_t RotationEntries = 4;
    using PoseKey = std::array<uint32_t, 5>;

    struct PoseEntry {
        PoseKey key{};
        bool used = false;
        Math::Matrix3x3 transform;
    };
    struct RotationEntry {
        uint32_t key = 0;
        bool used = false;
        Math::Matrix3x3 rotation;
    };

    // Compared field by field: a call to memcmp would cost more than the
    // comparison.
    static bool SameKey(const PoseKey& a, const PoseKey& b);

    std::array<PoseEntry, PoseEntries> poses_;
    std::array<RotationEntry, RotationEntries> rotations_;
    // The entry the next miss overwrites (oldest first).
    size_t nextPose_ = 0;
    size_t nextRotation_ = 0;
};

} // namespace Collision2D
