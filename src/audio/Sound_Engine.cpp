#include "Sound_Engine.h"

void SoundEngine::Initialize(int deviceIndex, int updateIntervalMs)
{
    deviceIndex_ = deviceIndex;
    updateIntervalMs_ = updateIntervalMs;
}

void SoundEngine::Reset()
{
    ++resetCount_;
}
