#pragma once
#include "Core_Object.h"
#include "Input_KeyState.h"

#include <vector>

namespace Input {

/// The engine's keyboard: five state bytes per Windows virtual-key code,
/// asked for by engine key codes (positions in KeyCodeTable; a code outside
/// 0..195 reads as not held). The application's keyboard is polled once per
/// frame; a network keyboard shows what a remote player's program sent.
class Keyboard : public Core::Object {
public:
    /// Polls every key (not on a network keyboard).
    virtual void Update() = 0;

    /// Whether the key is held.
    virtual bool IsPressed(int keyCode) const = 0;

    /// Whether the key went down in this frame.
    virtual bool IsTriggered(int keyCode) const = 0;

    /// Whether the key went down in this frame (same as IsTriggered).
    virtual bool IsDown(int keyCode) const = 0;

    /// Whether the key was released in this frame.
    virtual bool IsUp(int keyCode) const = 0;

    /// Whether any virtual key from 6 to 255 is held (the mouse buttons 1-5
    /// are not looked at).
    virtual bool AnyKey() const = 0;

    /// The lowest engine code from 6 up whose key is held; false, leaving
    /// keyCode alone, when there is none.
    virtual bool GetPressed(int& keyCode) const = 0;

    /// The lowest engine code from 6 up whose key went down in this frame.
    virtual bool GetTriggered(int& keyCode) const = 0;

    /// The character a key types on a United States layout with the current
    /// Shift and Caps Lock (Num Lock for the keypad), or 0.
    virtual char GetKeyAsChar(int keyCode) const = 0;

    /// Clears every key and waits until all keys are up (at most 120
    /// updates) before reporting input again.
    virtual void Reset() = 0;

    /// Ends the wait at once.
    virtual void EndWait() = 0;

    /// Takes the 12-byte key entries a remote program sent (network
    /// keyboard only); every key not listed reads as released.
    virtual void SetNetworkState(const void* data, unsigned size) = 0;

    /// Hands out a 12-byte entry for every key with any state byte set
    /// (local keyboard only), or null and 0 when there is none. The data
    /// lives in one process-wide table, valid until the next call on any
    /// keyboard.
    virtual void GetNetworkState(const void*& data, unsigned& size) = 0;

    /// This frame's changed keys for a replay: false when none; else copies
    /// their virtual-key codes and states into the lists and returns true.
    virtual bool GetFrameInput(std::vector<unsigned char>& codes, std::vector<KeyState>& states) = 0;

    /// Applies one recorded frame: every key cleared, then the listed ones set.
    virtual void SetFrameInput(const std::vector<unsigned char>& codes, const std::vector<KeyState>& states) = 0;

    /// Sets the engine key code that stops a replay.
    virtual void SetReplayStopKey(int keyCode) = 0;

    /// The engine key code that stops a replay (22, Escape, at first).
    virtual int GetReplayStopKey() const = 0;

    /// The same as GetFrameInput, under the name replay recording uses.
    bool GetChangedKeys(std::vector<unsigned char>& codes, std::vector<KeyState>& states)
    {
        return GetFrameInput(codes, states);
    }

    /// The same as SetFrameInput, under the name replay playback uses.
    void SetKeyStates(const std::vector<unsigned char>& codes, const std::vector<KeyState>& states)
    {
        SetFrameInput(codes, states);
    }

    /// The same as GetReplayStopKey.
    int GetStopKey() const { return GetReplayStopKey(); }

    /// The same as SetReplayStopKey.
    void SetStopKey(int keyCode) { SetReplayStopKey(keyCode); }

    /// The application's keyboard (null before CreateKeyboard).
    static Keyboard* GetInstance();

    /// Makes a keyboard the application's keyboard (CreateKeyboard does this).
    static void SetInstance(Keyboard* keyboard);
};

} // namespace Input
