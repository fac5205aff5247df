/*
 * Replaces the engine's output with an OpenAL Soft loopback device. OpenDevice records the
 * requested name, and ContextAttributes fixes the mix to stereo floats at Rate with the output
 * limiter and HRTF off. Render then pulls exactly the mixed samples on demand.
 */
#include "LoopbackSoundEngine.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <algorithm>

ALCdevice* LoopbackSoundEngine::OpenDevice(const char* name)
{
    openedName = name != nullptr ? name : "";
    // With noDevice set it returns null, so Initialize fails as it would with no device.
    return noDevice ? nullptr : alcLoopbackOpenDeviceSOFT(nullptr);
}

const int* LoopbackSoundEngine::ContextAttributes() const
{
    static const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                     ALC_FREQUENCY, Rate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_HRTF_SOFT, ALC_FALSE,
                                     0};
    return attributes;
}

std::vector<float> LoopbackSoundEngine::Render(int frames)
{
    // Stereo interleaved gives two floats per frame: 100 frames are 200 samples.
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    alcRenderSamplesSOFT(GetDevice(), samples.data(), frames);
    return samples;
}

std::vector<float> LoopbackSoundEngine::RenderWithPasses(int frames, int step)
{
    std::vector<float> samples;
    for (int done = 0; done < frames; done += step) {
        // The last part may be short: 1200 frames in steps of 500 render 500, 500 and 200 frames,
        // with a pass after each.
        const std::vector<float> part = Render(std::min(step, frames - done));
        samples.insert(samples.end(), part.begin(), part.end());
        UpdateSources();
    }
    return samples;
}
