#pragma once
#include "Core_String.h"
#include "Math_Vector3.h"
#include "PAL_ThreadManager.h"
#include "Sound_LoadedSound.h"
#include "Sound_Source.h"

#include <atomic>
#include <list>
#include <vector>

#include <AL/alc.h>

/// A whole-loaded sound kept for reuse, by file and split point.
struct SoundCacheEntry {
    Core::String fileName;
    float splitPoint = 0.0f;
    LoadedSound* sound = nullptr;
};

/// The game's OpenAL sound engine. It opens the output device, loads sound
/// files into OpenAL buffers (whole, split into intro and loop, or
/// streamed), owns every source, and runs the sound thread that refills
/// streamed sources, loops two-part sounds after their intro and removes
/// fire-and-forget sources once they have ended.
class SoundEngine {
public:
    /// Starts opening the default output device and a context on it on a
    /// thread of its own, so that it is ready when a sound engine opens that
    /// device (Initialize with the default index) a little later. The next
    /// engine to open a device takes it, or closes it when it opens another;
    /// one no engine takes is closed when the process ends. Results are as
    /// without it.
    static void PrepareOutput();

    /// Lists the output devices (after a prepared output has been opened);
    /// opens nothing.
    SoundEngine();
    /// Shuts down, frees every sound and destroys every source.
    virtual ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    /// Opens the device at deviceIndex (the default one when the index is
    /// out of range), starts the sound thread with its period in ms and
    /// makes the shared source. False when already initialised or on any
    /// failure, after undoing what was made.
    bool Initialize(int deviceIndex, int updateIntervalMs);
    /// Stops and joins the sound thread and closes the device.
    void Shutdown();
    /// Destroys every source and frees every loaded sound.
    void Reset();
    /// True between a successful Initialize and Shutdown.
    bool IsInitialized() const { return initialized_; }
    /// Changes each time the loaded sounds are freed (Reset, FreeSounds,
    /// Shutdown), to a value no engine of the process had before: a holder
    /// of sources or sounds from another generation must forget them
    /// without touching them.
    uint32_t GetGeneration() const { return generation_.load(); }

    // --- Loading (main thread) ---
    /// Loads a whole file into one buffer (split point 0) or two (intro and
    /// loop at the split point, clamped to [0, 1]); cached by file.
    LoadedSound* LoadSound(const char* file, float splitPoint);
    /// Opens a file for streaming through count buffers (at least 2) of
    /// seconds each; filled as it plays.
    LoadedSound* LoadStreamedSound(const char* file, float seconds, int count);
    /// Whole load when the decoded data is below threshold bytes, else a
    /// stream of two half-second buffers.
    LoadedSound* LoadSoundAuto(const char* file, uint32_t threshold);
    /// The cached sound loaded from exactly this path and split point.
    LoadedSound* FindLoadedSound(const char* file, float splitPoint) const;
    /// The first loaded sound of this file, or null.
    LoadedSound* FindSoundByName(const char* file) const;
    /// The loaded sound at index, or null.
    LoadedSound* GetSound(int index) const;
    /// Deletes every loaded sound and empties the cache.
    void FreeSounds();

    // --- Owned sources ---
    /// A new source playing sound, held until ReleaseSource; null on failure.
    SoundSource* CreateSource(LoadedSound* sound, bool relative, bool looping);
    /// Stops and destroys a source of either list; false when not listed.
    bool ReleaseSource(SoundSource* source);
    /// Plays a source that is not already playing (a paused one resumes).
    bool PlaySource(SoundSource* source);
    /// Pause, stop (clearing the playing flag) or rewind a source; false for null.
    bool PauseSource(SoundSource* source);
    bool StopSource(SoundSource* source);
    bool RewindSource(SoundSource* source);
    /// Moves a source's playback to seconds from the start of its sound
    /// (SoundSource::Seek); false for null or when OpenAL refuses.
    bool SeekSource(SoundSource* source, double seconds);
    /// OpenAL reports the source playing.
    bool IsSourcePlaying(SoundSource* source) const;
    /// The source's playing flag.
    bool IsSourceActive(SoundSource* source) const;
    /// The same on the source with that id, in either list; false when none has it.
    bool StopSourceById(uint32_t id);
    bool RewindSourceById(uint32_t id);
    bool IsSourcePlayingById(uint32_t id);
    bool IsSourceActiveById(uint32_t id);

