#pragma once

namespace Core {
class File;
}

namespace GUI {

/// The key timing of the text controls: a key that goes down acts at once;
/// a key held for half a second repeats, at most once every 0.03 s and at
/// most once a frame. The held key is the lowest-coded key held, so while
/// Shift is down a held letter does not repeat.
class KeyRepeat {
public:
    /// Seconds a key is held before it repeats.
    static constexpr float HoldDelay = 0.5f;
    /// Seconds that must pass between two repeats.
    static constexpr float RepeatInterval = 0.03f;

    /// Advances both timers by dt and gives the engine key code to act on
    /// in this frame, or -1 (also without a keyboard).
    int Poll(float dt);

    /// The character the key types with the current Shift and Caps Lock,
    /// or 0 (also without a keyboard).
    static char KeyAsChar(int key);

    float GetRepeatTimer() const { return repeatTimer_; }
    float GetHoldTimer() const { return holdTimer_; }
    void Save(Core::File& file) const;
    void Load(Core::File& file);

private:
    float repeatTimer_ = 0.0f;
    float holdTimer_ = 0.0f;
};

} // namespace GUI
