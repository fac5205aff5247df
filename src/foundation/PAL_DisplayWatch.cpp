#include "PAL_DisplayWatch.h"

#include "PAL_MessagePump.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>

// Every X call of the program, and so every X error handler call, is made on
// the main thread (but for the start's opening of the display, made on a
// thread of its own while the main thread waits for it); the watch's
// records need no lock.

namespace PAL {

namespace {

struct WatchedWindow {
    ::Window xWindow = 0;
    uint32_t sdlId = 0;
    bool lost = false;      // destroyed under the program
    bool reported = false;  // handed out by TakeLostWindows
};

std::vector<WatchedWindow>& Watched()
{
    static std::vector<WatchedWindow> windows;
    return windows;
}

DisplayLostHandler displayLostHandler = nullptr;

// The connection AwaitDisplay opened; null once closed.
Display* awaitedDisplay = nullptr;

// The opening of the display on its thread: the connection, once the X
// library has returned it (null when the display cannot be opened).
struct DisplayOpening {
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    Display* display = nullptr;
};

// How often the wait for the display looks for a termination signal: the
// signal's handler only notes it.
constexpr auto SignalLookInterval = std::chrono::milliseconds(20);

WatchedWindow* FindWatched(::Window xWindow)
{
    for (WatchedWindow& window : Watched()) {
        if (window.xWindow == xWindow)
            return &window;
    }
    return nullptr;
}

// One line on standard error for a request the server refused.
void ReportRefusedRequest(Display* display, const XErrorEvent& error)
{
    char text[256] = {};
    XGetErrorText(display, error.error_code, text, sizeof text);
    std::fprintf(stderr, "The X server refused request %u.%u: %s\n", static_cast<unsigned>(error.request_code),
                 static_cast<unsigned>(error.minor_code), text);
}

// A window of ours that no longer exists on the server is the only reason
// for these errors about it. Any other error refuses one request and
// leaves the connection as it was: the game goes on (Xlib's own handler
// would end it).
int OnXError(Display* display, XErrorEvent* error)
{
    const bool aboutAWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (WatchedWindow* window = aboutAWindow ? FindWatched(error->resourceid) : nullptr) {
        window->lost = window->sdlId != 0;
        return 0;
    }
    ReportRefusedRequest(display, *error);
    return 0;
}

// Xlib ends the process when this returns, with the sound output still
// running (its library's exit handlers then fail on it): the process ends
// here instead, once the handler has closed what must be closed.
int OnXIOError(Display*)
{
    EndForWantOfDisplay(DisplayLostText);
}

void InstallHandlersOnce()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
}

} // namespace

void WatchWindowDisplay(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    InstallHandlersOnce();
    WatchedWindow watched;
    watched.xWindow = info.info.x11.window;
    watched.sdlId = SDL_GetWindowID(window);
    if (WatchedWindow* known = FindWatched(watched.xWindow))
        *known = watched;
    else
        Watched().push_back(watched);
}

void ForgetWindowDisplay(SDL_Window* window)
{
    const uint32_t sdlId = window != nullptr ? SDL_GetWindowID(window) : 0;
    for (WatchedWindow& watched : Watched()) {
        if (sdlId != 0 && watched.sdlId == sdlId)
            watched = {watched.xWindow, 0, false, false};
    }
}

std::vector<uint32_t> TakeLostWindows()
{
    std::vector<uint32_t> lost;
    for (WatchedWindow& window : Watched()) {
        if (window.lost && !window.reported) {
            window.reported = true;
            lost.push_back(window.sdlId);
        }
    }
    return lost;
}

DisplayLostHandler SetDisplayLostHandler(DisplayLostHandler handler)
{
    const DisplayLostHandler previous = displayLostHandler;
    displayLostHandler = handler;
    return previous;
}

std::string DisplayUnreachableText(const char* displayName)
{
    if (displayName == nullptr || *displayName == '\0')
        return "No display is named (DISPLAY is empty or not set); the game ends.";
    return std::string("The display \"") + displayName + "\" cannot be opened; the game ends.";
}

std::string DisplaySilentText(const char* displayName)
{
    if (displayName == nullptr || *displayName == '\0')
        return DisplayUnreachableText(displayName);
    return std::string("The display \"") + displayName + "\" did not answer within " +
           std::to_string(DisplayAnswerTimeoutSeconds) + " seconds; the game ends.";
}

void AwaitDisplay()
{
    if (awaitedDisplay != nullptr)
        return;
    const char* name = std::getenv("DISPLAY");
    // Another thread uses the library: it has to know before its first call.
    XInitThreads();
    const auto opening = std::make_shared<DisplayOpening>();
    std::thread opener([opening] {
        Display* display = XOpenDisplay(nullptr);
        const std::lock_guard<std::mutex> hold(opening->lock);
        opening->display = display;
        opening->done = true;
        opening->ended.notify_one();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(DisplayAnswerTimeoutSeconds);
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(opening->lock);
            if (opening->ended.wait_for(hold, SignalLookInterval, [&opening] { return opening->done; }))
                break;
        }
        // Either ends the process; the thread, still in the library, goes
        // with it.
        EndOnTerminationSignal();
        if (std::chrono::steady_clock::now() >= deadline)
            EndForWantOfDisplay(DisplaySilentText(name).c_str());
    }
    opener.join();
    if (opening->display == nullptr)
        EndForWantOfDisplay(DisplayUnreachableText(name).c_str());
    awaitedDisplay = opening->display;
}

void CloseAwaitedDisplay()
{
    if (awaitedDisplay == nullptr)
        return;
    XCloseDisplay(awaitedDisplay);
    awaitedDisplay = nullptr;
}

void EndForWantOfDisplay(const char* line)
{
    static bool ending = false;
    if (!ending) {
        ending = true;
        std::fprintf(stderr, "%s\n", line);
        std::fflush(nullptr);
        if (displayLostHandler != nullptr)
            displayLostHandler();
        std::fflush(nullptr);
    }
    _exit(DisplayLostExitCode);
}

} // namespace PAL
