#pragma once
#include "Input_KeyState.h"

#include <cstdint>

namespace Input {

/// The wire form of a mouse's state, as a remote player's program sends it:
/// 28 bytes, little-endian, no header. Bytes 0-14 the left, middle and right
/// button states; 15 reserved; 16-19 x (client pixels from the left edge);
/// 20-23 y (client pixels from the bottom edge); 24 in window; 25 moved;
/// 26 cursor visible; 27 reserved. Reserved bytes are written as 0.
struct MouseNetworkRecord {
    /// Size of the wire form in bytes.
    static constexpr unsigned Size = 28;

    KeyState buttons[3];
    int32_t x = 0;
    int32_t y = 0;
    unsigned char inWindow = 0;
    unsigned char moved = 0;
    unsigned char cursorVisible = 0;

    /// Writes the 28-byte wire form.
    void Write(unsigned char out[Size]) const;

    /// Reads the 28-byte wire form (reserved bytes are not looked at).
    void Read(const unsigned char in[Size]);
};

} // namespace Input
