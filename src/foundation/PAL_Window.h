#pragma once
#include "PAL_Message.h"

#include <cstdint>
#include <string>

struct SDL_Window;

namespace PAL {

/// Starts SDL's video once per process (the first window does it too); it
/// stays up for the process's life. OpenGL attributes can be set only after
/// it, and must be set before the window they are meant for is created.
void StartVideo();

/// One top-level window over SDL, created hidden and centred on the usable
/// area of the first display, with its style flags and event callbacks. The
/// window is made for OpenGL drawing: GL attributes must be set before the
/// first window is constructed. Closing it never destroys it: the close
/// request posts the quit message unless the close callback cancels it.
class Window {
public:
    /// Receives the window.
    using Callback = void (*)(Window* window);
    /// Receives the window and a cancel flag, false on entry; setting it
    /// cancels the action.
    using CancelCallback = void (*)(Window* window, bool* cancel);
    /// Receives the window and a flag.
    using FlagCallback = void (*)(Window* window, bool flag);
    /// Receives the window and its client width and height.
    using SizeCallback = void (*)(Window* window, int clientWidth, int clientHeight);

    /// Creates the hidden window with the given client size, centred on the
    /// usable area when that is larger in both directions, else with its
    /// client area at the area's top-left corner.
    Window(int clientWidth, int clientHeight);

    /// Destroys the window (see Destroy).
    virtual ~Window();

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Bytes of a title the title bar shows: far more than any title bar
    /// has room for, and a third of the smallest request the X server must
    /// take (a title goes to it whole, in one request, once as UTF-8 and
    /// once converted to a text form that may take up to three times the
    /// bytes).
    static constexpr size_t MaxShownTitleBytes = 65536;

    /// Stores the title and shows it in the title bar: its first
    /// MaxShownTitleBytes, cut before a UTF-8 sequence that would not fit.
    void SetTitle(const std::string& title);
    /// The last title set (empty at first).
    const std::string& GetTitle() const;

    /// Stores the path and sets the window's icon from that .ico file (its
    /// largest 32-bit image); an unreadable file leaves the icon unchanged.
    void SetIcon(const std::string& path);
    /// The last icon path set (empty at first).
    const std::string& GetIcon() const;

    /// Border on or off; off removes the caption and the resizable frame.
    void SetBorder(bool border);
    /// Stores the maximise-box flag (SDL windows have no separate box).
    void SetMaximizeBox(bool maximizeBox);
    /// Whether the user may resize the window (only while the border is on).
    void SetResizable(bool resizable);
    /// Shows or hides the window.
    void SetVisible(bool visible);
    /// Keeps the window above all others, or no longer.
    void SetTopMost(bool topMost);

    /// Sets the client area's size, keeping the window's top-left corner.
    void SetClientSize(int width, int height);
    /// Places the window's outer top-left corner at a screen position.
    void SetPosition(int x, int y);
    /// The screen position of the window's outer top-left corner.
    void GetPosition(int& x, int& y) const;

    /// Stores the pixel-format index the renderer chose. The GL attributes
    /// set before creation decide the actual format, so this always succeeds.
    bool SetPixelFormat(int index);

    /// The SDL window, null when creation failed or after Destroy.
    SDL_Window* GetHandle() const;

    /// Sets the callback asked before a close request posts the quit message.
    void SetCloseCallback(CancelCallback callback);
    /// Sets the callback told the new client size after the window's size
    /// changed (by the user, the window manager or the program).
    void SetSizingCallback(SizeCallback callback);

    /// Unbinds the OpenGL context when it is current on this window, then
    /// destroys the SDL window. Safe to call more than once.
    void Destroy();

    /// The window procedure: handles one engine message meant for this
    /// window.
    void HandleMessage(const Message& message);

    /// The window with the given SDL window id, or null.
    static Window* FromId(uint32_t windowId);

private:
    void UpdateStyle();
    void SetUpWindow(int x, int y, int clientWidth, int clientHeight);
    void HandleSize(SizeKind kind);

    SDL_Window* handle_ = nullptr;
    Window* self_ = nullptr;
    std::string title_;
    std::string iconPath_;
    bool maximizeBox_ = true;
    bool caption_ = true;
    bool border_ = true;
    bool visible_ = false;
    bool resizable_ = true;
    Callback onMinimized_ = nullptr;
    Callback onMaximized_ = nullptr;
    Callback onRestored_ = nullptr;
    SizeCallback onSizing_ = nullptr;
    FlagCallback onShow_ = nullptr;
    Callback onPaint_ = nullptr;
    CancelCallback onClose_ = nullptr;
    Callback onCreate_ = nullptr;
    Callback onDestroy_ = nullptr;
    FlagCallback onActivate_ = nullptr;
    int pixelFormat_ = 0;
};

} // namespace PAL
