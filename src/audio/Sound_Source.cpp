/*
 * Wraps one OpenAL source and the sound attached to it. Create makes the source. Attach binds a
 * LoadedSound in one of three ways: as a single buffer, as a two-part intro-and-loop pair, or as a
 * stream of queued buffers. Play, Stop, Rewind and Seek then act according to that kind. The
 * private Refill, Restart and StepTwoPart, open to the friend SoundEngine, keep streamed and
 * two-part sources fed from the sound's buffers and chunks. Most calls clear the OpenAL error
 * state before a call whose result they check, and property setters cache a value only once OpenAL
 * accepts it.
 */
#include "Sound_Source.h"

#include "Sound_LoadedSound.h"

#include <AL/al.h>
#include <algorithm>

namespace {

// Ids of sources across every engine of the process; the first is 1.
uint32_t lastSourceId = 0;

// Reads and clears the pending OpenAL error, so true means no AL call since the last check failed.
bool NoError()
{
    return alGetError() == AL_NO_ERROR;
}

} // namespace

SoundSource::~SoundSource()
{
    if (!created_)
        return;
    // The buffer is detached before the source is deleted, so the source no longer holds it; the
    // trailing alGetError drops any error these calls raised.
    alSourceStop(name_);
    alSourcei(name_, AL_BUFFER, 0);
    alDeleteSources(1, &name_);
    alGetError();
}

