#pragma once
#include "Core_ObjectPtr.h"
#include "Input_Mouse.h"
#include "Input_MouseNetworkRecord.h"
#include "Script_MethodEntry.h"

#include <cstdint>

struct lua_State;

namespace Input {

/// The only mouse implementation: the local mouse reads the devices (SDL
/// unless replaced), a network mouse shows the last record it was given.
class MouseImp : public Mouse {
public:
    /// A local mouse (networked 0) or a network mouse (1); starts waiting
    /// for all buttons to be up and reads the cursor's position.
    explicit MouseImp(int networked);

    /// The mouse a script creates: cleared buttons and record; a local mouse
    /// without a window that waits for all buttons to be up.
    explicit MouseImp(lua_State* state);

    /// Pushes a script handle with the metatable "MouseImp".
    int PushToScript(lua_State* L) override;

    void Update() override;
    void SetPosition(int x, int y) override;
    Math::Point2D GetPosition() const override;
    void GetPosition(int& x, int& y) const override;
    int GetPositionX() const override;
    int GetPositionY() const override;
    bool IsInWindow() const override;
    bool IsMoved() const override;
    bool IsPressed(int button) const override;
    bool IsTriggered(int button) const override;
    bool IsDown(int button) const override;
    bool IsUp(int button) const override;
    void ShowCursor(bool show) override;
    bool IsCursorVisible() const override;
    void SetWindow(SDL_Window* window) override;
    SDL_Window* GetWindow() const override;
    void Reset() override;
    void SetNetworkState(const void* data, unsigned size) override;
    void GetNetworkState(const void*& data, unsigned& size) override;
    bool GetFrameInput(MouseFrameInput& record, std::vector<unsigned char>& indices,
                       std::vector<KeyState>& states) override;
    void SetFrameInput(const MouseFrameInput& record, const std::vector<unsigned char>& indices,
                       const std::vector<KeyState>& states) override;

    /// The script class name: "MouseImp".
    static const char* const ScriptClassName;
    /// The script methods, in table order. They convert through the script
    /// engine and are defined with it.
    static const Script::MethodEntry<MouseImp> ScriptMethods[];

    // Script methods: arguments from stack index 1, results pushed, their
    // number returned.

    /// "GetPosition": the position as a point table.
    int GetPosition(lua_State* L);
    /// "GetPositionX": the x of the position.
    int GetPositionX(lua_State* L);
    /// "GetPositionY": the y of the position.
    int GetPositionY(lua_State* L);
    /// "IsInWindow": a boolean.
    int IsInWindow(lua_State* L);
    /// "IsMoved": a boolean.
    int IsMoved(lua_State* L);
    /// "IsPressed" (button): a boolean; nothing without an argument.
    int IsPressed(lua_State* L);
    /// "IsTriggered" (button): a boolean; nothing without an argument.
    int IsTriggered(lua_State* L);
    /// "IsDown" (button): a boolean; nothing without an argument.
    int IsDown(lua_State* L);
    /// "IsUp" (button): a boolean; nothing without an argument.
    int IsUp(lua_State* L);
    /// "IsCursorVisible": a boolean.
    int IsCursorVisible(lua_State* L);

private:
    bool IsInputPending() const;
    bool ToClient(int64_t& x, int64_t& y, int& width, int& height) const;
    const KeyState* Button(int button) const;
    void PollButtons();

    MouseNetworkRecord networkRecord_;
    KeyState buttons_[3];
    int networked_ = 0;
    int previousX_ = 0;
    int previousY_ = 0;
    SDL_Window* window_ = nullptr;
    unsigned char wait_ = 1;
    unsigned char moved_ = 0;
    int currentX_ = 0;
    int currentY_ = 0;
    std::vector<unsigned char> frameIndices_;
    std::vector<KeyState> frameStates_;
    unsigned char wireRecord_[MouseNetworkRecord::Size] = {};
};

/// Creates the application's mouse, which GetInstance returns from then on.
Core::ObjectPtr CreateMouse();

/// Creates a mouse fed from the network, for a remote player.
Core::ObjectPtr CreateNetworkMouse();

} // namespace Input
