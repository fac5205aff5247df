#pragma once
#include <cstdint>

namespace PAL {

/// Kinds of the engine's own window messages. The message pump turns SDL's
/// events into these and hands them to the window procedure; Quit is posted
/// by the engine itself.
enum class MessageKind {
    Quit,       ///< ends the main loop
    Close,      ///< the user asked to close the window, or it was destroyed under the program
    Size,       ///< the window was minimised, maximised or restored (value: SizeKind)
    Activate,   ///< the window gained (value 1) or lost (value 0) the focus
    Paint,      ///< part of the window must be redrawn
    ShowWindow, ///< the window was shown (value 1) or hidden (value 0)
    Sizing,     ///< the client size changed (value, value2: width, height)
};

/// What a Size message reports.
enum class SizeKind { Restored = 0, Minimized = 1, Maximized = 2 };

/// One engine message. windowId names the window it is meant for (SDL's
/// window id); a Quit message names none and carries its exit code in value.
struct Message {
    MessageKind kind = MessageKind::Quit;
    uint32_t windowId = 0;
    int value = 0;
    int value2 = 0;
};

} // namespace PAL
