#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace PAL {

/// The code a process ends with when its display cannot be opened or its
/// connection to the display is lost (sysexits' "service unavailable"): no
/// failure the engine reports otherwise ends with it.
constexpr int DisplayLostExitCode = 69;

/// The one line written to standard error when the display is lost.
constexpr const char* DisplayLostText = "The connection to the display was lost; the game ends.";

/// The one line written to standard error when the display named by
/// displayName (the DISPLAY setting; null or empty when it names none)
/// cannot be opened.
std::string DisplayUnreachableText(const char* displayName);

/// The longest wait, in seconds, for the display to answer the connection
/// the program opens as it starts.
constexpr int DisplayAnswerTimeoutSeconds = 10;

/// The one line written to standard error when the display named by
/// displayName takes the connection but does not answer it within
/// DisplayAnswerTimeoutSeconds.
std::string DisplaySilentText(const char* displayName);

/// Opens a connection to the display DISPLAY names, as the X library does,
/// on a thread of its own, and waits for it at most
/// DisplayAnswerTimeoutSeconds: the library itself waits without end on a
/// display that takes the connection and never answers (a stopped X
/// server). While it waits, a termination signal ends the process at once
/// (EndOnTerminationSignal). Ends the process for want of its display
/// (EndForWantOfDisplay) when the display cannot be opened or does not
/// answer in time. The connection stays open until CloseAwaitedDisplay: the
/// caller opens its own first, since an X server may reset itself once its
/// last client has gone, dropping a client that connects meanwhile.
void AwaitDisplay();

/// Closes the connection AwaitDisplay opened, if it is open.
void CloseAwaitedDisplay();

/// Runs once the display is lost, just before the process ends: it closes
/// what must not be left open (the sound output). Nothing may draw or touch
/// a window in it.
using DisplayLostHandler = void (*)();

/// Watches the X11 display of an SDL window (nothing under other video
/// drivers). On the first window the watch takes over the X error handlers:
/// - an error naming a window of ours that has been destroyed under the
///   program (by another client, or a window manager that crashed) marks the
///   window lost, once; later errors naming it are expected and ignored, as
///   are those about a window the program destroyed itself;
/// - any other error refuses one request only: it is written to standard
///   error in one line, and the program goes on;
/// - losing the connection (the display server died) writes DisplayLostText,
///   runs the display-lost handler and ends the process at once with
///   DisplayLostExitCode: after that no X call can succeed, and the drawing
///   in flight would crash.
void WatchWindowDisplay(SDL_Window* window);

/// Notes that the program is destroying that window itself: errors about it
/// from now on are ignored.
void ForgetWindowDisplay(SDL_Window* window);

/// The SDL ids of the windows found lost since the last call.
std::vector<uint32_t> TakeLostWindows();

/// Installs the display-lost handler (null for none) and returns the
/// previous one.
DisplayLostHandler SetDisplayLostHandler(DisplayLostHandler handler);

/// Ends the process for want of its display: writes line to standard error,
/// runs the display-lost handler, and exits at once with
/// DisplayLostExitCode. Only the first call writes and runs the handler.
[[noreturn]] void EndForWantOfDisplay(const char* line);

} // namespace PAL
