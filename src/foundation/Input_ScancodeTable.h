#pragma once
#include <SDL_scancode.h>

namespace Input {

/// The Windows virtual-key code of an SDL scancode, as a United States
/// keyboard layout names the key at that position; 0 for a scancode that
/// has no virtual key. The left and right modifier keys give their sided
/// codes (VK_LSHIFT, VK_RCONTROL, ...); the unsided VK_SHIFT, VK_CONTROL and
/// VK_MENU are derived from them by the device layer.
unsigned char VirtualKeyFromScancode(SDL_Scancode scancode);

} // namespace Input
