#pragma once
#include "Input_Devices.h"

#include <SDL.h>

#include <array>

namespace Input {

/// The mouse and keyboard read through SDL. Held keys and buttons are polled
/// once an update; the message pump also hands over SDL's keyboard and mouse
/// events (TakeEvent), so that:
/// - a key or button pressed since the last poll reads as held at that poll
///   even when it was released again before it (then as released at the
///   next), so a tap shorter than a frame is never lost;
/// - such a press of a mouse button keeps the place of its own event
///   (GetPressPosition), so that a click lands where it was made however
///   far the pointer went before the poll;
/// - the cursor is where the last mouse event in a window put it (that
///   window's own mouse state), not SDL's desktop-wide position, which some
///   systems only refresh on raw device input.
class SDLDevices : public Devices {
public:
    /// Buttons the mouse polls: left, middle, right.
    static constexpr int PolledButtons = 3;

    void GetKeyboardState(unsigned char state[256]) override;
    bool IsKeyToggled(int virtualKey) override;
    bool IsButtonHeld(int virtualKey) override;
    bool GetPressPosition(int virtualKey, int& x, int& y) override;
    void GetCursorPosition(int& x, int& y) override;
    void SetCursorPosition(int x, int y) override;
    bool GetClientArea(SDL_Window* window, int& left, int& top, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

    /// Notes a keyboard or mouse event (others are ignored): presses are
    /// latched until the next poll that reads them; mouse events and a
    /// pointer leaving its window move the cursor.
    void TakeEvent(const SDL_Event& event);

private:
    /// Where a press was made: its window and client pixels.
    struct Place {
        Uint32 windowId = 0;
        int x = 0;
        int y = 0;
    };

    void LatchButton(const SDL_MouseButtonEvent& event);
    void NotePointer(Uint32 windowId, int x, int y);

    /// Keys and buttons pressed since the keyboard's last poll, by
    /// virtual-key code (GetKeyboardState).
    std::array<bool, 256> keyboardPresses_{};
    /// Left, middle and right presses since the mouse last asked for each
    /// (IsButtonHeld).
    std::array<bool, PolledButtons> mousePresses_{};
    /// The place of the first of those presses of each button.
    std::array<Place, PolledButtons> pressPlaces_{};
    /// Where the last mouse event put the cursor, in its window's client
    /// pixels; unknown before any and after the pointer left that window.
    bool pointerKnown_ = false;
    Uint32 pointerWindow_ = 0;
    int pointerX_ = 0;
    int pointerY_ = 0;
    int cursorCounter_ = 0;
};

/// The SDL devices the engine installs by default; the message pump hands
/// them its keyboard and mouse events even while others are installed.
SDLDevices& GetSDLDevices();

} // namespace Input
