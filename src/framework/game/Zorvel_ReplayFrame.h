#pragma once
#include "Core_File.h"
#include "Input_MouseFrameInput.h"
#include "Zorvel_ReplayInputRecord.h"

#include <memory>

namespace Zorvel {

/// One recorded frame of a replay: the keyboard and mouse input that changed
/// in it, the mouse position and the time step the frame was updated with.
/// The input records are owned by the frame.
struct ReplayFrame {
    bool hasKeyboard = false;
    bool hasMouse = false;
    /// As the mouse reports it; only x and y are written and played back.
    Input::MouseFrameInput mouse;
    /// Null when hasKeyboard is false.
    std::unique_ptr<ReplayInputRecord> keyboardInput;
    /// Null when hasMouse is false.
    std::unique_ptr<ReplayInputRecord> mouseInput;
    /// Seconds.
    float timeStep = 0.0f;

    /// The longest time step a replay may hold: a day, far longer than any
    /// frame the game measures, and small enough that no sum of steps the
    /// game keeps (ages, elapsed times) overflows.
    static constexpr float MaxTimeStep = 86400.0f;

    /// Writes the frame: each input record behind its presence byte, then
    /// mouse x, mouse y and the time step.
    void Write(Core::File& file) const;

    /// Reads what Write wrote; false (the frame unusable) when the file ends
    /// early, a count does not fit in what remains, or the time step is not
    /// a number from 0 to MaxTimeStep (a step the game would never measure,
    /// and one that would carry into what a save during the replay writes).
    bool Read(Core::File& file);
};

} // namespace Zorvel