    // --- Fire-and-forget sources: removed by the sound thread at their end ---
    /// Plays sound at the listener; the new source's id goes to id when given.
    bool PlaySound(LoadedSound* sound, uint32_t* id, bool looping, float gain, float pitch);
    /// Plays sound at a position with a velocity and distance attenuation.
    bool PlaySound3D(LoadedSound* sound, uint32_t* id, const Math::Vector3& position, const Math::Vector3& velocity,
                     float rolloffFactor, float referenceDistance, float maxDistance, bool looping, float gain,
                     float pitch);
    /// As PlaySound3D with a sound cone; direction is not applied.
    bool PlaySoundCone(LoadedSound* sound, uint32_t* id, const Math::Vector3& position,
                       const Math::Vector3& velocity, const Math::Vector3& direction, float coneInnerAngle,
                       float coneOuterAngle, float coneOuterGain, float rolloffFactor, float referenceDistance,
                       float maxDistance, bool looping, float gain, float pitch);

    // --- The shared source (made by Initialize, gone after Reset) ---
    /// Plays sound on the shared source; the other operations control it.
    bool PlayShared(LoadedSound* sound, bool looping, float gain, float pitch);
    bool StopShared();
    bool RewindShared();
    bool PauseShared();
    bool IsSharedPlaying() const;
    bool SetSharedGain(float gain);
    float GetSharedGain() const;
    bool SetSharedPitch(float pitch);
    float GetSharedPitch() const;
    bool SetSharedLooping(bool looping);
    bool GetSharedLooping() const;

    // --- Listener and world: setters keep a value only once OpenAL took it ---
    /// The listener's position, velocity and orientation (at, up).
    bool SetListenerPosition(const Math::Vector3& position);
    const Math::Vector3& GetListenerPosition() const { return listenerPosition_; }
    bool SetListenerVelocity(const Math::Vector3& velocity);
    const Math::Vector3& GetListenerVelocity() const { return listenerVelocity_; }
    bool SetListenerOrientation(const Math::Vector3& at, const Math::Vector3& up);
    void GetListenerOrientation(Math::Vector3& at, Math::Vector3& up) const;
    /// The master volume.
    bool SetListenerGain(float gain);
    float GetListenerGain() const { return listenerGain_; }
    /// The speed of sound and the Doppler factor of the world.
    bool SetSpeedOfSound(float speed);
    float GetSpeedOfSound() const { return speedOfSound_; }
    bool SetDopplerFactor(float factor);
    float GetDopplerFactor() const { return dopplerFactor_; }
    /// 0 none, 1 inverse, 2 inverse clamped, 3 linear, 4 linear clamped,
    /// 5 exponent, 6 exponent clamped; other numbers are only stored.
    bool SetDistanceModel(int model);
    int GetDistanceModel() const { return distanceModel_; }

    /// The output-device names, in OpenAL's order.
    const std::vector<Core::String>& GetDevices() const { return devices_; }
    /// Index of the default device among them.
    int GetDefaultDevice() const { return defaultDevice_; }
    /// OpenAL's vendor, version and renderer strings, kept by Initialize.
    const Core::String& GetVendor() const { return vendor_; }
    const Core::String& GetVersion() const { return version_; }
    const Core::String& GetRenderer() const { return renderer_; }
    /// The sound thread's period; a running thread keeps the one it started with.
    void SetUpdateInterval(int milliseconds) { updateInterval_ = milliseconds; }
    int GetUpdateInterval() const { return updateInterval_; }
    /// The shared source, or null.
    SoundSource* GetSharedSource() const { return sharedSource_; }

    /// One pass of the sound thread: refills streamed sources, loops
    /// two-part sounds, stops ended owned sources and removes ended
    /// fire-and-forget ones. Passes run one at a time. False when the locks
    /// could not be taken.
    bool UpdateSources();

