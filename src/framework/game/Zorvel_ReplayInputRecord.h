#pragma once
#include "Input_KeyState.h"

#include <vector>

namespace Zorvel {

/// The input of one device that changed in one recorded frame: the codes
/// (virtual-key codes for the keyboard, button indices 0 to 2 for the mouse)
/// and their five-byte states, in the same order.
struct ReplayInputRecord {
    std::vector<unsigned char> codes;
    std::vector<Input::KeyState> states;
};

} // namespace Zorvel
