#pragma once

struct SDL_Window;

namespace Input {

/// The engine's view of the platform's mouse and keyboard: what the local
/// mouse and keyboard read each update and the cursor calls they make. The
/// SDL implementation is installed by default; tests install their own to
/// feed key and button states frame by frame without a display.
/// Positions are screen pixels from the top-left of the desktop.
class Devices {
public:
    virtual ~Devices() = default;

    /// Fills 256 entries, one per Windows virtual-key code: bit 0x80 when the
    /// key or mouse button is held, bit 0x01 when a toggle key is on.
    virtual void GetKeyboardState(unsigned char state[256]) = 0;

    /// Whether the toggle of a lock key (VK_CAPITAL, VK_NUMLOCK) is on.
    virtual bool IsKeyToggled(int virtualKey) = 0;

    /// Whether a mouse button (VK_LBUTTON, VK_MBUTTON, VK_RBUTTON) is held,
    /// or was pressed since the last time this was asked for it.
    virtual bool IsButtonHeld(int virtualKey) = 0;

    /// The screen position of the first press of a mouse button since the
    /// last IsButtonHeld of that button (which forgets it); false when there
    /// was none or its place is not known. Devices that do not keep presses
    /// have none.
    virtual bool GetPressPosition(int /*virtualKey*/, int& /*x*/, int& /*y*/) { return false; }

    /// The cursor's screen position.
    virtual void GetCursorPosition(int& x, int& y) = 0;

    /// Moves the cursor to a screen position.
    virtual void SetCursorPosition(int x, int y) = 0;

    /// The client area of a window in screen pixels; false when the window
    /// cannot be asked.
    virtual bool GetClientArea(SDL_Window* window, int& left, int& top, int& width, int& height) = 0;

    /// Shows (true) or hides (false) the cursor once and returns the display
    /// counter afterwards: the cursor shows while the counter is 0 or more.
    virtual int ShowCursor(bool show) = 0;

    /// Whether the cursor is showing.
    virtual bool IsCursorShowing() = 0;
};

/// The devices in use (the SDL ones unless replaced).
Devices& GetDevices();

/// Replaces the devices in use (null restores the SDL ones) and returns the
/// previous ones. The caller keeps ownership.
Devices* SetDevices(Devices* devices);

} // namespace Input
