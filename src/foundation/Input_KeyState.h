#pragma once

namespace Input {

/// The five state bytes of one key or mouse button, each 0 or 1. Replays and
/// the network carry them as five bytes in this order.
struct KeyState {
    unsigned char pressed = 0;   ///< held in this frame
    unsigned char triggered = 0; ///< went down in this frame
    unsigned char latch = 0;     ///< held in the previous update (edge memory)
    unsigned char down = 0;      ///< went down in this frame (same as triggered)
    unsigned char up = 0;        ///< released in this frame

    /// Advances the state by one update in which the key is held or not.
    void Update(bool held);

    /// Sets all five bytes to 0.
    void Clear();

    /// True when any of the five bytes is set.
    bool IsAnySet() const;

    /// Writes the five bytes in their wire order.
    void Write(unsigned char out[5]) const;

    /// Reads the five bytes in their wire order.
    void Read(const unsigned char in[5]);
};

} // namespace Input
