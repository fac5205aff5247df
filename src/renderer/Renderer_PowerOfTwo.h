#pragma once
#include <cstdint>

// Power-of-two helpers on signed 32-bit sizes, used to fit images to the
// texture sizes a driver accepts.
namespace Renderer {

/// True when exactly one of the 32 bits of v is set.
bool IsPowerOfTwo(int32_t v);

/// 1 for 0; otherwise the power of two just above v's highest set bit
/// (2^31 when bit 30 or bit 31 is set).
int32_t NextPowerOfTwo(int32_t v);

/// 1 for 0 and 1; v's highest set bit when v has other bits set too; half
/// of v when v is itself a power of two.
int32_t PreviousPowerOfTwo(int32_t v);

/// v when it is a power of two; otherwise the closer of the previous and
/// next powers of two, the larger one on a tie (384 gives 512, 0 gives 1).
int32_t NearestPowerOfTwo(int32_t v);

} // namespace Renderer
