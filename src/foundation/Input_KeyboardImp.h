#pragma once
#include "Core_ObjectPtr.h"
#include "Input_Keyboard.h"
#include "Script_MethodEntry.h"

struct lua_State;

namespace Input {

/// The only keyboard implementation: the local keyboard reads the devices
/// (SDL unless replaced), a network keyboard shows the last entries it was
/// given.
class KeyboardImp : public Keyboard {
public:
    /// A local keyboard (networked 0) or a network keyboard (1); starts
    /// waiting for all keys to be up; the replay stop key is Escape.
    explicit KeyboardImp(int networked);

    /// The keyboard a script creates: cleared keys; otherwise a local
    /// keyboard as above.
    explicit KeyboardImp(lua_State* state);

    /// Pushes a script handle with the metatable "KeyboardImp".
    int PushToScript(lua_State* L) override;

    void Update() override;
    bool IsPressed(int keyCode) const override;
    bool IsTriggered(int keyCode) const override;
    bool IsDown(int keyCode) const override;
    bool IsUp(int keyCode) const override;
    bool AnyKey() const override;
    bool GetPressed(int& keyCode) const override;
    bool GetTriggered(int& keyCode) const override;
    char GetKeyAsChar(int keyCode) const override;
    void Reset() override;
    void EndWait() override;
    void SetNetworkState(const void* data, unsigned size) override;
    void GetNetworkState(const void*& data, unsigned& size) override;
    bool GetFrameInput(std::vector<unsigned char>& codes, std::vector<KeyState>& states) override;
    void SetFrameInput(const std::vector<unsigned char>& codes, const std::vector<KeyState>& states) override;
    void SetReplayStopKey(int keyCode) override;
    int GetReplayStopKey() const override;

    /// The script class name: "KeyboardImp".
    static const char* const ScriptClassName;
    /// The script methods, in table order. They convert through the script
    /// engine and are defined with it.
    static const Script::MethodEntry<KeyboardImp> ScriptMethods[];

    // Script methods: arguments from stack index 1 (a key is an engine key
    // code), results pushed, their number returned.

    /// "IsPressed" (key): a boolean; nothing without an argument.
    int IsPressed(lua_State* L);
    /// "IsTriggered" (key): a boolean; nothing without an argument.
    int IsTriggered(lua_State* L);
    /// "IsDown" (key): a boolean; nothing without an argument.
    int IsDown(lua_State* L);
    /// "IsUp" (key): a boolean; nothing without an argument.
    int IsUp(lua_State* L);
    /// "AnyKey": a boolean.
    int AnyKey(lua_State* L);
    /// "GetPressed": the first held key's code, or nothing.
    int GetPressed(lua_State* L);
    /// "GetTriggered": the first key that went down in this frame, or
    /// nothing.
    int GetTriggered(lua_State* L);
    /// "GetKeyAsChar" (key): the character code (0 for none); nothing
    /// without an argument.
    int GetKeyAsChar(lua_State* L);

private:
    const KeyState* Key(int keyCode) const;
    bool IsWaiting(const unsigned char buffer[256]);
    void PollKeys(const unsigned char buffer[256]);

    KeyState keys_[256];
    int networked_ = 0;
    std::vector<unsigned char> frameCodes_;
    std::vector<KeyState> frameStates_;
    int replayStopKey_ = 22;
    int waitCounter_ = 0;
    unsigned char wait_ = 1;
};

/// Creates the application's keyboard, which GetInstance returns from then on.
Core::ObjectPtr CreateKeyboard();

/// Creates a keyboard fed from the network, for a remote player.
Core::ObjectPtr CreateNetworkKeyboard();

} // namespace Input
