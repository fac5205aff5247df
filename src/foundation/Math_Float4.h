#pragma once
#include "Math_Vector3.h"

#include <cstdint>
#include <cstring>

namespace Math {

/// Four floats worked on at once, each lane by the very IEEE operation of
/// the scalar code, so that a lane's result is bit for bit the one the
/// scalar code gives (the build does not contract products and sums).
using Float4 = float __attribute__((vector_size(16)));

/// The results of comparing Float4 lanes: all bits set in a lane where the
/// comparison holds, none where it does not (an ordered comparison with a
/// value that is not a number does not hold).
using Int4 = int32_t __attribute__((vector_size(16)));

/// x in every lane.
inline Float4 SplatFloat4(float x) { return Float4{x, x, x, x}; }

/// Bit k set where lane k of the comparison results holds.
inline unsigned LaneBits(Int4 holds)
{
    // Each lane keeps its own bit; the lanes are then or-ed together.
    Int4 bits = holds & Int4{1, 2, 4, 8};
    bits |= __builtin_shufflevector(bits, bits, 2, 3, 0, 1);
    bits |= __builtin_shufflevector(bits, bits, 1, 0, 3, 2);
    return static_cast<unsigned>(bits[0]);
}

/// The four floats from p on.
inline Float4 LoadFloat4(const float* p)
{
    Float4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

/// The four floats to p on.
inline void StoreFloat4(float* p, Float4 v) { std::memcpy(p, &v, sizeof v); }

/// (x, y, z, 0) of the vector.
inline Float4 LoadFloat4(const Vector3& v) { return Float4{v.x, v.y, v.z, 0.0f}; }

/// The first three lanes as a vector.
inline Vector3 ToVector3(Float4 v) { return Vector3(v[0], v[1], v[2]); }

} // namespace Math
