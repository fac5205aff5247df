/*
 * Power-of-two rounding on 32-bit sizes. Every function reads its value as unsigned bits, so a
 * negative input is handled through its bit pattern. Nearest builds on Previous and Next, which
 * both use HighestBit.
 */
#include "Renderer_PowerOfTwo.h"

#include <bit>

namespace Renderer {

namespace {

// Index of the highest set bit of v, or -1 for 0.
int HighestBit(int32_t v)
{
    const uint32_t bits = static_cast<uint32_t>(v);
    // For example, 12 has 28 leading zeros, so its highest bit index is 31 − 28 = 3.
    return bits == 0 ? -1 : 31 - std::countl_zero(bits);
}

int32_t PowerOfTwo(int exponent)
{
    // Exponent 31 produces bit 31 alone, and NearestPowerOfTwo reads that value back as unsigned.
    return static_cast<int32_t>(uint32_t{1} << exponent);
}

} // namespace

bool IsPowerOfTwo(int32_t v)
{
    // Bit 31 alone also counts, so the most negative int32_t is reported as a power of two.
    return std::popcount(static_cast<uint32_t>(v)) == 1;
}

int32_t NextPowerOfTwo(int32_t v)
{
    const int highest = HighestBit(v);
    if (highest < 0)
        return 1;
    // The result is strictly above v's highest bit. For example, 5 gives 8 and 8 gives 16, and the
    // result stops at 2^31.
    return PowerOfTwo(highest >= 30 ? 31 : highest + 1);
}

int32_t PreviousPowerOfTwo(int32_t v)
{
    const int highest = HighestBit(v);
    if (highest <= 0)
        return 1;
    // For example, 12 gives 8, while 8 gives 4 because a power of two steps down.
    return IsPowerOfTwo(v) ? PowerOfTwo(highest - 1) : PowerOfTwo(highest);
}

int32_t NearestPowerOfTwo(int32_t v)
{
    if (IsPowerOfTwo(v))
        return v;
    // Distances in 64 bits: the next power may be 2^31.
    const int64_t lower = static_cast<uint32_t>(PreviousPowerOfTwo(v));
    const int64_t upper = static_cast<uint32_t>(NextPowerOfTwo(v));
    const int64_t value = v;
    return value - lower < upper - value ? static_cast<int32_t>(lower) : static_cast<int32_t>(upper);
}

} // namespace Renderer
