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
    /// is worked out afresh without a look-up (a few sums), and leaves the
    /// entries to poses that turn; so does such a rotation below.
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

    /// Matrix3x3::TransformPoint(Pose(position, pivot, zeroDegrees), p)
    /// for an angle of +0 or -0 degrees, bit for bit, inline.
    [[gnu::always_inline]] static Math::Vector2D ApplyUnturned(const Math::Vector2D& position,
                                                               const Math::Vector2D& pivot, float zeroDegrees,
                                                               const Math::Vector2D& p)
    {
        // With the pivot, the point and position + pivot finite, the
        // product's terms by 0 are signed zeros and those by 1 the values
        // themselves; what is left are the sums that can change a bit. The
        // pose's top rows are 1, +0, (-pivot.x + 0) + (position.x +
        // pivot.x) and +0, 1, (-pivot.y + 0) + (position.y + pivot.y) (the
        // + 0 turns a zero into +0, as the product's sums from 0 do).
        const float sumX = position.x + pivot.x;
        const float sumY = position.y + pivot.y;
        if (!(std::isfinite(sumX) && std::isfinite(sumY) && std::isfinite(pivot.x) && std::isfinite(pivot.y) &&
              std::isfinite(p.x) && std::isfinite(p.y)))
            return Math::Matrix3x3::TransformPoint(UnturnedPose(position, pivot, zeroDegrees), p);
        const float placedX = (-pivot.x + 0.0f) + sumX;
        const float placedY = (-pivot.y + 0.0f) + sumY;
        return Math::Vector2D((p.x + 0.0f * p.y) + placedX, (0.0f * p.x + p.y) + placedY);
    }

private:
    // Pose(position, pivot, zeroDegrees) for an angle of +0 or -0
    // degrees, entry for entry the general product: Matrix3x3::SetRotation
    // gives such an angle a cosine of exactly 1 and a sine of the angle
    // itself. With the ones known here the compiler drops only their
    // products, which change nothing.
    [[gnu::always_inline]] static Math::Matrix3x3 UnturnedPose(const Math::Vector2D& position,
                                                               const Math::Vector2D& pivot, float zeroDegrees)
    {
        Math::Matrix3x3 toPivot;
        toPivot.m[2] = -pivot.x;
        toPivot.m[5] = -pivot.y;
        Math::Matrix3x3 place;
        place.m[2] = position.x + pivot.x; // position + pivot
        place.m[5] = position.y + pivot.y;
        Math::Matrix3x3 turn;
        turn.m[1] = -zeroDegrees;
        turn.m[3] = zeroDegrees;
        return Product(place, Product(turn, toPivot));
    }

    // Entry (r, c) of a x b as Matrix3x3::Multiply works it out: summed
    // from 0 in the order of k.
    [[gnu::always_inline]] static float ProductEntry(const float* a, const float* b, int r, int c)
    {
        float sum = 0.0f;
        sum += a[3 * r] * b[c];
        sum += a[3 * r + 1] * b[3 + c];
        sum += a[3 * r + 2] * b[6 + c];
        return sum;
    }

    // a x b, every entry as Matrix3x3::Multiply works it out. Written out
    // and inlined where the matrices are built (forced: left to itself the
    // compiler keeps one shared copy), so that the compiler drops the
    // products by exactly 1 and between constants (which change nothing)
    // while every other product and sum stays.
    [[gnu::always_inline]] static Math::Matrix3x3 Product(const Math::Matrix3x3& a, const Math::Matrix3x3& b)
    {
        Math::Matrix3x3 p;
        p.m[0] = ProductEntry(a.m, b.m, 0, 0);
        p.m[1] = ProductEntry(a.m, b.m, 0, 1);
        p.m[2] = ProductEntry(a.m, b.m, 0, 2);
        p.m[3] = ProductEntry(a.m, b.m, 1, 0);
        p.m[4] = ProductEntry(a.m, b.m, 1, 1);
        p.m[5] = ProductEntry(a.m, b.m, 1, 2);
        p.m[6] = ProductEntry(a.m, b.m, 2, 0);
        p.m[7] = ProductEntry(a.m, b.m, 2, 1);
        p.m[8] = ProductEntry(a.m, b.m, 2, 2);
        return p;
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