    /// Told of every source an engine starts playing (owned, fire-and-forget
    /// or shared), right after it started, on the thread that started it and
    /// under the engine's source lock: tools and tests see what plays.
    using PlayObserver = void (*)(const SoundSource& source);
    /// Installs observer for every engine (null: none); returns the one
    /// installed before.
    static PlayObserver SetPlayObserver(PlayObserver observer);

    /// Encodes a WAV file as Ogg Vorbis at a quality chosen by level.
    static bool ConvertToOgg(const char* input, const char* output, int level);
    /// The variable-bit-rate quality of an encoder level.
    static float EncoderQuality(int level);

protected:
    /// Opens the output device of that name; null when it cannot.
    virtual ALCdevice* OpenDevice(const char* name);
    /// Attributes of the context made on the device (null: none).
    virtual const int* ContextAttributes() const { return nullptr; }
    /// The open device and context (null when closed).
    ALCdevice* GetDevice() const { return device_; }
    ALCcontext* GetContext() const { return context_; }

private:
    static void ThreadBody(PAL::Thread* thread);
    void ListDevices();
    bool StartThread();
    void StopThread();
    bool OpenOutput(int deviceIndex);
    void CloseOutput();
    void DestroyLocks();
    /// A streamed source to refill outside the source lock in this pass.
    struct StreamWork {
        SoundSource* source;
        std::list<SoundSource>::iterator position;
        bool fireAndForget;
        bool remove;
    };
    void WalkFireAndForgetSources();
    void WalkOwnedSources();
    /// Refills a streamed source and handles its end; true when the
    /// fire-and-forget record is to be removed.
    bool ServeStream(StreamWork& work);
    void DeleteSounds();
    /// The pass lock, then the source lock.
    bool LockStreams();
    void UnlockStreams();
    /// Under the source lock: a new fire-and-forget source playing sound
    /// once apply has set it up; removed again when anything fails.
    template <class Settings>
    bool PlayFireAndForget(LoadedSound* sound, uint32_t* id, bool looping, Settings apply);
    /// Runs operation on the source with that id under the source lock (and
    /// the pass lock first when it reads the stream); false when none.
    template <class Operation>
    bool WithSource(uint32_t id, bool readsStream, Operation operation);
    /// Makes one OpenAL world call and keeps value once OpenAL took it.
    template <class Call, class Value>
    bool SetWorld(Call call, const Value& value, Value& cached);
    SoundSource* FindSource(uint32_t id);
    bool EraseSource(std::list<SoundSource>& list, SoundSource* source);
    bool Lock();
    void Unlock();
    LoadedSound* Adopt(LoadedSound* sound);
    bool UploadWhole(LoadedSound* sound, float splitPoint);
    bool UploadStreamStart(LoadedSound* sound, float seconds, int count);

    bool initialized_ = false;
    PAL::ThreadManager threadManager_;
    PAL::Thread* thread_ = nullptr;
    PAL::Mutex* sourceLock_ = nullptr;
    PAL::Mutex* passLock_ = nullptr;
    PAL::Mutex* exitLock_ = nullptr;
    PAL::Condition* exitCondition_ = nullptr;
    bool threadExited_ = false;
    std::vector<Core::String> devices_;
    int defaultDevice_ = 0;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    Core::String vendor_;
    Core::String version_;
    Core::String renderer_;
    std::vector<LoadedSound*> loadedSounds_;
    std::vector<SoundCacheEntry> cache_;
    Math::Vector3 listenerPosition_;
    Math::Vector3 listenerVelocity_;
    Math::Vector3 listenerAt_;
    Math::Vector3 listenerUp_;
    float listenerGain_ = 1.0f;
    float speedOfSound_ = 0.0f;
    float dopplerFactor_ = 1.0f;
    int distanceModel_ = 2;
    SoundSource* sharedSource_ = nullptr;
    std::list<SoundSource> ownedSources_;
    std::list<SoundSource> fireAndForgetSources_;
    std::vector<StreamWork> streamWork_;
    std::atomic<int> updateInterval_{1};
    std::atomic<uint32_t> generation_;
};
