#include "PAL_MessagePump.h"

#include "Input_SDLDevices.h"
#include "PAL_DisplayWatch.h"
#include "PAL_Window.h"

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <deque>
#include <unistd.h>

namespace PAL {

namespace {

std::deque<Message>& Queue()
{
    static std::deque<Message> queue;
    return queue;
}

// The termination signal that came (0 for none), set by its handler and
// taken by the pump.
volatile std::sig_atomic_t terminationSignalled = 0;

void OnTerminationSignal(int number)
{
    terminationSignalled = number;
}

// A termination signal since the last call becomes the quit message.
void TranslateTerminationSignal()
{
    if (terminationSignalled == 0)
        return;
    terminationSignalled = 0;
    Queue().push_back({MessageKind::Quit, 0, 0, 0});
}

// The engine message for an SDL window event; false for events the window
// procedure does not handle.
bool TranslateWindowEvent(const SDL_WindowEvent& event, Message& message)
{
    message.windowId = event.windowID;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: message.kind = MessageKind::Close; return true;
    case SDL_WINDOWEVENT_EXPOSED: message.kind = MessageKind::Paint; return true;
    case SDL_WINDOWEVENT_SHOWN: message = {MessageKind::ShowWindow, event.windowID, 1, 0}; return true;
    case SDL_WINDOWEVENT_HIDDEN: message = {MessageKind::ShowWindow, event.windowID, 0, 0}; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: message = {MessageKind::Activate, event.windowID, 1, 0}; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: message = {MessageKind::Activate, event.windowID, 0, 0}; return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        message = {MessageKind::Sizing, event.windowID, event.data1, event.data2};
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        message = {MessageKind::Size, event.windowID, static_cast<int>(SizeKind::Minimized), 0};
        return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
        message = {MessageKind::Size, event.windowID, static_cast<int>(SizeKind::Maximized), 0};
        return true;
    case SDL_WINDOWEVENT_RESTORED:
        message = {MessageKind::Size, event.windowID, static_cast<int>(SizeKind::Restored), 0};
        return true;
    default:
        return false;
    }
}

// Moves SDL's pending events into the engine's queue. Keyboard and mouse
// events, and the window events, go to the SDL input devices, which latch
// presses until their next poll and follow the pointer. SDL's own quit event
// (sent on a termination signal when SDL was started with its signal
// handlers by other code) becomes the quit message, so that the program then
// still ends, and in order.
void TranslatePendingEvents()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Input::GetSDLDevices().TakeEvent(event);
        Message message;
        if (event.type == SDL_QUIT)
            Queue().push_back({MessageKind::Quit, 0, 0, 0});
        else if (event.type == SDL_WINDOWEVENT && TranslateWindowEvent(event.window, message))
            Queue().push_back(message);
    }
}

// A window destroyed under the program (by another client, or a window
// manager that crashed) is closed as when the user closes it.
void TranslateLostWindows()
{
    for (uint32_t windowId : TakeLostWindows())
        Queue().push_back({MessageKind::Close, windowId, 0, 0});
}

void Dispatch(const Message& message)
{
    Window* window = Window::FromId(message.windowId);
    if (window)
        window->HandleMessage(message);
}

} // namespace

bool PumpMessages()
{
    TranslateTerminationSignal();
    TranslatePendingEvents();
    TranslateLostWindows();
    std::deque<Message>& queue = Queue();
    while (!queue.empty()) {
        const Message message = queue.front();
        queue.pop_front();
        if (message.kind == MessageKind::Quit)
            return false;
        Dispatch(message);
    }
    return true;
}

bool IsQuitPending()
{
    TranslateTerminationSignal();
    TranslatePendingEvents();
    TranslateLostWindows();
    for (const Message& message : Queue())
        if (message.kind == MessageKind::Quit || message.kind == MessageKind::Close)
            return true;
    return false;
}

void PostQuit()
{
    TranslatePendingEvents();
    Queue().push_back({MessageKind::Quit, 0, 0, 0});
}

void EndOnTerminationSignal()
{
    const int number = terminationSignalled;
    if (number == 0)
        return;
    std::fflush(nullptr);
    // The handler served once and is gone: the signal now does what it does
    // by default, which ends the process.
    std::signal(number, SIG_DFL);
    std::raise(number);
    _exit(128 + number);
}

void QuitOnTerminationSignals()
{
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // The handler serves once: a second signal finds the default again.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace PAL
