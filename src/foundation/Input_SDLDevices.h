#pragma once
#include "Input_Devices.h"

namespace Input {

/// The mouse and keyboard read through SDL. SDL updates its key and button
/// state while the message pump drains its events.
class SDLDevices : public Devices {
public:
    void GetKeyboardState(unsigned char state[256]) override;
    bool IsKeyToggled(int virtualKey) override;
    bool IsButtonHeld(int virtualKey) override;
    void GetCursorPosition(int& x, int& y) override;
    void SetCursorPosition(int x, int y) override;
    bool GetClientArea(SDL_Window* window, int& left, int& top, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

private:
    int cursorCounter_ = 0;
};

} // namespace Input
