/*
 * Reads keyboard and mouse through SDL, merging the polled device state with presses latched from
 * events. TakeEvent, fed by the message pump, latches key and button downs and notes which window
 * the pointer is in and where. GetKeyboardState and IsButtonHeld fold those latches into their
 * answer and then clear them, so each latched press is seen by one poll. Positions are kept in
 * client pixels and turned into desktop pixels by adding the window's position. Most reads give
 * zeros or false while SDL's video subsystem is not started.
 */
#include "Input_SDLDevices.h"

#include "Input_KeyCodeTable.h"
#include "Input_ScancodeTable.h"

#include <cstring>

namespace Input {

namespace {

// The high bit of a state byte marks a held key, the low bit a toggled lock key.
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
    // SDL's keyboard array is indexed by scancode; keys whose scancode maps to 0 are dropped.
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

// The virtual key of an SDL mouse button (SDL_BUTTON_LEFT...); 0 for none.
int ButtonVirtualKey(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return VirtualKey::LButton;
    case SDL_BUTTON_MIDDLE: return VirtualKey::MButton;
    case SDL_BUTTON_RIGHT: return VirtualKey::RButton;
    case SDL_BUTTON_X1: return VirtualKey::XButton1;
    case SDL_BUTTON_X2: return VirtualKey::XButton2;
    default: return 0;
    }
}

// The slot of a polled button's virtual key (left, middle, right); -1 for
// the others.
int PolledSlot(int virtualKey)
{
    switch (virtualKey) {
    case VirtualKey::LButton: return 0;
    case VirtualKey::MButton: return 1;
    case VirtualKey::RButton: return 2;
    default: return -1;
    }
}

// The buttons held as the window's mouse state tells, which SDL keeps with
// the button events.
void AddMouseButtons(unsigned char state[256])
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    for (Uint8 button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_X2; ++button) {
        if (buttons & SDL_BUTTON(button))
            state[ButtonVirtualKey(button)] |= Held;
    }
}

} // namespace

void SDLDevices::GetKeyboardState(unsigned char state[256])
{
    // Starting from zero keeps stale bytes in the caller's buffer from reading as held; without
    // video every byte stays 0.
    std::memset(state, 0, 256);
    if (!VideoStarted())
        return;
    AddKeys(state);
    AddMouseButtons(state);
    // Latches are ORed in and then cleared, so a key tapped and released between two polls reads
    // held at the first and released at the second.
    for (int code = 0; code < 256; ++code) {
        if (keyboardPresses_[code])
            state[code] |= Held;
    }
    keyboardPresses_.fill(false);
    // This runs after the latches are merged, so a short tap of a sided modifier also marks the
    // unsided code: a latched LShift sets Shift.
    AddUnsidedModifiers(state);
    if (IsKeyToggled(VirtualKey::Capital))
        state[VirtualKey::Capital] |= Toggled;
    if (IsKeyToggled(VirtualKey::NumLock))
        state[VirtualKey::NumLock] |= Toggled;
}

bool SDLDevices::IsKeyToggled(int virtualKey)
{
    if (!VideoStarted())
        return false;
    // Lock state comes from SDL's modifier flags, not from the key being held; every other key
    // reads as not toggled.
    const SDL_Keymod mods = SDL_GetModState();
    if (virtualKey == VirtualKey::Capital)
        return (mods & KMOD_CAPS) != 0;
    if (virtualKey == VirtualKey::NumLock)
        return (mods & KMOD_NUM) != 0;
    return false;
}

bool SDLDevices::IsButtonHeld(int virtualKey)
{
    const int slot = PolledSlot(virtualKey);
    if (!VideoStarted() || slot < 0)
        return false;
    // Reading consumes this slot's latch and its press place, so GetPressPosition must be asked
    // before this call for the same press. The result is true if a press was latched since the
    // last call or the button is down now.
    const bool pressed = mousePresses_[static_cast<size_t>(slot)];
    mousePresses_[static_cast<size_t>(slot)] = false;
    pressPlaces_[static_cast<size_t>(slot)] = Place{};
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    static constexpr Uint32 Masks[PolledButtons] = {SDL_BUTTON_LMASK, SDL_BUTTON_MMASK, SDL_BUTTON_RMASK};
    return pressed || (buttons & Masks[slot]) != 0;
}

