#pragma once
#include <cstdint>

namespace Input {

/// One frame's mouse input as a replay records it, in screen pixels. It
/// travels with the frame's lists of button indices and button states.
struct MouseFrameInput {
    int32_t previousX = 0;
    int32_t previousY = 0;
    unsigned char moved = 0;
    int32_t x = 0;
    int32_t y = 0;
};

} // namespace Input
