#pragma once
#include <cstdint>

namespace Input {

/// Stores a 32-bit int little-endian at out.
inline void WriteInt32(unsigned char* out, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<unsigned char>(bits >> (8 * i));
}

/// Loads a little-endian 32-bit int from in.
inline int32_t ReadInt32(const unsigned char* in)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(in[i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

} // namespace Input
