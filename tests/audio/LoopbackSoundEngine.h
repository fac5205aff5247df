#pragma once
#include "Sound_Engine.h"

#include <string>
#include <vector>

/// A sound engine whose output is OpenAL Soft's loopback device: nothing
/// plays by itself, and Render hands back exactly what was mixed, as
/// stereo floats at 44,100 Hz.
class LoopbackSoundEngine : public SoundEngine {
public:
    static constexpr int Rate = 44100;

    /// Mixes frames stereo frames.
    std::vector<float> Render(int frames);
    /// Mixes frames, running one sound-thread pass after every step frames,
    /// as the thread does while a device plays.
    std::vector<float> RenderWithPasses(int frames, int step);

    /// The device name Initialize asked for (empty for OpenAL's default).
    std::string openedName;
    /// When set, no device opens, as on a machine without a sound card.
    bool noDevice = false;

protected:
    ALCdevice* OpenDevice(const char* name) override;
    const int* ContextAttributes() const override;
};