bool SoundSource::Create(bool relative, bool looping)
{
    if (created_)
        return false;
    // Clears any earlier error, so NoError below reports only on alGenSources.
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    if (!NoError())
        return false;
    name_ = name;
    alSourcei(name_, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    // kind_ is still Nothing here, so SetLooping only records the flag; a failed relative setting
    // deletes the fresh source and leaves the record uncreated.
    if (!NoError() || !SetLooping(looping)) {
        alDeleteSources(1, &name);
        alGetError();
        name_ = 0;
        return false;
    }
    relative_ = relative;
    // Ids are given only on success, so the first source created gets 1.
    id_ = ++lastSourceId;
    created_ = true;
    return true;
}

bool SoundSource::Attach(LoadedSound* sound)
{
    if (sound == nullptr) {
        Detach();
        return true;
    }
    // Stop rewinds a previously attached streamed sound before its buffers are taken off.
    Stop();
    alSourcei(name_, AL_BUFFER, 0);
    kind_ = Nothing;
    sound_ = nullptr;
    alGetError();
    const uint32_t count = sound->GetBufferCount();
    const ALuint* buffers = sound->GetBuffers();
    if (count == 0 || buffers == nullptr)
        return false;
    if (count == 1) {
        alSourcei(name_, AL_BUFFER, static_cast<ALint>(buffers[0]));
        alSourcei(name_, AL_LOOPING, looping_.load() ? AL_TRUE : AL_FALSE);
        kind_ = SingleBuffer;
    } else {
        alSourceQueueBuffers(name_, static_cast<ALsizei>(count), buffers);
        // Two buffers with a nonzero split point play as an intro followed by a looped part; any
        // other multi-buffer sound streams, and for both kinds looping is left to the sound thread
        // rather than AL_LOOPING.
        kind_ = count == 2 && sound->GetSplitPoint() != 0.0f ? TwoPart : Streamed;
    }
    if (!NoError()) {
        alSourcei(name_, AL_BUFFER, 0);
        alGetError();
        kind_ = Nothing;
        return false;
    }
    sound_ = sound;
    return true;
}

void SoundSource::Detach()
{
    Stop();
    kind_ = Nothing;
    alSourcei(name_, AL_BUFFER, 0);
    alGetError();
    sound_ = nullptr;
}

void SoundSource::DropSound()
{
    if (sound_ == nullptr)
        return;
    // Uses alSourceStop rather than Stop, since Stop would rewind a streamed sound and read its
    // data again.
    alSourceStop(name_);
    alSourcei(name_, AL_BUFFER, 0);
    alGetError();
    playing_.store(false);
    kind_ = Nothing;
    sound_ = nullptr;
}

void SoundSource::Play()
{
    alSourcePlay(name_);
    // Pause leaves this flag set, so IsActive stays true while paused.
    playing_.store(true);
}

void SoundSource::Pause()
{
    alSourcePause(name_);
}

void SoundSource::Stop()
{
    alSourceStop(name_);
    playing_.store(false);
    if (kind_ == Streamed)
        Rewind();
}

bool SoundSource::Rewind()
{
    // Taken before the stop below, so a playing source resumes afterwards; when Stop calls this,
    // the source is already stopped and stays so.
    const bool wasPlaying = IsPlaying();
    if (kind_ == Streamed) {
        // Stopping marks every queued buffer as processed, so the loop below can take the whole
        // queue back.
        alSourceStop(name_);
        const int processed = ProcessedBuffers();
        if (sound_ != nullptr && processed > 0) {
            sound_->RewindData();
            for (int i = 0; i < processed; ++i) {
                ALuint unqueued = 0;
                alSourceUnqueueBuffers(name_, 1, &unqueued);
            }
            for (uint32_t i = 0; i < sound_->GetBufferCount(); ++i) {
                const ALuint buffer = sound_->GetBuffers()[i];
                if (sound_->ReadChunkInto(buffer) != 0)
                    alSourceQueueBuffers(name_, 1, &buffer);
            }
        }
    }
    alSourceRewind(name_);
    if (wasPlaying)
        alSourcePlay(name_);
    return NoError();
}

bool SoundSource::Seek(double seconds)
{
    if (sound_ == nullptr)
        return false;
    const uint64_t frames = sound_->GetBlockAlign() != 0 ? sound_->GetDataSize() / sound_->GetBlockAlign() : 0;
    const double wanted = seconds > 0.0 ? seconds * sound_->GetSampleRate() : 0.0;
    // Clamped to the frame count: with 8000 bytes of data and a block align of 4 there are 2000
    // frames, so 0.5 s at 44100 Hz (22050 frames) becomes 2000.
    const uint64_t frame = wanted < static_cast<double>(frames) ? static_cast<uint64_t>(wanted) : frames;
    alGetError();
    if (kind_ != Streamed) {
        // OpenAL takes an offset inside the sound: the end is its last frame.
        const uint64_t last = frames > 0 ? frames - 1 : 0;
        // Continuing the example, a non-streamed sound gets offset 1999.
        alSourcei(name_, AL_SAMPLE_OFFSET, static_cast<ALint>(std::min(frame, last)));
        return NoError();
    }
    // The queue is played from the seek point on: the buffers are taken
    // back, filled from there and queued again.
    const bool wasPlaying = IsPlaying();
    alSourceStop(name_);
    // Clearing the buffer of the stopped source unqueues everything at once; a buffer that reads
    // no data from the seek point stays off the queue.
    alSourcei(name_, AL_BUFFER, 0);
    sound_->SeekFrame(frame);
    for (uint32_t i = 0; i < sound_->GetBufferCount(); ++i) {
        const ALuint buffer = sound_->GetBuffers()[i];
        if (sound_->ReadChunkInto(buffer) != 0)
            alSourceQueueBuffers(name_, 1, &buffer);
    }
    if (wasPlaying)
        alSourcePlay(name_);
    return NoError();
}

bool SoundSource::IsPlaying() const
{
    // AL_INITIAL remains when the query fails, which reads as not playing.
    ALint state = AL_INITIAL;
    alGetSourcei(name_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool SoundSource::IsPlayingOrPaused() const
{
    ALint state = AL_INITIAL;
    alGetSourcei(name_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool SoundSource::SetLooping(bool looping)
{
    bool accepted = true;
    // Only a single buffer loops inside OpenAL; for the other kinds the flag is read later, by
    // Refill for streams.
    if (kind_ == SingleBuffer) {
        alGetError();
        alSourcei(name_, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        accepted = NoError();
    }
    looping_.store(looping);
    return accepted;
}

bool SoundSource::SetFloat(int parameter, float value, float& cached)
{
    // Cleared first, so a stale error does not reject the value; the cache changes only on
    // success, so getters return the last accepted value.
    alGetError();
    alSourcef(name_, parameter, value);
    if (!NoError())
        return false;
    cached = value;
    return true;
}

bool SoundSource::SetVector(int parameter, const Math::Vector3& value, Math::Vector3& cached)
{
    alGetError();
    alSource3f(name_, parameter, value.x, value.y, value.z);
    if (!NoError())
        return false;
    cached = value;
    return true;
}

bool SoundSource::SetPosition(const Math::Vector3& position) { return SetVector(AL_POSITION, position, position_); }
bool SoundSource::SetVelocity(const Math::Vector3& velocity) { return SetVector(AL_VELOCITY, velocity, velocity_); }
bool SoundSource::SetDirection(const Math::Vector3& direction)
{
    return SetVector(AL_DIRECTION, direction, direction_);
}
bool SoundSource::SetConeInnerAngle(float angle) { return SetFloat(AL_CONE_INNER_ANGLE, angle, coneInnerAngle_); }
bool SoundSource::SetConeOuterAngle(float angle) { return SetFloat(AL_CONE_OUTER_ANGLE, angle, coneOuterAngle_); }
bool SoundSource::SetGain(float gain) { return SetFloat(AL_GAIN, gain, gain_); }
bool SoundSource::SetMinGain(float gain) { return SetFloat(AL_MIN_GAIN, gain, minGain_); }
bool SoundSource::SetMaxGain(float gain) { return SetFloat(AL_MAX_GAIN, gain, maxGain_); }
bool SoundSource::SetConeOuterGain(float gain) { return SetFloat(AL_CONE_OUTER_GAIN, gain, coneOuterGain_); }
bool SoundSource::SetPitch(float pitch) { return SetFloat(AL_PITCH, pitch, pitch_); }
bool SoundSource::SetRolloffFactor(float factor) { return SetFloat(AL_ROLLOFF_FACTOR, factor, rolloffFactor_); }
bool SoundSource::SetReferenceDistance(float distance)
{
    return SetFloat(AL_REFERENCE_DISTANCE, distance, referenceDistance_);
}
bool SoundSource::SetMaxDistance(float distance) { return SetFloat(AL_MAX_DISTANCE, distance, maxDistance_); }

int SoundSource::QueuedBuffers() const
{
    // Stays 0 when the query fails.
    ALint queued = 0;
    alGetSourcei(name_, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

int SoundSource::ProcessedBuffers() const
{
    ALint processed = 0;
    alGetSourcei(name_, AL_BUFFERS_PROCESSED, &processed);
    return processed;
}

void SoundSource::Refill()
{
    LoadedSound* sound = sound_;
    const int processed = ProcessedBuffers();
    for (int i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(name_, 1, &buffer);
        // At the end of the data a looping sound starts over at once; a non-looping one leaves the
        // buffer unqueued, so the queue drains and the source stops after its last chunk.
        uint32_t bytes = sound->ReadChunkInto(buffer);
        if (bytes == 0 && looping_.load()) {
            sound->RewindData();
            bytes = sound->ReadChunkInto(buffer);
        }
        if (bytes != 0)
            alSourceQueueBuffers(name_, 1, &buffer);
    }
}

void SoundSource::Restart()
{
    LoadedSound* sound = sound_;
    // Starts from the beginning of the data; every buffer is filled and queued before the single
    // play call.
    sound->RewindData();
    for (uint32_t i = 0; i < sound->GetBufferCount(); ++i) {
        // Every buffer is uploaded and queued, even when the data gives it nothing.
        uint32_t bytes = 0;
        sound->ReadChunk(bytes);
        const ALuint buffer = sound->GetBuffers()[i];
        sound->FillBuffer(buffer, sound->GetData(), bytes);
        alSourceQueueBuffers(name_, 1, &buffer);
    }
    alSourcePlay(name_);
}

void SoundSource::StepTwoPart()
{
    const int processed = ProcessedBuffers();
    // One processed buffer means the intro finished while the loop part still plays: the intro is
    // dropped and the remaining buffer loops in OpenAL.
    if (processed == 1) {
        ALuint intro = 0;
        alSourceUnqueueBuffers(name_, 1, &intro);
        alSourcei(name_, AL_LOOPING, AL_TRUE);
    } else if (processed == 2) {
        ALuint played[2] = {};
        alSourceUnqueueBuffers(name_, 2, played);
        const ALuint loop = sound_->GetBuffers()[1];
        alSourceQueueBuffers(name_, 1, &loop);
        alSourcei(name_, AL_LOOPING, AL_TRUE);
        alSourcePlay(name_);
    }
}