bool SDLDevices::GetPressPosition(int virtualKey, int& x, int& y)
{
    const int slot = PolledSlot(virtualKey);
    if (!VideoStarted() || slot < 0)
        return false;
    // A cleared place has window id 0 and gives false, as does a press whose window is gone. A
    // window at (100, 40) with a press at client (10, 5) gives (110, 45).
    const Place& place = pressPlaces_[static_cast<size_t>(slot)];
    SDL_Window* window = place.windowId != 0 ? SDL_GetWindowFromID(place.windowId) : nullptr;
    if (window == nullptr)
        return false;
    int left = 0, top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    x = left + place.x;
    y = top + place.y;
    return true;
}

// The window the last mouse event came from gives the position; without
// one, the window under the pointer; without that, the desktop's.
void SDLDevices::GetCursorPosition(int& x, int& y)
{
    x = 0;
    y = 0;
    if (!VideoStarted())
        return;
    int left = 0, top = 0;
    if (SDL_Window* window = pointerKnown_ ? SDL_GetWindowFromID(pointerWindow_) : nullptr) {
        SDL_GetWindowPosition(window, &left, &top);
        x = left + pointerX_;
        y = top + pointerY_;
    } else if (SDL_Window* focus = SDL_GetMouseFocus()) {
        SDL_GetMouseState(&x, &y);
        SDL_GetWindowPosition(focus, &left, &top);
        x += left;
        y += top;
    } else {
        SDL_GetGlobalMouseState(&x, &y);
    }
}

// The cursor is where it was put at once, before the motion the move makes
// comes back as an event.
void SDLDevices::SetCursorPosition(int x, int y)
{
    if (!VideoStarted())
        return;
    // The target is stored in the known or focused window's client pixels before the warp, so the
    // next GetCursorPosition returns it at once. A window at (100, 50) with a target of (300, 200)
    // stores (200, 150).
    SDL_Window* window = pointerKnown_ ? SDL_GetWindowFromID(pointerWindow_) : nullptr;
    if (window == nullptr)
        window = SDL_GetMouseFocus();
    if (window != nullptr) {
        int left = 0, top = 0;
        SDL_GetWindowPosition(window, &left, &top);
        NotePointer(SDL_GetWindowID(window), x - left, y - top);
    }
    SDL_WarpMouseGlobal(x, y);
}

void SDLDevices::TakeEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        if (const unsigned char virtualKey = VirtualKeyFromScancode(event.key.keysym.scancode))
            keyboardPresses_[virtualKey] = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
        LatchButton(event.button);
        NotePointer(event.button.windowID, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        NotePointer(event.button.windowID, event.button.x, event.button.y);
        break;
    case SDL_MOUSEMOTION:
        NotePointer(event.motion.windowID, event.motion.x, event.motion.y);
        break;
    case SDL_WINDOWEVENT:
        // Only leaving the window the pointer was last noted in forgets it; GetCursorPosition then
        // falls back to the focus window or the desktop.
        if (event.window.event == SDL_WINDOWEVENT_LEAVE && event.window.windowID == pointerWindow_)
            pointerKnown_ = false;
        break;
    default:
        break;
    }
}

// The first press since the mouse last asked keeps its place: it is the one
// the poll reads as the button going down.
void SDLDevices::LatchButton(const SDL_MouseButtonEvent& event)
{
    const int virtualKey = ButtonVirtualKey(event.button);
    if (virtualKey == 0)
        return;
    // Every mapped button, the extra ones too, is latched for the keyboard poll; only left, middle
    // and right also get a mouse latch.
    keyboardPresses_[static_cast<size_t>(virtualKey)] = true;
    const int slot = PolledSlot(virtualKey);
    if (slot < 0)
        return;
    const size_t index = static_cast<size_t>(slot);
    // A later press before the latch is consumed keeps the first press's place.
    if (!mousePresses_[index])
        pressPlaces_[index] = Place{event.windowID, event.x, event.y};
    mousePresses_[index] = true;
}

// Events of no window (touch and the like before a window has the focus)
// leave the cursor where it was.
void SDLDevices::NotePointer(Uint32 windowId, int x, int y)
{
    if (windowId == 0)
        return;
    pointerKnown_ = true;
    pointerWindow_ = windowId;
    pointerX_ = x;
    pointerY_ = y;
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
    // Calls nest: the cursor shows while the counter is at least 0, and it starts at 0. Two hides
    // and one show leave -1, so it stays hidden. The counter moves even without video.
    cursorCounter_ += show ? 1 : -1;
    if (VideoStarted())
        SDL_ShowCursor(cursorCounter_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return cursorCounter_;
}

bool SDLDevices::IsCursorShowing()
{
    // Without video the counter answers; with video, SDL's own cursor state does.
    if (!VideoStarted())
        return cursorCounter_ >= 0;
    return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace Input
