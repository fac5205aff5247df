/*
 * Answers the Input::Devices queries from state that tests set directly. One set of held virtual
 * keys feeds both the keyboard array and IsButtonHeld, and public fields give the lock keys, the
 * cursor and the show counter. Construction installs the object and destruction reinstalls the
 * previous devices, so instances must end in reverse order of creation.
 */
#include "FakeInputDevices.h"

#include <cstring>

FakeInputDevices::FakeInputDevices()
{
    previous_ = Input::SetDevices(this);
}

FakeInputDevices::~FakeInputDevices()
{
    Input::SetDevices(previous_);
}

void FakeInputDevices::Hold(int virtualKey, bool held)
{
    if (held)
        held_.insert(virtualKey);
    else
        held_.erase(virtualKey);
}

void FakeInputDevices::ReleaseAll()
{
    held_.clear();
}

void FakeInputDevices::MoveCursor(int x, int y)
{
    cursorX = x;
    cursorY = y;
}

void FakeInputDevices::SetClientArea(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

void FakeInputDevices::GetKeyboardState(unsigned char state[256])
{
    std::memset(state, 0, 256);
    for (int key : held_) {
        // Keys outside 0..255 stay in the set, so IsButtonHeld still sees them, but they never
        // reach the array.
        if (key >= 0 && key < 256)
            state[key] |= 0x80;
    }
    // Bit 0x80 marks held and 0x01 marks toggled, so caps lock held while on reads 0x81.
    if (capsLock)
        state[20] |= 0x01;
    if (numLock)
        state[144] |= 0x01;
}

bool FakeInputDevices::IsKeyToggled(int virtualKey)
{
    return (virtualKey == 20 && capsLock) || (virtualKey == 144 && numLock);
}

bool FakeInputDevices::IsButtonHeld(int virtualKey)
{
    return held_.count(virtualKey) != 0;
}

void FakeInputDevices::GetCursorPosition(int& x, int& y)
{
    x = cursorX;
    y = cursorY;
}

void FakeInputDevices::SetCursorPosition(int x, int y)
{
    MoveCursor(x, y);
}

bool FakeInputDevices::GetClientArea(SDL_Window* window, int& left, int& top, int& width, int& height)
{
    if (!window)
        return false;
    left = left_;
    top = top_;
    width = width_;
    height = height_;
    return true;
}

int FakeInputDevices::ShowCursor(bool show)
{
    ++showCursorCalls;
    // Starting at 0, one hide gives -1, and two hides need two shows before the cursor counts as
    // showing again.
    cursorCounter += show ? 1 : -1;
    return cursorCounter;
}

bool FakeInputDevices::IsCursorShowing()
{
    return cursorCounter >= 0;
}
