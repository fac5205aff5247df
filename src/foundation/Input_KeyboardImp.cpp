/*
 * Implements the engine keyboard as 256 KeyState entries indexed by virtual-key code. A local
 * keyboard's Update reads a 256-byte key buffer from the devices and does nothing during a
 * post-Reset wait. Otherwise it steps every key and records the keys held or just released as the
 * frame's lists for replay. A network keyboard skips Update and is filled by SetNetworkState
 * instead. Queries turn engine key codes into virtual keys through the key code table.
 * GetNetworkState packs every non-clear key into one table shared by the process, and
 * SetFrameInput replaces all keys from a replay frame.
 */
#include "Input_KeyboardImp.h"

#include "Core_ScriptHandle.h"
#include "Input_Devices.h"
#include "Input_KeyCodeTable.h"
#include "Input_KeyNetworkEntry.h"

#include <cstring>

namespace Input {

const char* const KeyboardImp::ScriptClassName = "KeyboardImp";

namespace {

// A buffer byte counts as held when this bit is set; the other bits are not looked at.
constexpr unsigned char Held = 0x80;
// A keyboard reset while keys are held ignores them for at most this many
// updates.
constexpr int MaxWaitUpdates = 120;
// Engine codes below this are the mouse buttons and Cancel.
constexpr int FirstKeyboardCode = 6;

// The process-wide table handed out by GetNetworkState.
unsigned char entryTable[256 * KeyNetworkEntry::Size] = {};

// Characters of the digit keys 0-9 with Shift, on a United States layout.
const char ShiftedDigits[] = ")!@#$%^&*(";

// Characters of the punctuation keys from VK_OEM_1 (engine code 155) to
// VK_OEM_7 (165), without and with Shift.
const char Punctuation[] = ";=,-./`[\\]'";
const char ShiftedPunctuation[] = ":+<_>?~{|}\"";

// Callers pass only codes from Digit0 to LetterZ. Digits are handled first, so every other code in
// that range is taken as an offset from LetterA. Shift and Caps Lock cancel each other: with both
// on, the A key gives 'a'.
char LetterOrDigit(int keyCode, bool shift, bool capsLock)
{
    if (keyCode >= KeyCode::Digit0 && keyCode <= KeyCode::Digit9) {
        const int digit = keyCode - KeyCode::Digit0;
        return shift ? ShiftedDigits[digit] : static_cast<char>('0' + digit);
    }
    const int letter = keyCode - KeyCode::LetterA;
    return (shift != capsLock) ? static_cast<char>('A' + letter) : static_cast<char>('a' + letter);
}

// Keypad digits and the decimal point need Num Lock and give 0 without it; the four operators type
// whatever Num Lock's state.
char KeypadCharacter(int keyCode, bool numLock)
{
    if (keyCode >= KeyCode::Numpad0 && keyCode <= KeyCode::Numpad9)
        return numLock ? static_cast<char>('0' + keyCode - KeyCode::Numpad0) : 0;
    switch (keyCode) {
    case KeyCode::Multiply: return '*';
    case KeyCode::Add: return '+';
    case KeyCode::Subtract: return '-';
    case KeyCode::Decimal: return numLock ? '.' : 0;
    case KeyCode::Divide: return '/';
    default: return 0;
    }
}

} // namespace

// Only the networked flag is set here; the keys, the wait flag and the stop key take their member
// defaults.
KeyboardImp::KeyboardImp(int networked) : networked_(networked)
{
}

KeyboardImp::KeyboardImp(lua_State*)
{
}

int KeyboardImp::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

// The buffer is zeroed first, so any byte the devices leave unwritten reads as not held. A waiting
// update returns before PollKeys, so key states and frame lists keep what the last polled update
// left.
void KeyboardImp::Update()
{
    if (networked_)
        return;
    unsigned char buffer[256];
    std::memset(buffer, 0, sizeof buffer);
    GetDevices().GetKeyboardState(buffer);
    if (IsWaiting(buffer))
        return;
    PollKeys(buffer);
}

// While waiting after a reset, an update does nothing as long as any key is
// held, for at most MaxWaitUpdates updates; then polling resumes at once.
bool KeyboardImp::IsWaiting(const unsigned char buffer[256])
{
    if (!wait_)
        return false;
    ++waitCounter_;
    // With a key held throughout, updates 1 to 120 after a Reset return true. The 121st passes
    // this test, ends the wait and polls in that same update; once all keys are up, the wait ends
    // on that update.
    if (waitCounter_ <= MaxWaitUpdates) {
        for (int i = 0; i < 255; ++i) {
            if (buffer[i] & Held)
                return true;
        }
    }
    // Every path that clears wait_ also zeroes the counter, so a new wait counts from 0. A Reset
    // during a wait only sets wait_ and keeps the running count.
    wait_ = 0;
    waitCounter_ = 0;
    return false;
}

// Virtual key 255 is never polled.
void KeyboardImp::PollKeys(const unsigned char buffer[256])
{
    // The lists are rebuilt on each polled update, so GetFrameInput sees only the latest polled
    // frame.
    frameCodes_.clear();
    frameStates_.clear();
    for (int code = 0; code < 255; ++code) {
        const bool held = (buffer[code] & Held) != 0;
        keys_[code].Update(held);
        // A key enters the lists while held, or in the one update it is released. Holding A (65)
        // while Shift (16) is let go gives codes 16, 65, in ascending order.
        if (held || keys_[code].up) {
            frameCodes_.push_back(static_cast<unsigned char>(code));
            frameStates_.push_back(keys_[code]);
        }
    }
}

const KeyState* KeyboardImp::Key(int keyCode) const
{
    // A negative virtual key marks an unmapped engine code; it gives null, and every query below
    // then answers false.
    const int virtualKey = VirtualKeyFromKeyCode(keyCode);
    return virtualKey < 0 ? nullptr : &keys_[virtualKey];
}

bool KeyboardImp::IsPressed(int keyCode) const
{
    const KeyState* key = Key(keyCode);
    return key && key->pressed;
}

bool KeyboardImp::IsTriggered(int keyCode) const
{
    const KeyState* key = Key(keyCode);
    return key && key->triggered;
}

bool KeyboardImp::IsDown(int keyCode) const
{
    const KeyState* key = Key(keyCode);
    return key && key->down;
}

bool KeyboardImp::IsUp(int keyCode) const
{
    const KeyState* key = Key(keyCode);
    return key && key->up;
}

bool KeyboardImp::AnyKey() const
{
    for (int virtualKey = 6; virtualKey < 256; ++virtualKey) {
        if (keys_[virtualKey].pressed)
            return true;
    }
    return false;
}

bool KeyboardImp::GetPressed(int& keyCode) const
{
    // Scans engine codes in ascending order, so the lowest held code wins; keyCode is written only
    // on success.
    for (int code = FirstKeyboardCode; code < KeyCodeCount; ++code) {
        if (IsPressed(code)) {
            keyCode = code;
            return true;
        }
    }
    return false;
}

bool KeyboardImp::GetTriggered(int& keyCode) const
{
    for (int code = FirstKeyboardCode; code < KeyCodeCount; ++code) {
        if (IsTriggered(code)) {
            keyCode = code;
            return true;
        }
    }
    return false;
}

char KeyboardImp::GetKeyAsChar(int keyCode) const
{
    // Shift comes from this keyboard's own key states, while Caps Lock and Num Lock come from the
    // devices' toggle state, also on a network keyboard.
    const bool shift = IsPressed(KeyCode::LShift) || IsPressed(KeyCode::RShift);
    Devices& devices = GetDevices();
    switch (keyCode) {
    case KeyCode::Tab: return 9;
    // Return types a line feed (10), not a carriage return.
    case KeyCode::Return: return 10;
    case KeyCode::Space: return 32;
    default: break;
    }
    if (keyCode >= KeyCode::Digit0 && keyCode <= KeyCode::LetterZ)
        return LetterOrDigit(keyCode, shift, devices.IsKeyToggled(VirtualKey::Capital));
    if (keyCode >= KeyCode::Numpad0 && keyCode <= KeyCode::Divide)
        return KeypadCharacter(keyCode, devices.IsKeyToggled(VirtualKey::NumLock));
    if (keyCode >= KeyCode::Oem1 && keyCode <= KeyCode::Oem7) {
        // The index runs from 0 for Oem1 to 10 for Oem7, one per character of each punctuation
        // string.
        const int index = keyCode - KeyCode::Oem1;
        return shift ? ShiftedPunctuation[index] : Punctuation[index];
    }
    return 0;
}

void KeyboardImp::Reset()
{
    // Only the keys are cleared; the frame lists and waitCounter_ keep their values.
    for (KeyState& key : keys_)
        key.Clear();
    wait_ = 1;
}

void KeyboardImp::EndWait()
{
    wait_ = 0;
    waitCounter_ = 0;
}

void KeyboardImp::SetNetworkState(const void* data, unsigned size)
{
    if (!networked_)
        return;
    // Reset clears every key first, so keys absent from the data read as released. Its wait flag
    // has no effect, because Update returns early on a network keyboard.
    Reset();
    if (!data || size == 0)
        return;
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Trailing bytes short of a whole entry are dropped: 30 bytes give 2 entries. Keys outside
    // 0..255 are skipped, and a repeated key keeps its last entry.
    const unsigned count = size / KeyNetworkEntry::Size;
    for (unsigned i = 0; i < count; ++i) {
        KeyNetworkEntry entry;
        entry.Read(bytes + i * KeyNetworkEntry::Size);
        if (entry.virtualKey >= 0 && entry.virtualKey <= 255)
            keys_[entry.virtualKey] = entry.state;
    }
}

void KeyboardImp::GetNetworkState(const void*& data, unsigned& size)
{
    data = nullptr;
    size = 0;
    if (networked_)
        return;
    // The table has room for 256 entries, one per virtual key, so count cannot overrun it. Zeroing
    // it leaves nothing from an earlier call behind the new entries.
    std::memset(entryTable, 0, sizeof entryTable);
    unsigned count = 0;
    for (int virtualKey = 0; virtualKey < 256; ++virtualKey) {
        if (!keys_[virtualKey].IsAnySet())
            continue;
        KeyNetworkEntry entry;
        entry.state = keys_[virtualKey];
        entry.virtualKey = virtualKey;
        entry.Write(entryTable + count * KeyNetworkEntry::Size);
        ++count;
    }
    // Entries go in ascending key order: with Return (13) and A (65) set, size is 24 and 13 comes
    // first.
    if (count > 0) {
        data = entryTable;
        size = count * KeyNetworkEntry::Size;
    }
}

bool KeyboardImp::GetFrameInput(std::vector<unsigned char>& codes, std::vector<KeyState>& states)
{
    // When the list is empty, the out lists are left unchanged.
    if (frameCodes_.empty())
        return false;
    codes = frameCodes_;
    states = frameStates_;
    return true;
}

void KeyboardImp::SetFrameInput(const std::vector<unsigned char>& codes, const std::vector<KeyState>& states)
{
    for (KeyState& key : keys_)
        key.Clear();
    // Only pairs present in both lists are applied. Codes are unsigned char, so each one indexes
    // within the 256 keys.
    const size_t count = codes.size() < states.size() ? codes.size() : states.size();
    for (size_t i = 0; i < count; ++i)
        keys_[codes[i]] = states[i];
}

void KeyboardImp::SetReplayStopKey(int keyCode)
{
    replayStopKey_ = keyCode;
}

int KeyboardImp::GetReplayStopKey() const
{
    return replayStopKey_;
}

Core::ObjectPtr CreateKeyboard()
{
    // CreateNetworkKeyboard does not call SetInstance, so creating a network keyboard never
    // replaces the application's keyboard.
    Core::ObjectPtr keyboard(CORE_NEW KeyboardImp(0));
    Keyboard::SetInstance(keyboard.GetAs<Keyboard>());
    return keyboard;
}

Core::ObjectPtr CreateNetworkKeyboard()
{
    return Core::ObjectPtr(CORE_NEW KeyboardImp(1));
}

} // namespace Input
