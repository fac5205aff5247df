#pragma once
#include "Math_Vector3.h"

/// The sound engine of the Game. So far it opens no device and starts no
/// thread: it keeps the listener's gain and position and its settings.
class SoundEngine {
public:
    virtual ~SoundEngine() = default;

    /// Chooses the output device (-1 the default) and the streaming thread's
    /// update interval in milliseconds.
    void Initialize(int deviceIndex, int updateIntervalMs);

    /// The distance model of the sources.
    void SetDistanceModel(int model) { distanceModel_ = model; }
    int GetDistanceModel() const { return distanceModel_; }

    /// Stops and releases every source and loaded sound.
    void Reset();

    /// The master volume.
    void SetListenerGain(float gain) { listenerGain_ = gain; }
    float GetListenerGain() const { return listenerGain_; }

    /// The listener's position.
    void SetListenerPosition(const Math::Vector3& position) { listenerPosition_ = position; }
    const Math::Vector3& GetListenerPosition() const { return listenerPosition_; }

    /// Number of resets since construction.
    int ResetCount() const { return resetCount_; }

private:
    int deviceIndex_ = -1;
    int updateIntervalMs_ = 30;
    int distanceModel_ = 0;
    int resetCount_ = 0;
    float listenerGain_ = 1.0f;
    Math::Vector3 listenerPosition_;
};
