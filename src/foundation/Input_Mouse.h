#pragma once
#include "Core_Object.h"
#include "Input_KeyState.h"
#include "Input_MouseFrameInput.h"
#include "Math_Point2D.h"

#include <vector>

struct SDL_Window;

namespace Input {

/// The engine's mouse: three buttons (0 left, 1 middle, 2 right), each with
/// its five state bytes, and the cursor position. The application's mouse is
/// polled once per frame; a network mouse shows what a remote player's
/// program sent and never reads the local devices.
class Mouse : public Core::Object {
public:
    /// Polls the cursor and the buttons (not on a network mouse). In the
    /// poll that reads a button going down, the position is where that
    /// press was made, when the devices know it; otherwise, and in the
    /// polls after it, where the cursor is.
    virtual void Update() = 0;

    /// Moves the cursor to a client position, origin at the bottom-left.
    virtual void SetPosition(int x, int y) = 0;

    /// The client position of the next form as a point of two floats.
    virtual Math::Point2D GetPosition() const = 0;

    /// The cursor's client position: x from the left edge, y from the bottom
    /// edge, each clamped to the client area; (0, 0) without a window.
    virtual void GetPosition(int& x, int& y) const = 0;

    /// The x of GetPosition.
    virtual int GetPositionX() const = 0;

    /// The y of GetPosition.
    virtual int GetPositionY() const = 0;

    /// Whether the cursor lies in the client area.
    virtual bool IsInWindow() const = 0;

    /// Whether the cursor moved in the last update.
    virtual bool IsMoved() const = 0;

    /// Whether button 0, 1 or 2 is held; false for any other index.
    virtual bool IsPressed(int button) const = 0;

    /// Whether the button went down in this frame.
    virtual bool IsTriggered(int button) const = 0;

    /// Whether the button went down in this frame (same as IsTriggered).
    virtual bool IsDown(int button) const = 0;

    /// Whether the button was released in this frame.
    virtual bool IsUp(int button) const = 0;

    /// Shows or hides the system cursor (local mouse only).
    virtual void ShowCursor(bool show) = 0;

    /// Whether the cursor is showing.
    virtual bool IsCursorVisible() const = 0;

    /// Gives the mouse the window whose client area it reports in.
    virtual void SetWindow(SDL_Window* window) = 0;

    /// The window; none on a network mouse.
    virtual SDL_Window* GetWindow() const = 0;

    /// Clears the buttons and the moved flag, re-reads the cursor and waits
    /// until no button is held before reporting input again (local only).
    virtual void Reset() = 0;

    /// Takes a 28-byte network record (network mouse only; any other size is
    /// ignored).
    virtual void SetNetworkState(const void* data, unsigned size) = 0;

    /// Hands out the mouse's 28-byte network record (local mouse only; a
    /// network mouse hands out null and 0). The data stays valid until the
    /// next call on this mouse.
    virtual void GetNetworkState(const void*& data, unsigned& size) = 0;

    /// This frame's input for a replay: fills the record; returns the moved
    /// flag when no button was active (the lists are left alone), else copies
    /// the active buttons' indices and states into the lists and returns true.
    virtual bool GetFrameInput(MouseFrameInput& record, std::vector<unsigned char>& indices,
                               std::vector<KeyState>& states) = 0;

    /// Applies one recorded frame: the position, the moved flag from it, and
    /// the listed button states (every other button cleared).
    virtual void SetFrameInput(const MouseFrameInput& record, const std::vector<unsigned char>& indices,
                               const std::vector<KeyState>& states) = 0;

    /// The game's mouse taken by replay recording: the same as GetFrameInput.
    bool GetChangedState(MouseFrameInput& record, std::vector<unsigned char>& indices, std::vector<KeyState>& states)
    {
        return GetFrameInput(record, indices, states);
    }

    /// The same as SetFrameInput, under the name replay playback uses.
    void SetState(const MouseFrameInput& record, const std::vector<unsigned char>& indices,
                  const std::vector<KeyState>& states)
    {
        SetFrameInput(record, indices, states);
    }

    /// The application's mouse (null before CreateMouse).
    static Mouse* GetInstance();

    /// Makes a mouse the application's mouse (CreateMouse does this).
    static void SetInstance(Mouse* mouse);
};

} // namespace Input
