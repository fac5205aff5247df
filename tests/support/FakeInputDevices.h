#pragma once
#include "Input_Devices.h"

#include <set>

/// Mouse and keyboard devices that tests set frame by frame. Installing one
/// (it installs itself on construction) makes every local mouse and keyboard
/// read it instead of SDL; destruction restores the previous devices.
class FakeInputDevices : public Input::Devices {
public:
    FakeInputDevices();
    ~FakeInputDevices() override;

    /// Holds (true) or releases a virtual key; mouse buttons are virtual keys
    /// 1 (left), 2 (right), 4 (middle), 5 and 6.
    void Hold(int virtualKey, bool held = true);
    /// Releases every key and button.
    void ReleaseAll();
    /// Sets the cursor's screen position.
    void MoveCursor(int x, int y);
    /// Sets the window's client area in screen pixels.
    void SetClientArea(int left, int top, int width, int height);

    bool capsLock = false;
    bool numLock = false;
    int cursorCounter = 0;
    int showCursorCalls = 0;
    int cursorX = 0;
    int cursorY = 0;

    void GetKeyboardState(unsigned char state[256]) override;
    bool IsKeyToggled(int virtualKey) override;
    bool IsButtonHeld(int virtualKey) override;
    void GetCursorPosition(int& x, int& y) override;
    void SetCursorPosition(int x, int y) override;
    bool GetClientArea(SDL_Window* window, int& left, int& top, int& width, int& height) override;
    int ShowCursor(bool show) override;
    bool IsCursorShowing() override;

private:
    Input::Devices* previous_ = nullptr;
    std::set<int> held_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 1280;
    int height_ = 720;
};
