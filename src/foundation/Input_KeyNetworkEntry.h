#pragma once
#include "Input_KeyState.h"

#include <cstdint>

namespace Input {

/// The wire form of one key of a keyboard's network state: 12 bytes,
/// little-endian. Bytes 0-4 the five state bytes, 5-7 reserved (0), 8-11 the
/// virtual-key code as a 32-bit int. A keyboard's state is a sequence of such
/// entries without a header.
struct KeyNetworkEntry {
    /// Size of the wire form in bytes.
    static constexpr unsigned Size = 12;

    KeyState state;
    int32_t virtualKey = 0;

    /// Writes the 12-byte wire form.
    void Write(unsigned char out[Size]) const;

    /// Reads the 12-byte wire form (reserved bytes are not looked at).
    void Read(const unsigned char in[Size]);
};

} // namespace Input
