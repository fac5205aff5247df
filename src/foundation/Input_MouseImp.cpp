/*
 * Implements the engine mouse over the devices layer for a local mouse, and over a received
 * 28-byte record for a network mouse. A local Update reads the cursor in screen pixels and steps
 * the three buttons. It also fills the frame lists for replay and sets the moved flag against the
 * previous position. Reset starts a wait that holds updates back while the cursor moves or a
 * button is held. Positions stay in screen pixels and become bottom-left client coordinates only
 * when asked for, through the window's client area. GetNetworkState and GetFrameInput report the
 * state the last Update left.
 */
#include "Input_MouseImp.h"

#include "Core_ScriptHandle.h"
#include "Input_Devices.h"
#include "Input_KeyCodeTable.h"

#include <climits>
#include <cstdint>

namespace Input {

const char* const MouseImp::ScriptClassName = "MouseImp";

namespace {

// Button index 0, 1 and 2 maps to the virtual key passed to the devices for that button.
constexpr int ButtonKeys[3] = {VirtualKey::LButton, VirtualKey::MButton, VirtualKey::RButton};

// The wait check's cursor memory, shared by every mouse of the process.
struct RememberedCursor {
    bool set = false;
    int x = 0;
    int y = 0;
};

// It is filled on the first wait check and never cleared, so a later wait compares against the
// position seen at the last check, however old.
RememberedCursor remembered;

// Positions are worked out in 64 bits: a replayed or moved position may lie
// anywhere in the int range, and the window's offset must not overflow it.
int Clamp(int64_t value, int64_t low, int64_t high)
{
    // For example, Clamp(5000000000, INT_MIN, INT_MAX) gives INT_MAX instead of a wrapped value.
    return static_cast<int>(value < low ? low : (value > high ? high : value));
}

} // namespace

// Previous and current start equal, so the first Update reports moved only if the cursor moved
// after construction.
MouseImp::MouseImp(int networked) : networked_(networked)
{
    GetDevices().GetCursorPosition(currentX_, currentY_);
    previousX_ = currentX_;
    previousY_ = currentY_;
}

// Unlike the int constructor, this one reads no cursor position and sets no member.
MouseImp::MouseImp(lua_State*)
{
}

int MouseImp::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

void MouseImp::Update()
{
    if (networked_)
        return;
    // While waiting, the frame lists and the moved flag keep their last values.
    if (wait_) {
        if (IsInputPending())
            return;
        wait_ = 0;
    }
    frameIndices_.clear();
    frameStates_.clear();
    // The cursor is read before PollButtons so that a press position can replace it; moved is
    // worked out after, so a press made elsewhere counts as a move.
    GetDevices().GetCursorPosition(currentX_, currentY_);
    PollButtons();
    // Previous (100, 200) and current (100, 201) give moved 1; the same point gives 0.
    moved_ = (currentX_ != previousX_ || currentY_ != previousY_) ? 1 : 0;
    previousX_ = currentX_;
    previousY_ = currentY_;
}

// Buttons held or released in this update go into the frame lists; once one
// has gone in, every later button goes in too. In the update where a button
// goes down, the mouse is where its press was made when the devices know
// that place (the first such button's): a click is read where it was made,
// not where the pointer went before this poll.
void MouseImp::PollButtons()
{
    Devices& devices = GetDevices();
    bool appending = false;
    bool placedByPress = false;
    for (int i = 0; i < 3; ++i) {
        int pressX = 0, pressY = 0;
        const bool pressPlaced = devices.GetPressPosition(ButtonKeys[i], pressX, pressY);
        const bool held = devices.IsButtonHeld(ButtonKeys[i]);
        buttons_[i].Update(held);
        // Only the first button with both a known press position and a fresh trigger moves the
        // cursor.
        if (pressPlaced && buttons_[i].triggered && !placedByPress) {
            placedByPress = true;
            currentX_ = pressX;
            currentY_ = pressY;
        }
        // With left idle, middle held and right idle, the lists get indices 1 and 2.
        appending = appending || held || buttons_[i].up;
        if (appending) {
            frameIndices_.push_back(static_cast<unsigned char>(i));
            frameStates_.push_back(buttons_[i]);
        }
    }
}

// Input counts as pending while the cursor has moved since the last check or
// any button is held.
bool MouseImp::IsInputPending() const
{
    // The first check records the current position, so it cannot count as movement.
    if (!remembered.set) {
        remembered = {true, currentX_, currentY_};
    }
    if (currentX_ != remembered.x || currentY_ != remembered.y) {
        remembered.x = currentX_;
        remembered.y = currentY_;
        return true;
    }
    Devices& devices = GetDevices();
    for (int key : ButtonKeys) {
        if (devices.IsButtonHeld(key))
            return true;
    }
    return false;
}

// The stored cursor position relative to the client area, with its size.
bool MouseImp::ToClient(int64_t& x, int64_t& y, int& width, int& height) const
{
    int left = 0, top = 0;
    if (!window_ || !GetDevices().GetClientArea(window_, left, top, width, height))
        return false;
    // With currentX 500 and a client left of 300, x is 200. A negative or oversized result means
    // the cursor lies outside the client area.
    x = int64_t{currentX_} - left;
    y = int64_t{currentY_} - top;
    return true;
}

void MouseImp::SetPosition(int x, int y)
{
    int left = 0, top = 0, width = 0, height = 0;
    if (networked_ || !window_ || !GetDevices().GetClientArea(window_, left, top, width, height))
        return;
    currentX_ = Clamp(int64_t{left} + x, INT_MIN, INT_MAX);
    // Client y counts from the bottom: with height 600, y 0 goes to top + 599, the bottom row.
    // Without a window or client area, or on a network mouse, nothing changes.
    currentY_ = Clamp(int64_t{top} + (int64_t{height} - y - 1), INT_MIN, INT_MAX);
    GetDevices().SetCursorPosition(currentX_, currentY_);
}

Math::Point2D MouseImp::GetPosition() const
{
    int x = 0, y = 0;
    GetPosition(x, y);
    return Math::Point2D(static_cast<float>(x), static_cast<float>(y));
}

void MouseImp::GetPosition(int& x, int& y) const
{
    if (networked_) {
        x = networkRecord_.x;
        y = networkRecord_.y;
        return;
    }
    int64_t clientX = 0, clientY = 0;
    int width = 0, height = 0;
    if (!ToClient(clientX, clientY, width, height)) {
        x = y = 0;
        return;
    }
    // With width 800 and height 600, clientX 900 gives x 799, clientY 599 gives y 0, and clientY
    // -10 (above the area) gives 609, clamped to 599.
    x = Clamp(clientX, 0, width - 1);
    y = Clamp(height - 1 - clientY, 0, height - 1);
}

int MouseImp::GetPositionX() const
{
    int x = 0, y = 0;
    GetPosition(x, y);
    return x;
}

int MouseImp::GetPositionY() const
{
    int x = 0, y = 0;
    GetPosition(x, y);
    return y;
}

bool MouseImp::IsInWindow() const
{
    if (networked_)
        return networkRecord_.inWindow != 0;
    int64_t x = 0, y = 0;
    int width = 0, height = 0;
    if (!ToClient(x, y, width, height))
        return false;
    // The unclamped client position is tested, so a cursor on the clamped edge outside the area
    // still reads as outside.
    return x >= 0 && y >= 0 && x < width && y < height;
}

bool MouseImp::IsMoved() const
{
    return moved_ != 0;
}

const KeyState* MouseImp::Button(int button) const
{
    // An index outside 0..2 gives null, so every button query answers false for it.
    return (button >= 0 && button < 3) ? &buttons_[button] : nullptr;
}

bool MouseImp::IsPressed(int button) const
{
    const KeyState* state = Button(button);
    return state && state->pressed;
}

bool MouseImp::IsTriggered(int button) const
{
    const KeyState* state = Button(button);
    return state && state->triggered;
}

bool MouseImp::IsDown(int button) const
{
    const KeyState* state = Button(button);
    return state && state->down;
}

bool MouseImp::IsUp(int button) const
{
    const KeyState* state = Button(button);
    return state && state->up;
}

// The system keeps a display counter: the cursor shows while it is 0 or more.
void MouseImp::ShowCursor(bool show)
{
    if (networked_)
        return;
    Devices& devices = GetDevices();
    if (show) {
        // Each loop calls the devices until the returned counter lands on the requested side: 0 or
        // more to show, below 0 to hide.
        while (devices.ShowCursor(true) < 0) {
        }
    } else {
        while (devices.ShowCursor(false) >= 0) {
        }
    }
}

bool MouseImp::IsCursorVisible() const
{
    if (networked_)
        return networkRecord_.cursorVisible != 0;
    return GetDevices().IsCursorShowing();
}

void MouseImp::SetWindow(SDL_Window* window)
{
    if (!networked_)
        window_ = window;
}

SDL_Window* MouseImp::GetWindow() const
{
    return networked_ ? nullptr : window_;
}

void MouseImp::Reset()
{
    if (networked_)
        return;
    moved_ = 0;
    // Re-reading the cursor into both current and previous keeps the first update after the wait
    // from reporting a move.
    GetDevices().GetCursorPosition(currentX_, currentY_);
    previousX_ = currentX_;
    previousY_ = currentY_;
    for (KeyState& button : buttons_)
        button.Clear();
    wait_ = 1;
}

void MouseImp::SetNetworkState(const void* data, unsigned size)
{
    // Only a record of exactly the record size is read. Position, window and cursor flags are then
    // served from the record by the getters.
    if (!networked_ || !data || size != MouseNetworkRecord::Size)
        return;
    networkRecord_.Read(static_cast<const unsigned char*>(data));
    moved_ = networkRecord_.moved;
    for (int i = 0; i < 3; ++i)
        buttons_[i] = networkRecord_.buttons[i];
}

void MouseImp::GetNetworkState(const void*& data, unsigned& size)
{
    data = nullptr;
    size = 0;
    if (networked_)
        return;
    for (int i = 0; i < 3; ++i)
        networkRecord_.buttons[i] = buttons_[i];
    networkRecord_.cursorVisible = IsCursorVisible() ? 1 : 0;
    networkRecord_.inWindow = IsInWindow() ? 1 : 0;
    networkRecord_.moved = IsMoved() ? 1 : 0;
    // The record carries the clamped bottom-left client position, so a remote network mouse
    // reports the same coordinates from GetPosition.
    GetPosition(networkRecord_.x, networkRecord_.y);
    networkRecord_.Write(wireRecord_);
    // The wire bytes live in this mouse's own buffer, unlike the keyboard's table shared by the
    // process.
    data = wireRecord_;
    size = MouseNetworkRecord::Size;
}

bool MouseImp::GetFrameInput(MouseFrameInput& record, std::vector<unsigned char>& indices,
                             std::vector<KeyState>& states)
{
    // The record is always filled, in screen pixels rather than client coordinates, even when the
    // function returns false.
    record.previousX = previousX_;
    record.previousY = previousY_;
    record.moved = moved_;
    record.x = currentX_;
    record.y = currentY_;
    if (frameIndices_.empty())
        return moved_ != 0;
    indices = frameIndices_;
    states = frameStates_;
    return true;
}

void MouseImp::SetFrameInput(const MouseFrameInput& record, const std::vector<unsigned char>& indices,
                             const std::vector<KeyState>& states)
{
    currentX_ = record.x;
    currentY_ = record.y;
    // Moved is worked out against the previous position, not taken from record.moved.
    moved_ = (currentX_ != previousX_ || currentY_ != previousY_) ? 1 : 0;
    previousX_ = currentX_;
    previousY_ = currentY_;
    for (KeyState& button : buttons_)
        button.Clear();
    const size_t count = indices.size() < states.size() ? indices.size() : states.size();
    for (size_t i = 0; i < count; ++i) {
        // Indices of 3 or more are skipped, so a corrupt list cannot reach past the three buttons.
        if (indices[i] < 3)
            buttons_[indices[i]] = states[i];
    }
}

Core::ObjectPtr CreateMouse()
{
    // Only this creator installs the instance; CreateNetworkMouse leaves the application's mouse
    // as it is.
    Core::ObjectPtr mouse(CORE_NEW MouseImp(0));
    Mouse::SetInstance(mouse.GetAs<Mouse>());
    return mouse;
}

Core::ObjectPtr CreateNetworkMouse()
{
    return Core::ObjectPtr(CORE_NEW MouseImp(1));
}

} // namespace Input
