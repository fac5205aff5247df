#include "Input_SDLDevices.h"

#include "Input_KeyCodeTable.h"
#include "Input_ScancodeTable.h"

#include <SDL.h>
#include <cstring>

namespace Input {

namespace {

constexpr unsigned char Held = 0x80;
constexpr unsigned char Toggled = 0x01;

bool VideoStarted()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void AddKeys(unsigned char state[256])
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!keys[scancode])
            continue;
        const unsigned char virtualKey = VirtualKeyFromScancode(static_cast<SDL_Scancode>(scancode));
        if (virtualKey != 0)
            state[virtualKey] |= Held;
    }
}

// The unsided modifier codes are held while either side is.
void AddUnsidedModifiers(unsigned char state[256])
{
    struct Pair { int unsided, left, right; };
    const Pair pairs[] = {
        {VirtualKey::Shift, VirtualKey::LShift, VirtualKey::RShift},
        {VirtualKey::Control, VirtualKey::LControl, VirtualKey::RControl},
        {VirtualKey::Menu, VirtualKey::LMenu, VirtualKey::RMenu},
    };
    for (const Pair& p : pairs) {
        if ((state[p.left] | state[p.right]) & Held)
            state[p.unsided] |= Held;
    }
}

void AddMouseButtons(unsigned char state[256])
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    if (buttons & SDL_BUTTON_LMASK) state[VirtualKey::LButton] |= Held;
    if (buttons & SDL_BUTTON_RMASK) state[VirtualKey::RButton] |= Held;
    if (buttons & SDL_BUTTON_MMASK) state[VirtualKey::MButton] |= Held;
    if (buttons & SDL_BUTTON_X1MASK) state[VirtualKey::XButton1] |= Held;
    if (buttons & SDL_BUTTON_X2MASK) state[VirtualKey::XButton2] |= Held;
}

} // namespace

void SDLDevices::GetKeyboardState(unsigned char state[256])
{
    std::memset(state, 0, 256);
    if (!VideoStarted())
        return;
    AddKeys(state);
    AddUnsidedModifiers(state);
    AddMouseButtons(state);
    if (IsKeyToggled(VirtualKey::Capital))
        state[VirtualKey::Capital] |= Toggled;
    if (IsKeyToggled(VirtualKey::NumLock))
        state[VirtualKey::NumLock] |= Toggled;
}

bool SDLDevices::IsKeyToggled(int virtualKey)
{
    if (!VideoStarted())
        return false;
    const SDL_Keymod mods = SDL_GetModState();
    if (virtualKey == VirtualKey::Capital)
        return (mods & KMOD_CAPS) != 0;
    if (virtualKey == VirtualKey::NumLock)
        return (mods & KMOD_NUM) != 0;
    return false;
}

bool SDLDevices::IsButtonHeld(int virtualKey)
{
    if (!VideoStarted())
        return false;
    const Uint32 buttons = SDL_GetGlobalMouseState(nullptr, nullptr);
    switch (virtualKey) {
    case VirtualKey::LButton: return (buttons & SDL_BUTTON_LMASK) != 0;
    case VirtualKey::MButton: return (buttons & SDL_BUTTON_MMASK) != 0;
    case VirtualKey::RButton: return (buttons & SDL_BUTTON_RMASK) != 0;
    default: return false;
    }
}

void SDLDevices::GetCursorPosition(int& x, int& y)
{
    x = 0;
    y = 0;
    if (VideoStarted())
        SDL_GetGlobalMouseState(&x, &y);
}

void SDLDevices::SetCursorPosition(int x, int y)
{
    if (VideoStarted())
        SDL_WarpMouseGlobal(x, y);
}

bool SDLDevices::GetClientArea(SDL_Window* window, int& left, int& top, int& width, int& height)
{
    if (!window || !VideoStarted())
        return false;
    SDL_GetWindowPosition(window, &left, &top);
    SDL_GetWindowSize(window, &width, &height);
    return true;
}

int SDLDevices::ShowCursor(bool show)
{
    cursorCounter_ += show ? 1 : -1;
    if (VideoStarted())
        SDL_ShowCursor(cursorCounter_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCounter_;
}

bool SDLDevices::IsCursorShowing()
{
    if (!VideoStarted())
        return cursorCounter_ >= 0;
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace Input
