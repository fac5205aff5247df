#pragma once
#include "Math_Vector3.h"

#include <atomic>
#include <cstdint>

class LoadedSound;

/// One OpenAL source of the sound engine, with the last values OpenAL
/// accepted for it. The engine keeps these records in its lists; callers
/// hold pointers to them. The playing flag is set by Play and cleared by
/// Stop, never by OpenAL; it and the looping flag are read by the sound
/// thread while the main thread may write them, so both are atomic.
class SoundSource {
public:
    /// What the source plays.
    enum Kind : int { Nothing = 0, SingleBuffer = 1, TwoPart = 2, Streamed = 3 };

    SoundSource() = default;
    /// Stops the source, detaches its buffers and deletes it.
    ~SoundSource();
    SoundSource(const SoundSource&) = delete;
    SoundSource& operator=(const SoundSource&) = delete;

    /// Makes the OpenAL source; false when already made or on an OpenAL error.
    bool Create(bool relative, bool looping);
    /// Plays sound (null detaches); false for a sound without buffers.
    bool Attach(LoadedSound* sound);
    /// Stops and forgets the attached sound.
    void Detach();
    /// Stops and forgets the attached sound without reading it again (it is
    /// about to be freed).
    void DropSound();
    /// Starts playing and sets the playing flag.
    void Play();
    void Pause();
    /// Stops, clears the playing flag and rewinds a streamed sound.
    void Stop();
    /// Back to the start; a streamed source refills its buffers from the
    /// start of its data and keeps playing when it was.
    bool Rewind();
    /// Moves the playback to seconds from the start of the sound (kept
    /// inside the sound; not a number counts as 0) without changing whether
    /// it plays; a streamed source refills its buffers from there. False
    /// without a sound or when OpenAL refuses.
    bool Seek(double seconds);
    /// OpenAL reports the source playing.
    bool IsPlaying() const;
    /// OpenAL reports it playing or paused.
    bool IsPlayingOrPaused() const;

    /// Loops a single-buffer sound in OpenAL; two-part and streamed sounds
    /// loop through the sound thread. Always records the flag.
    bool SetLooping(bool looping);
    /// The recorded looping flag.
    bool GetLooping() const { return looping_.load(); }
    /// The playing flag: set by Play, cleared by Stop.
    bool IsActive() const { return playing_.load(); }

    // Each setter makes one OpenAL call and keeps the value only when OpenAL
    // took it; each getter returns the kept value.
    bool SetPosition(const Math::Vector3& position);
    const Math::Vector3& GetPosition() const { return position_; }
    bool SetVelocity(const Math::Vector3& velocity);
    const Math::Vector3& GetVelocity() const { return velocity_; }
    bool SetDirection(const Math::Vector3& direction);
    const Math::Vector3& GetDirection() const { return direction_; }
    bool SetConeInnerAngle(float angle);
    float GetConeInnerAngle() const { return coneInnerAngle_; }
    bool SetConeOuterAngle(float angle);
    float GetConeOuterAngle() const { return coneOuterAngle_; }
    bool SetGain(float gain);
    float GetGain() const { return gain_; }
    bool SetMinGain(float gain);
    float GetMinGain() const { return minGain_; }
    bool SetMaxGain(float gain);
    float GetMaxGain() const { return maxGain_; }
    bool SetConeOuterGain(float gain);
    float GetConeOuterGain() const { return coneOuterGain_; }
    bool SetPitch(float pitch);
    float GetPitch() const { return pitch_; }
    bool SetRolloffFactor(float factor);
    float GetRolloffFactor() const { return rolloffFactor_; }
    bool SetReferenceDistance(float distance);
    float GetReferenceDistance() const { return referenceDistance_; }
    bool SetMaxDistance(float distance);
    float GetMaxDistance() const { return maxDistance_; }

    /// The attached sound, or null.
    LoadedSound* GetSound() const { return sound_; }
    /// The engine-wide id (from 1), 0 before Create.
    uint32_t GetId() const { return id_; }
    /// What the source plays (Kind).
    int GetKind() const { return kind_; }
    /// True once Create made the OpenAL source.
    bool IsCreated() const { return created_; }
    /// True for a source placed relative to the listener.
    bool IsRelative() const { return relative_; }
    /// The OpenAL source name (0 when none).
    unsigned GetName() const { return name_; }

private:
    friend class SoundEngine;

    bool SetFloat(int parameter, float value, float& cached);
    bool SetVector(int parameter, const Math::Vector3& value, Math::Vector3& cached);
    /// Refills the processed buffers of a streamed source from its sound.
    void Refill();
    /// Queues every buffer of the streamed sound again from the start of its
    /// data and plays.
    void Restart();
    /// The intro of a looping two-part sound has played: loop the rest.
    void StepTwoPart();
    int QueuedBuffers() const;
    int ProcessedBuffers() const;

    bool created_ = false;
    int kind_ = Nothing;
    uint32_t id_ = 0;
    Math::Vector3 position_;
    Math::Vector3 velocity_;
    Math::Vector3 direction_;
    float coneInnerAngle_ = 360.0f;
    float coneOuterAngle_ = 360.0f;
    bool relative_ = false;
    std::atomic<bool> looping_{false};
    std::atomic<bool> playing_{false};
    float gain_ = 1.0f;
    float minGain_ = 1.0f;
    float maxGain_ = 1.0f;
    float coneOuterGain_ = 0.0f;
    float pitch_ = 1.0f;
    float rolloffFactor_ = 1.0f;
    float referenceDistance_ = 0.0f;
    float maxDistance_ = 0.0f;
    unsigned name_ = 0;
    LoadedSound* sound_ = nullptr;
};
