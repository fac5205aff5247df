#pragma once
#include "PAL_Message.h"

namespace PAL {

/// Dispatches every pending message to its window, in order. Returns false
/// when it meets the quit message (the messages behind it stay queued) and
/// true once the queue is empty.
bool PumpMessages();

/// Whether the quit message or a window's close waits to be dispatched:
/// pending SDL events and a termination signal are taken into the queue
/// first, as PumpMessages would, but nothing is dispatched. A long wait
/// asks this to end early when the program is told to quit.
bool IsQuitPending();

/// Posts the quit message (exit code 0) behind every message already pending,
/// so that the main loop ends after the current pass. Callable at any time on
/// the main thread, before any window exists too.
void PostQuit();

/// Ends the process at once, as the signal's default action does, when a
/// termination signal has come that the pump has not taken yet; returns
/// otherwise. For a wait before there is anything to shut down (the start's
/// wait for its display), which would otherwise hold the signal unseen.
void EndOnTerminationSignal();

/// From now on SIGINT and SIGTERM post the quit message (seen by the next
/// PumpMessages), so that the current pass ends and shutdown runs as when
/// the window is closed. A second such signal ends the program at once, as
/// by default.
void QuitOnTerminationSignals();

} // namespace PAL
