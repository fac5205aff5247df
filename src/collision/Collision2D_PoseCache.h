#pragma once
#include "Math_Matrix3x3.h"
#include "Math_Vector2D.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Collision2D {

/// The last few pose transforms and rotations one moving object worked out.
/// Both are pure functions of their arguments, so an entry is found by the
/// exact bits of its arguments and can never be stale; what it returns is
/// bit for bit what a fresh computation gives. A collision step asks for
/// the same few poses of an object many times over (every sub-step of
/// every pair and static shape), and each costs a sine, a cosine and two
/// matrix products. The cache is kept small (a few cache lines), since
/// every moving object carries one and a step visits all of them.
class PoseCache {
public:
    /// translation(position + pivot) x rotation(degrees) x
    /// translation(-pivot): frame coordinates placed at a pose that turns
    /// about pivot. The bottom row is (0, 0, 1). A pose of 0 or -0 degrees
    /// is the translation by ApplyUnturned's shift, without a look-up, and
    /// leaves the entries to poses that turn; so does such a rotation below.
    Math::Matrix3x3 Pose(const Math::Vector2D& position, const Math::Vector2D& pivot, float degrees);
    /// The counter-clockwise turn by degrees, as Matrix3x3::SetRotation
    /// makes it.
    Math::Matrix3x3 Rotation(float degrees);

    /// Whether an angle is +0 or -0 degrees: a pose that does not turn.
    static bool IsZeroAngle(float degrees)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &degrees, sizeof bits);
        return (bits & 0x7fffffffu) == 0;
    }

    /// Frame point p placed at a pose of +0 or -0 degrees: moved to the
    /// pivot's place and back, p + ((position + pivot) - pivot). Equal in
    /// value to Matrix3x3::TransformPoint(Pose(...), p) for finite values;
    /// a zero may come out with the other sign.
    static Math::Vector2D ApplyUnturned(const Math::Vector2D& position, const Math::Vector2D& pivot,
                                        const Math::Vector2D& p)
    {
        return p + UnturnedShift(position, pivot);
    }

private:
    // Where a pose that does not turn moves the frame origin: to the
    // pivot's place, less the pivot.
    static Math::Vector2D UnturnedShift(const Math::Vector2D& position, const Math::Vector2D& pivot)
    {
        return (position + pivot) - pivot;
    }

    static constexpr size_t PoseEntries = 4;
    static constexpr size_t RotationEntries = 4;

    // One pose: the bits of its arguments and the top two rows of its
    // matrix (the bottom row of a pose is always 0, 0, 1).
    struct PoseEntry {
        std::array<uint32_t, 5> key;
        std::array<float, 6> rows;
    };
    // One turn: the bits of its angle, its cosine and its sine.
    struct RotationEntry {
        uint32_t key;
        float cosine;
        float sine;
    };

    // The turn of entry k as a matrix.
    Math::Matrix3x3 RotationAt(size_t k) const;
    // The pose of entry k as a matrix.
    Math::Matrix3x3 PoseAt(size_t k) const;

    std::array<PoseEntry, PoseEntries> poses_{};
    std::array<RotationEntry, RotationEntries> rotations_{};
    // Entries filled so far, and the entry the next miss overwrites
    // (oldest first).
    uint8_t posesFilled_ = 0;
    uint8_t nextPose_ = 0;
    uint8_t rotationsFilled_ = 0;
    uint8_t nextRotation_ = 0;
};

} // namespace Collision2D
