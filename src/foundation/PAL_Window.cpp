#include "PAL_Window.h"

#include "Core_String.h"
#include "PAL_DisplayWatch.h"
#include "PAL_FailureReporter.h"
#include "PAL_IconFile.h"
#include "PAL_MessagePump.h"

#include <SDL.h>
#include <cstdlib>
#include <utility>
#include <vector>

namespace PAL {

namespace {

// Windows by SDL window id, for the message pump's dispatch.
std::vector<std::pair<uint32_t, Window*>>& Registry()
{
    static std::vector<std::pair<uint32_t, Window*>> windows;
    return windows;
}

void Unregister(const Window* window)
{
    auto& windows = Registry();
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->second == window) {
            windows.erase(it);
            return;
        }
    }
}

// Starts SDL's video once per process; it stays up for the process's life.
// The game runs on X11 alone (the display watch, the drawable's size): a
// display that cannot be opened, or does not answer in time, ends the
// process as a lost one does, rather than leaving it running on another
// driver with no window to show, or holding it without a word. Signals keep
// their default action (SDL would turn them into quit events), and no
// text-input events are generated: the keyboard is polled.
void StartVideoOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    AwaitDisplay();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        EndForWantOfDisplay(DisplayUnreachableText(std::getenv("DISPLAY")).c_str());
    CloseAwaitedDisplay();
    SDL_StopTextInput();
}

// Client-area origin: centred on the usable area of the first display when
// that is larger in both directions, else at its top-left corner.
void ChoosePosition(int width, int height, int& x, int& y)
{
    SDL_Rect area{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &area);
    x = area.x;
    y = area.y;
    if (area.w > width && area.h > height) {
        x += (area.w - width) / 2;
        y += (area.h - height) / 2;
    }
}

} // namespace

void StartVideo()
{
    StartVideoOnce();
}

Window::Window(int clientWidth, int clientHeight)
{
    self_ = this;
    StartVideoOnce();
    int x = 0, y = 0;
    ChoosePosition(clientWidth, clientHeight, x, y);
    SetUpWindow(x, y, clientWidth, clientHeight);
}

void Window::SetUpWindow(int x, int y, int clientWidth, int clientHeight)
{
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
    ReportCallSite("SDL_CreateWindow", "PAL::Window::Window", __LINE__, __FILE__);
    handle_ = SDL_CreateWindow("", x, y, clientWidth, clientHeight, flags);
    CheckWin32Failure(handle_ == nullptr);
    if (!handle_)
        return;
    Registry().emplace_back(SDL_GetWindowID(handle_), this);
    WatchWindowDisplay(handle_);
    if (onCreate_)
        onCreate_(this);
}

Window::~Window()
{
    Destroy();
}

void Window::SetTitle(const std::string& title)
{
    title_ = title;
    if (!handle_)
        return;
    const size_t shown = Core::Utf8Prefix(title_, MaxShownTitleBytes).size();
    SDL_SetWindowTitle(handle_, shown == title_.size() ? title_.c_str() : title_.substr(0, shown).c_str());
}

const std::string& Window::GetTitle() const
{
    return title_;
}

void Window::SetIcon(const std::string& path)
{
    iconPath_ = path;
    IconImage image;
    if (!handle_ || !LoadIconFile(path, image))
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(handle_, surface);
    SDL_FreeSurface(surface);
}

const std::string& Window::GetIcon() const
{
    return iconPath_;
}

void Window::SetBorder(bool border)
{
    border_ = border;
    UpdateStyle();
}

void Window::SetMaximizeBox(bool maximizeBox)
{
    maximizeBox_ = maximizeBox;
    UpdateStyle();
}

void Window::SetResizable(bool resizable)
{
    resizable_ = resizable;
    UpdateStyle();
}

// SDL sizes windows by their client area, so a change of frame keeps the
// client size without further work.
void Window::UpdateStyle()
{
    if (!handle_)
        return;
    SDL_SetWindowBordered(handle_, (border_ && caption_) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(handle_, (border_ && resizable_) ? SDL_TRUE : SDL_FALSE);
}

void Window::SetVisible(bool visible)
{
    visible_ = visible;
    if (!handle_)
        return;
    if (visible)
        SDL_ShowWindow(handle_);
    else
        SDL_HideWindow(handle_);
}

void Window::SetTopMost(bool topMost)
{
    if (handle_)
        SDL_SetWindowAlwaysOnTop(handle_, topMost ? SDL_TRUE : SDL_FALSE);
}

void Window::SetClientSize(int width, int height)
{
    if (handle_)
        SDL_SetWindowSize(handle_, width, height);
}

void Window::SetPosition(int x, int y)
{
    if (!handle_)
        return;
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(handle_, &top, &left, nullptr, nullptr) != 0)
        top = left = 0;
    SDL_SetWindowPosition(handle_, x + left, y + top);
}

void Window::GetPosition(int& x, int& y) const
{
    x = y = 0;
    if (!handle_)
        return;
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(handle_, &top, &left, nullptr, nullptr) != 0)
        top = left = 0;
    SDL_GetWindowPosition(handle_, &x, &y);
    x -= left;
    y -= top;
}

bool Window::SetPixelFormat(int index)
{
    pixelFormat_ = index;
    return true;
}

SDL_Window* Window::GetHandle() const
{
    return handle_;
}

void Window::SetCloseCallback(CancelCallback callback)
{
    onClose_ = callback;
}

void Window::SetSizingCallback(SizeCallback callback)
{
    onSizing_ = callback;
}

void Window::Destroy()
{
    pixelFormat_ = 0;
    if (!handle_)
        return;
    if (SDL_GL_GetCurrentWindow() == handle_) {
        ReportCallSite("SDL_GL_MakeCurrent", "PAL::Window::Destory", __LINE__, __FILE__);
        CheckWin32Failure(SDL_GL_MakeCurrent(handle_, nullptr) != 0);
    }
    if (onDestroy_)
        onDestroy_(this);
    Unregister(this);
    ForgetWindowDisplay(handle_);
    SDL_DestroyWindow(handle_);
    handle_ = nullptr;
}

void Window::HandleMessage(const Message& message)
{
    switch (message.kind) {
    case MessageKind::Close: {
        bool cancel = false;
        if (onClose_)
            onClose_(this, &cancel);
        if (!cancel)
            PostQuit();
        break;
    }
    case MessageKind::Size:
        HandleSize(static_cast<SizeKind>(message.value));
        break;
    case MessageKind::Activate:
        if (onActivate_)
            onActivate_(this, message.value != 0);
        break;
    case MessageKind::Paint:
        if (onPaint_)
            onPaint_(this);
        break;
    case MessageKind::ShowWindow:
        if (onShow_)
            onShow_(this, message.value == 1);
        break;
    case MessageKind::Sizing:
        if (onSizing_)
            onSizing_(this, message.value, message.value2);
        break;
    case MessageKind::Quit:
        break;
    }
}

void Window::HandleSize(SizeKind kind)
{
    Callback callback = nullptr;
    switch (kind) {
    case SizeKind::Maximized: callback = onMaximized_; break;
    case SizeKind::Minimized: callback = onMinimized_; break;
    case SizeKind::Restored: callback = onRestored_; break;
    }
    if (callback)
        callback(this);
}

Window* Window::FromId(uint32_t windowId)
{
    for (const auto& entry : Registry()) {
        if (entry.first == windowId)
            return entry.second;
    }
    return nullptr;
}

} // namespace PAL
