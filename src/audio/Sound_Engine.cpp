/*
 * Opens an OpenAL output device and context, loads sounds whole, split across two buffers, or
 * streamed, and plays them through three kinds of source: owned ones the caller keeps and
 * releases, fire-and-forget ones the engine removes when they end, and one shared source made at
 * Initialize. A sound thread runs UpdateSources at the update interval and shares the two source
 * lists with the main thread under a source lock; a second, pass lock is taken first by anything
 * that may read or rewind a stream's file, so refills can decode without holding the source lock.
 * Initialize must succeed before sounds load or sources play. Every loaded sound belongs to the
 * engine and is deleted with all the others.
 */
#include "Sound_Engine.h"

#include "Core_Allocation.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <typeinfo>
#include <utility>

namespace {

// Engine generations are unique in the process, so that a holder never
// mistakes a new engine's sources for those of a freed one.
uint32_t NextGeneration()
{
    // Function-static and atomic, so engines made on different threads still get distinct values;
    // the pre-increment means the first call returns 1.
    static std::atomic<uint32_t> last{0};
    return ++last;
}

bool NoError()
{
    // OpenAL keeps one error flag that this reads and clears, which is why callers call
    // alGetError() just before the operation they want to check.
    return alGetError() == AL_NO_ERROR;
}

// A split point clamped to [0, 1]; NaN counts as 0.
float ClampSplitPoint(float splitPoint)
{
    // NaN fails every comparison, so this one test sends NaN, zero and negatives to 0; for example
    // -0.3 gives 0, 0.4 stays 0.4 and 1.7 becomes 1.
    if (!(splitPoint > 0.0f))
        return 0.0f;
    return std::min(splitPoint, 1.0f);
}

uint32_t LowerToBlock(uint64_t bytes, uint32_t blockAlign)
{
    // A block align of 0 counts as 1 so the division is defined; the result rounds down to whole
    // blocks and is capped at UINT32_MAX, e.g. 330 bytes with blockAlign 4 gives 328.
    const uint64_t block = std::max<uint32_t>(blockAlign, 1);
    return static_cast<uint32_t>(std::min<uint64_t>(bytes / block * block, UINT32_MAX));
}

// The buffer formats hold 8- or 16-bit samples; wider samples (which the
// format table lets through for the encoder) would play as noise.
bool HasPlayableSamples(const LoadedSound& sound)
{
    return sound.GetBitsPerSample() == 8 || sound.GetBitsPerSample() == 16;
}

Core::String ALString(ALenum name)
{
    return Core::String(reinterpret_cast<const char*>(alGetString(name)));
}

std::atomic<SoundEngine::PlayObserver> playObserver{nullptr};

void TellPlayObserver(const SoundSource& source)
{
    if (const SoundEngine::PlayObserver observer = playObserver.load())
        observer(source);
}

// The output devices OpenAL lists and the index of its default one among
// them (0 when it names none of them).
struct DeviceList {
    std::vector<std::string> names;
    int defaultIndex = 0;
};

DeviceList ListOutputDevices()
{
    DeviceList list;
    // With a null device this query yields names each ended by a NUL, the whole list ended by an
    // empty name; the loop steps past each terminator until it meets that empty name.
    const ALCchar* names = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    const ALCchar* defaultName = alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER);
    for (const ALCchar* name = names; name != nullptr && *name != '\0'; name += std::strlen(name) + 1) {
        // The index is taken before the push, so it is the position the matching name is about to
        // get; if no name matches, it stays 0.
        if (defaultName != nullptr && std::strcmp(name, defaultName) == 0)
            list.defaultIndex = static_cast<int>(list.names.size());
        list.names.emplace_back(name);
    }
    return list;
}

// The default output device and a context on it, opened by PrepareOutput on
// a thread of its own while the main thread makes the window and renderer.
// Only the main thread starts, waits for and takes it; the thread's results
// are read after it has been joined. What no engine takes is closed when
// the process ends.
class PreparedOutput {
public:
    // Discard joins the worker first, so the thread never outlives this object.
    ~PreparedOutput() { Discard(); }

    void Start()
    {
        // A second Start while a worker is still joinable or an output is already held does
        // nothing.
        if (worker_.joinable() || device_ != nullptr)
            return;
        worker_ = std::thread([this] { Open(); });
    }

    // Waits for the opening to end.
    void Finish()
    {
        if (worker_.joinable())
            worker_.join();
    }

    // Hands over the device and context when they were opened for the
    // device of that name (null: OpenAL's default); else closes them.
    bool Take(const char* name, ALCdevice*& device, ALCcontext*& context)
    {
        // Joining first is what makes the worker's fields safe to read here.
        Finish();
        // A null name matches only an output the worker opened without a name (no devices were
        // listed); a given name must equal the default name the worker chose, so asking for
        // another device discards the prepared one.
        const bool matches = device_ != nullptr && context_ != nullptr
            && (name != nullptr ? named_ && name_ == name : !named_);
        if (!matches) {
            Discard();
            return false;
        }
        // exchange leaves this object empty, so a later Discard cannot close what the engine now
        // owns.
        device = std::exchange(device_, nullptr);
        context = std::exchange(context_, nullptr);
        return true;
    }

    void Discard()
    {
        Finish();
        // The context is destroyed before its device is closed.
        if (context_ != nullptr)
            alcDestroyContext(context_);
        if (device_ != nullptr)
            alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

private:
    // What OpenOutput does for the default device (index -1) with no
    // context attributes.
    void Open()
    {
        const DeviceList list = ListOutputDevices();
        named_ = !list.names.empty();
        // Picks the listed default the same way OpenOutput picks devices_[defaultDevice_] for an
        // index out of range, so Take can match by name.
        name_ = named_ ? list.names[list.defaultIndex] : std::string();
        device_ = alcOpenDevice(named_ ? name_.c_str() : nullptr);
        if (device_ != nullptr)
            context_ = alcCreateContext(device_, nullptr);
    }

    std::thread worker_;
    bool named_ = false;
    std::string name_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

PreparedOutput& Prepared()
{
    // Made on first use and destroyed at process end, which is when an output no engine took gets
    // closed.
    static PreparedOutput prepared;
    return prepared;
}

} // namespace

SoundEngine::PlayObserver SoundEngine::SetPlayObserver(PlayObserver observer)
{
    // The previous observer is returned so a caller can put it back.
    return playObserver.exchange(observer);
}

// --- Life --------------------------------------------------------------------

void SoundEngine::PrepareOutput()
{
    // Only starts the worker; the next engine's constructor waits for it to finish.
    Prepared().Start();
}

SoundEngine::SoundEngine() : generation_(NextGeneration())
{
    // OpenAL is asked one thing at a time: a prepared output is opened
    // before this engine lists the devices.
    Prepared().Finish();
    ListDevices();
    OggVorbisEntries::SetUp();
}

SoundEngine::~SoundEngine()
{
    // Sources and buffers go while their context is still current.
    Reset();
    // Shutdown stops the sound thread before it closes the output and destroys the locks.
    Shutdown();
    // After Shutdown thread_ is null, so FreeSounds goes ahead whether or not it can take the
    // locks.
    FreeSounds();
    OggVorbisEntries::Clear();
}

void SoundEngine::ListDevices()
{
    const DeviceList list = ListOutputDevices();
    for (const std::string& name : list.names)
        devices_.emplace_back(name.c_str());
    defaultDevice_ = list.defaultIndex;
}

bool SoundEngine::Initialize(int deviceIndex, int updateIntervalMs)
{
    // A second Initialize returns false and leaves the running engine untouched.
    if (initialized_)
        return false;
    // Set before the thread starts, because ThreadBody reads the interval once at its start.
    updateInterval_ = updateIntervalMs;
    if (!StartThread())
        return false;
    // The thread is stopped and its locks destroyed again when no output opens; StartThread
    // already cleans up after its own failure.
    if (!OpenOutput(deviceIndex)) {
        StopThread();
        DestroyLocks();
        return false;
    }
    // The sound thread is already running and walks ownedSources_, so the shared source is added
    // under the source lock. Being in a std::list, its address stays valid as other sources are
    // added or erased.
    if (Lock()) {
        SoundSource& shared = ownedSources_.emplace_back();
        if (shared.Create(true, false))
            sharedSource_ = &shared;
        else
            ownedSources_.pop_back();
        Unlock();
    }
    // Covers both a failed lock and a failed Create: everything Initialize made is undone in
    // reverse order.
    if (sharedSource_ == nullptr) {
        CloseOutput();
        StopThread();
        DestroyLocks();
        return false;
    }
    // Clearing the flag first keeps an older error from discarding the speed; on an error
    // speedOfSound_ keeps its earlier value.
    alGetError();
    ALfloat speed = 0.0f;
    alGetFloatv(AL_SPEED_OF_SOUND, &speed);
    if (NoError())
        speedOfSound_ = speed;
    // Applies the stored model to the new context, so a model chosen before Initialize takes
    // effect now.
    SetDistanceModel(distanceModel_);
    vendor_ = ALString(AL_VENDOR);
    version_ = ALString(AL_VERSION);
    renderer_ = ALString(AL_RENDERER);
    initialized_ = true;
    return true;
}

bool SoundEngine::StartThread()
{
    sourceLock_ = threadManager_.CreateMutex(0);
    passLock_ = threadManager_.CreateMutex(0);
    exitLock_ = threadManager_.CreateMutex(0);
    exitCondition_ = threadManager_.CreateCondition();
    threadExited_ = false;
    // A thread is made only when all four synchronisation objects exist.
    if (sourceLock_ != nullptr && passLock_ != nullptr && exitLock_ != nullptr && exitCondition_ != nullptr)
        thread_ = threadManager_.CreateThread(nullptr, &ThreadBody, this, PAL::ThreadPriority::Normal, false);
    if (thread_ == nullptr) {
        DestroyLocks();
        return false;
    }
    return true;
}

ALCdevice* SoundEngine::OpenDevice(const char* name)
{
    return alcOpenDevice(name);
}

bool SoundEngine::OpenOutput(int deviceIndex)
{
    // A valid index picks that device; any other, such as -1, picks the listed default; with no
    // devices listed name stays null and OpenAL chooses. With three devices, index 5 picks
    // devices_[defaultDevice_].
    const char* name = nullptr;
    if (deviceIndex >= 0 && deviceIndex < static_cast<int>(devices_.size()))
        name = devices_[deviceIndex].c_str();
    else if (!devices_.empty())
        name = devices_[defaultDevice_].c_str();
    // A prepared output of this device serves an engine that opens devices
    // the ordinary way (not one of a kind that opens its own); otherwise it
    // is closed first.
    const bool ordinary = typeid(*this) == typeid(SoundEngine);
    // A derived engine opens its own device, so a prepared output is closed first rather than left
    // holding the device.
    if (!ordinary)
        Prepared().Discard();
    // When the prepared output does not match, Take has already closed it before this fresh open.
    if (!ordinary || !Prepared().Take(name, device_, context_)) {
        device_ = OpenDevice(name);
        if (device_ == nullptr)
            return false;
        // This context gets ContextAttributes, while a prepared one is made with none, which is
        // why only a plain SoundEngine may take one.
        context_ = alcCreateContext(device_, ContextAttributes());
    }
    // One check covers a failed alcCreateContext and a failed make-current; CloseOutput frees
    // whatever was opened.
    if (context_ == nullptr || alcMakeContextCurrent(context_) != ALC_TRUE) {
        CloseOutput();
        return false;
    }
    // Clears any error left over from opening so later checks see only their own.
    alGetError();
    return true;
}

void SoundEngine::CloseOutput()
{
    if (context_ != nullptr) {
        // The context stops being current before it is destroyed, and is destroyed before its
        // device closes.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_ != nullptr) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
}

void SoundEngine::Shutdown()
{
    // A no-op before Initialize or after an earlier Shutdown, so the destructor can call it
    // unconditionally.
    if (!initialized_)
        return;
    // The thread goes before the locks and the output, since its passes use both.
    StopThread();
    DestroyLocks();
    vendor_.clear();
    version_.clear();
    renderer_.clear();
    speedOfSound_ = 0.0f;
    CloseOutput();
    initialized_ = false;
}

void SoundEngine::StopThread()
{
    if (thread_ == nullptr)
        return;
    // The thread can signal only once this side waits, since it needs the
    // exit lock; the flag makes a spurious wake-up wait again.
    threadManager_.LockMutex(exitLock_);
    threadManager_.StopThread(thread_, false);
    while (!threadExited_)
        threadManager_.WaitCondition(exitCondition_, exitLock_);
    threadManager_.UnlockMutex(exitLock_);
    thread_ = nullptr;
    // Join: the thread has left the engine; wait until its record is gone.
    while (threadManager_.GetThreadCount() != 0)
        PAL::ThreadManager::Sleep(1, nullptr);
}

void SoundEngine::DestroyLocks()
{
    // The handles are nulled after destruction; Shutdown and Initialize's failure paths both come
    // through here.
    threadManager_.DestroyCondition(exitCondition_);
    threadManager_.DestroyMutex(exitLock_);
    threadManager_.DestroyMutex(sourceLock_);
    threadManager_.DestroyMutex(passLock_);
    passLock_ = nullptr;
    exitCondition_ = nullptr;
    exitLock_ = nullptr;
    sourceLock_ = nullptr;
}

void SoundEngine::ThreadBody(PAL::Thread* thread)
{
    auto* engine = static_cast<SoundEngine*>(thread->GetUserData());
    // Read once per thread; a zero or negative interval becomes 1 so the loop always sleeps
    // between passes.
    const int interval = std::max(engine->updateInterval_.load(), 1);
    while (thread->ShouldRun()) {
        engine->UpdateSources();
        PAL::ThreadManager::Sleep(interval, thread);
    }
    // The flag is set and signalled under the exit lock that StopThread holds while waiting, so
    // the signal cannot fall between its check and its wait.
    engine->threadManager_.LockMutex(engine->exitLock_);
    engine->threadExited_ = true;
    engine->threadManager_.SignalCondition(engine->exitCondition_, false);
    engine->threadManager_.UnlockMutex(engine->exitLock_);
}

bool SoundEngine::Lock()
{
    // The source lock guards the source lists and the shared source.
    return threadManager_.LockMutex(sourceLock_);
}

void SoundEngine::Unlock()
{
    threadManager_.UnlockMutex(sourceLock_);
}

bool SoundEngine::LockStreams()
{
    // Pass lock before source lock, the same order UpdateSources uses, so the two threads cannot
    // deadlock; on failure the pass lock is released, so false means nothing is held.
    if (!threadManager_.LockMutex(passLock_))
        return false;
    if (Lock())
        return true;
    threadManager_.UnlockMutex(passLock_);
    return false;
}

void SoundEngine::UnlockStreams()
{
    // Released in the reverse order of LockStreams.
    Unlock();
    threadManager_.UnlockMutex(passLock_);
}

void SoundEngine::Reset()
{
    const bool locked = LockStreams();
    // Without the locks there is no sound thread to race with.
    if (!locked && thread_ != nullptr)
        return;
    // Clearing the lists destroys every source, the shared one included, which is why
    // sharedSource_ is nulled with them; the sounds go only after the sources.
    ownedSources_.clear();
    fireAndForgetSources_.clear();
    sharedSource_ = nullptr;
    DeleteSounds();
    if (locked)
        UnlockStreams();
}

// --- Loading -----------------------------------------------------------------

LoadedSound* SoundEngine::Adopt(LoadedSound* sound)
{
    // From here the engine owns the sound; DeleteSounds deletes it with all the others.
    loadedSounds_.push_back(sound);
    return sound;
}

LoadedSound* SoundEngine::LoadSound(const char* file, float splitPoint)
{
    // context_ is null before Initialize and after Shutdown, so nothing loads then.
    if (context_ == nullptr || file == nullptr)
        return nullptr;
    auto* sound = CORE_NEW LoadedSound();
    if (sound->ReadAll(file) != SoundFileOk || !UploadWhole(sound, splitPoint)) {
        // On any failure the half-made sound is deleted and null returned; nothing is cached.
        delete sound;
        return nullptr;
    }
    // The samples are freed once uploaded; the sound plays from its buffers from now on.
    std::free(sound->pcm_);
    sound->pcm_ = nullptr;
    // Keyed by the clamped split point, so FindLoadedSound must be asked with that value: a load
    // at 1.5 is found with 1.0.
    cache_.push_back(SoundCacheEntry{Core::String(file), sound->splitPoint_, sound});
    return Adopt(sound);
}

bool SoundEngine::UploadWhole(LoadedSound* sound, float splitPoint)
{
    if (!HasPlayableSamples(*sound))
        return false;
    // Any non-zero split point, even a negative one or NaN, asks for two buffers; clamping may
    // then put all the data in the second, e.g. -0.5 gives a first part of 0 bytes.
    const bool split = splitPoint != 0.0f;
    sound->splitPoint_ = split ? ClampSplitPoint(splitPoint) : 0.0f;
    if (!sound->CreateBuffers(split ? 2 : 1))
        return false;
    const uint32_t size = sound->dataSize_;
    // For example 1000 bytes, split 0.33, blockAlign 4: 330 lowers to 328, so the buffers get 328
    // and 672 bytes.
    const uint32_t first =
        split ? LowerToBlock(static_cast<uint64_t>(size * static_cast<double>(sound->splitPoint_)), sound->blockAlign_)
              : size;
    sound->FillBuffer(sound->buffers_[0], sound->pcm_, first);
    if (split)
        sound->FillBuffer(sound->buffers_[1], sound->pcm_ + first, size - first);
    return NoError();
}

LoadedSound* SoundEngine::LoadStreamedSound(const char* file, float seconds, int count)
{
    if (context_ == nullptr || file == nullptr)
        return nullptr;
    auto* sound = CORE_NEW LoadedSound();
    if (sound->Open(file) != SoundFileOk || !UploadStreamStart(sound, seconds, count)) {
        delete sound;
        return nullptr;
    }
    return Adopt(sound);
}

bool SoundEngine::UploadStreamStart(LoadedSound* sound, float seconds, int count)
{
    if (!HasPlayableSamples(*sound))
        return false;
    // At least two buffers: a count of 1 or less gives 2, a count of 4 gives 4.
    if (!sound->CreateBuffers(count > 1 ? static_cast<uint32_t>(count) : 2))
        return false;
    // A chunk never holds more than the whole data, whatever rate the file
    // claims.
    const double wanted = seconds > 0.0f ? static_cast<double>(seconds) * sound->averageBytesPerSecond_ : 0.0;
    const uint64_t whole = static_cast<uint64_t>(sound->dataSize_) + sound->blockAlign_;
    const uint64_t bytes = std::min<uint64_t>(wanted < static_cast<double>(whole) ? static_cast<uint64_t>(wanted) : whole,
                                              whole);
    sound->SetChunkSize(LowerToBlock(bytes, sound->blockAlign_));
    for (uint32_t i = 0; i < sound->bufferCount_; ++i) {
        uint32_t read = 0;
        // Each buffer takes the next chunk in turn, with as many bytes as ReadChunk reports.
        sound->ReadChunk(read);
        sound->FillBuffer(sound->buffers_[i], sound->pcm_, read);
    }
    return NoError();
}

LoadedSound* SoundEngine::LoadSoundAuto(const char* file, uint32_t threshold)
{
    uint32_t size = 0;
    {
        // The probe only reads the data size and is gone before loading starts.
        LoadedSound probe;
        if (probe.Open(file) != SoundFileOk)
            return nullptr;
        size = probe.GetDataSize();
    }
    // Data below the threshold loads whole and unsplit; anything larger streams in two buffers of
    // half a second each.
    return size < threshold ? LoadSound(file, 0.0f) : LoadStreamedSound(file, 0.5f, 2);
}

LoadedSound* SoundEngine::FindLoadedSound(const char* file, float splitPoint) const
{
    if (file == nullptr)
        return nullptr;
    // The split point is compared exactly, and the first match is returned.
    for (const SoundCacheEntry& entry : cache_)
        if (entry.fileName == file && entry.splitPoint == splitPoint)
            return entry.sound;
    return nullptr;
}

LoadedSound* SoundEngine::FindSoundByName(const char* file) const
{
    if (file == nullptr)
        return nullptr;
    // Searches every loaded sound, whole or streamed, and returns the first with that name.
    for (LoadedSound* sound : loadedSounds_)
        if (sound->GetFileName() == file)
            return sound;
    return nullptr;
}

LoadedSound* SoundEngine::GetSound(int index) const
{
    if (index < 0 || index >= static_cast<int>(loadedSounds_.size()))
        return nullptr;
    return loadedSounds_[index];
}

void SoundEngine::FreeSounds()
{
    const bool locked = LockStreams();
    // As in Reset: when the locks cannot be taken while a thread runs, nothing is freed.
    if (!locked && thread_ != nullptr)
        return;
    // Sources still playing a freed sound let go of it first.
    for (std::list<SoundSource>* list : {&ownedSources_, &fireAndForgetSources_})
        for (SoundSource& source : *list)
            source.DropSound();
    DeleteSounds();
    if (locked)
        UnlockStreams();
}

void SoundEngine::DeleteSounds()
{
    // A new generation is taken before the sounds are deleted, so anything comparing generations
    // sees them as replaced.
    generation_ = NextGeneration();
    for (LoadedSound* sound : loadedSounds_)
        delete sound;
    loadedSounds_.clear();
    cache_.clear();
}

// --- Owned sources -----------------------------------------------------------

SoundSource* SoundEngine::CreateSource(LoadedSound* sound, bool relative, bool looping)
{
    // Only the source lock: making a source reads no stream file. The returned pointer stays valid
    // until released, since the list never moves its elements.
    if (sound == nullptr || !Lock())
        return nullptr;
    SoundSource* source = &ownedSources_.emplace_back();
    if (!source->Create(relative, looping) || !source->Attach(sound)) {
        ownedSources_.pop_back();
        source = nullptr;
    }
    Unlock();
    return source;
}

bool SoundEngine::EraseSource(std::list<SoundSource>& list, SoundSource* source)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Matched by address; a pointer not in this list leaves it unchanged and gives false.
        if (&*it != source)
            continue;
        it->Stop();
        list.erase(it);
        return true;
    }
    return false;
}

bool SoundEngine::ReleaseSource(SoundSource* source)
{
    if (source == nullptr || !LockStreams())
        return false;
    // Owned sources are searched first, then fire-and-forget; the pass lock is held because Stop
    // may rewind a stream's file.
    const bool released = EraseSource(ownedSources_, source) || EraseSource(fireAndForgetSources_, source);
    // With the shared source released, every shared call returns false or a default value from
    // then on.
    if (released && source == sharedSource_)
        sharedSource_ = nullptr;
    UnlockStreams();
    return released;
}

bool SoundEngine::PlaySource(SoundSource* source)
{
    if (source == nullptr || !Lock())
        return false;
    // A source already playing is not restarted and the call returns false; the observer runs
    // while the source lock is held.
    const bool play = !source->IsPlaying();
    if (play) {
        source->Play();
        TellPlayObserver(*source);
    }
    Unlock();
    return play;
}

bool SoundEngine::PauseSource(SoundSource* source)
{
    if (source == nullptr)
        return false;
    // Unlike the other source operations, pausing takes no lock.
    source->Pause();
    return true;
}

bool SoundEngine::StopSource(SoundSource* source)
{
    if (source == nullptr || !LockStreams())
        return false;
    source->Stop();
    UnlockStreams();
    return true;
}

bool SoundEngine::RewindSource(SoundSource* source)
{
    if (source == nullptr || !LockStreams())
        return false;
    const bool rewound = source->Rewind();
    UnlockStreams();
    return rewound;
}

bool SoundEngine::SeekSource(SoundSource* source, double seconds)
{
    if (source == nullptr || !LockStreams())
        return false;
    const bool moved = source->Seek(seconds);
    UnlockStreams();
    return moved;
}

bool SoundEngine::IsSourcePlaying(SoundSource* source) const
{
    return source != nullptr && source->IsPlaying();
}

bool SoundEngine::IsSourceActive(SoundSource* source) const
{
    return source != nullptr && source->IsActive();
}

SoundSource* SoundEngine::FindSource(uint32_t id)
{
    // Fire-and-forget sources are searched first; the first id match wins.
    for (std::list<SoundSource>* list : {&fireAndForgetSources_, &ownedSources_})
        for (SoundSource& source : *list)
            if (source.GetId() == id)
                return &source;
    return nullptr;
}

template <class Operation>
bool SoundEngine::WithSource(uint32_t id, bool readsStream, Operation operation)
{
    // Operations that may touch a stream's file take both locks, queries only the source lock; a
    // missing id gives false just as a failing operation does.
    if (!(readsStream ? LockStreams() : Lock()))
        return false;
    SoundSource* source = FindSource(id);
    const bool result = source != nullptr && operation(*source);
    if (readsStream)
        UnlockStreams();
    else
        Unlock();
    return result;
}

bool SoundEngine::StopSourceById(uint32_t id)
{
    return WithSource(id, true, [](SoundSource& source) {
        source.Stop();
        return true;
    });
}

bool SoundEngine::RewindSourceById(uint32_t id)
{
    return WithSource(id, true, [](SoundSource& source) { return source.Rewind(); });
}

bool SoundEngine::IsSourcePlayingById(uint32_t id)
{
    return WithSource(id, false, [](SoundSource& source) { return source.IsPlaying(); });
}

bool SoundEngine::IsSourceActiveById(uint32_t id)
{
    return WithSource(id, false, [](SoundSource& source) { return source.IsActive(); });
}

// --- Fire-and-forget sources -------------------------------------------------

template <class Settings>
bool SoundEngine::PlayFireAndForget(LoadedSound* sound, uint32_t* id, bool looping, Settings apply)
{
    if (sound == nullptr || !Lock())
        return false;
    SoundSource* source = &fireAndForgetSources_.emplace_back();
    // Fire-and-forget sources are made relative.
    bool started = source->Create(true, looping);
    if (started && id != nullptr)
        *id = source->GetId();
    // The settings apply in order and stop at the first that fails.
    started = started && source->Attach(sound) && apply(*source);
    if (started) {
        source->Play();
        TellPlayObserver(*source);
    } else {
        fireAndForgetSources_.pop_back();
    }
    Unlock();
    return started;
}

bool SoundEngine::PlaySound(LoadedSound* sound, uint32_t* id, bool looping, float gain, float pitch)
{
    return PlayFireAndForget(sound, id, looping,
                             [&](SoundSource& source) { return source.SetGain(gain) && source.SetPitch(pitch); });
}

bool SoundEngine::PlaySound3D(LoadedSound* sound, uint32_t* id, const Math::Vector3& position,
                              const Math::Vector3& velocity, float rolloffFactor, float referenceDistance,
                              float maxDistance, bool looping, float gain, float pitch)
{
    return PlayFireAndForget(sound, id, looping, [&](SoundSource& source) {
        return source.SetPosition(position) && source.SetVelocity(velocity) &&
               source.SetReferenceDistance(referenceDistance) && source.SetMaxDistance(maxDistance) &&
               source.SetRolloffFactor(rolloffFactor) && source.SetGain(gain) && source.SetPitch(pitch);
    });
}

bool SoundEngine::PlaySoundCone(LoadedSound* sound, uint32_t* id, const Math::Vector3& position,
                                const Math::Vector3& velocity, const Math::Vector3&, float coneInnerAngle,
                                float coneOuterAngle, float coneOuterGain, float rolloffFactor,
                                float referenceDistance, float maxDistance, bool looping, float gain, float pitch)
{
    return PlayFireAndForget(sound, id, looping, [&](SoundSource& source) {
        return source.SetPosition(position) && source.SetVelocity(velocity) &&
               source.SetConeInnerAngle(coneInnerAngle) && source.SetConeOuterAngle(coneOuterAngle) &&
               source.SetConeOuterGain(coneOuterGain) && source.SetReferenceDistance(referenceDistance) &&
               source.SetMaxDistance(maxDistance) && source.SetRolloffFactor(rolloffFactor) && source.SetGain(gain) &&
               source.SetPitch(pitch);
    });
}

// --- Shared source -----------------------------------------------------------

bool SoundEngine::PlayShared(LoadedSound* sound, bool looping, float gain, float pitch)
{
    if (sharedSource_ == nullptr || !LockStreams())
        return false;
    SoundSource& shared = *sharedSource_;
    // Stopping first lets a new sound replace one still playing; the pass lock is held because
    // stopping a stream may rewind its file.
    shared.Stop();
    const bool ready = shared.Attach(sound) && shared.SetGain(gain) && shared.SetPitch(pitch) &&
                       shared.SetLooping(looping);
    if (ready) {
        shared.Play();
        TellPlayObserver(shared);
    }
    UnlockStreams();
    return ready;
}

bool SoundEngine::StopShared()
{
    return sharedSource_ != nullptr && StopSource(sharedSource_);
}

bool SoundEngine::RewindShared()
{
    return sharedSource_ != nullptr && RewindSource(sharedSource_);
}

bool SoundEngine::PauseShared()
{
    // PauseSource checks for null itself.
    return PauseSource(sharedSource_);
}

bool SoundEngine::IsSharedPlaying() const
{
    return IsSourcePlaying(sharedSource_);
}

bool SoundEngine::SetSharedGain(float gain)
{
    // The shared source's settings take no lock.
    return sharedSource_ != nullptr && sharedSource_->SetGain(gain);
}

float SoundEngine::GetSharedGain() const
{
    return sharedSource_ != nullptr ? sharedSource_->GetGain() : 0.0f;
}

bool SoundEngine::SetSharedPitch(float pitch)
{
    return sharedSource_ != nullptr && sharedSource_->SetPitch(pitch);
}

float SoundEngine::GetSharedPitch() const
{
    return sharedSource_ != nullptr ? sharedSource_->GetPitch() : 0.0f;
}

bool SoundEngine::SetSharedLooping(bool looping)
{
    return sharedSource_ != nullptr && sharedSource_->SetLooping(looping);
}

bool SoundEngine::GetSharedLooping() const
{
    return sharedSource_ != nullptr && sharedSource_->GetLooping();
}

// --- Listener and world ------------------------------------------------------

template <class Call, class Value>
bool SoundEngine::SetWorld(Call call, const Value& value, Value& cached)
{
    // The flag is cleared first so that only this call's error counts; the cached value, which the
    // getters return, changes only on success.
    alGetError();
    call();
    if (!NoError())
        return false;
    cached = value;
    return true;
}

bool SoundEngine::SetListenerPosition(const Math::Vector3& position)
{
    return SetWorld([&] { alListener3f(AL_POSITION, position.x, position.y, position.z); }, position,
                    listenerPosition_);
}

bool SoundEngine::SetListenerVelocity(const Math::Vector3& velocity)
{
    return SetWorld([&] { alListener3f(AL_VELOCITY, velocity.x, velocity.y, velocity.z); }, velocity,
                    listenerVelocity_);
}

bool SoundEngine::SetListenerOrientation(const Math::Vector3& at, const Math::Vector3& up)
{
    const ALfloat values[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    // Only at goes through SetWorld; up is stored after the call has succeeded.
    if (!SetWorld([&] { alListenerfv(AL_ORIENTATION, values); }, at, listenerAt_))
        return false;
    listenerUp_ = up;
    return true;
}

void SoundEngine::GetListenerOrientation(Math::Vector3& at, Math::Vector3& up) const
{
    at = listenerAt_;
    up = listenerUp_;
}

bool SoundEngine::SetListenerGain(float gain)
{
    return SetWorld([&] { alListenerf(AL_GAIN, gain); }, gain, listenerGain_);
}

bool SoundEngine::SetSpeedOfSound(float speed)
{
    return SetWorld([&] { alSpeedOfSound(speed); }, speed, speedOfSound_);
}

bool SoundEngine::SetDopplerFactor(float factor)
{
    return SetWorld([&] { alDopplerFactor(factor); }, factor, dopplerFactor_);
}

bool SoundEngine::SetDistanceModel(int model)
{
    static const ALenum models[] = {AL_NONE,
                                    AL_INVERSE_DISTANCE,
                                    AL_INVERSE_DISTANCE_CLAMPED,
                                    AL_LINEAR_DISTANCE,
                                    AL_LINEAR_DISTANCE_CLAMPED,
                                    AL_EXPONENT_DISTANCE,
                                    AL_EXPONENT_DISTANCE_CLAMPED};
    // A model outside the table is stored without calling OpenAL: 2 applies
    // AL_INVERSE_DISTANCE_CLAMPED, 9 is only stored.
    if (model >= 0 && model < static_cast<int>(std::size(models))) {
        alGetError();
        alDistanceModel(models[model]);
        if (!NoError())
            return false;
    }
    distanceModel_ = model;
    return true;
}

// --- The sound thread's pass -------------------------------------------------
//
// A pass holds the pass lock throughout and the source lock only around its
// walks of the lists, which make OpenAL queries and no file reads. Streamed
// sources are refilled between the walks: decoding never holds up the main
// thread's source operations. The main thread's operations that read or
// rewind a streamed sound's file (stop, rewind, release, the shared
// source, reset) take the pass lock before the source lock.

bool SoundEngine::UpdateSources()
{
    if (!threadManager_.LockMutex(passLock_))
        return false;
    if (!Lock()) {
        threadManager_.UnlockMutex(passLock_);
        return false;
    }
    // Iterators into std::list survive insertions, and every removal from the lists needs the pass
    // lock this pass holds, so the recorded positions stay valid after the source lock is dropped.
    streamWork_.clear();
    WalkFireAndForgetSources();
    WalkOwnedSources();
    Unlock();
    bool removals = false;
    // Refills run without the source lock, so the main thread can create and play sources
    // meanwhile.
    for (StreamWork& work : streamWork_)
        removals |= ServeStream(work);
    if (removals && Lock()) {
        // Only fire-and-forget work can be marked for removal, so only that list is erased from
        // here.
        for (const StreamWork& work : streamWork_)
            if (work.remove)
                fireAndForgetSources_.erase(work.position);
        Unlock();
    }
    threadManager_.UnlockMutex(passLock_);
    return true;
}

void SoundEngine::WalkFireAndForgetSources()
{
    for (auto it = fireAndForgetSources_.begin(); it != fireAndForgetSources_.end();) {
        SoundSource& source = *it;
        bool remove = false;
        // Single-buffer sources leave when done or without a sound; two-part ones leave when
        // inactive or without a sound, or when they end without looping, while looping ones step;
        // streamed ones wait for ServeStream, marked for removal when inactive or without a sound.
        switch (source.GetKind()) {
        case SoundSource::SingleBuffer:
            remove = source.GetSound() == nullptr || !source.IsPlayingOrPaused();
            break;
        case SoundSource::TwoPart:
            if (source.GetSound() == nullptr || !source.IsActive())
                remove = true;
            else if (!source.GetLooping())
                remove = !source.IsPlayingOrPaused();
            else
                source.StepTwoPart();
            break;
        case SoundSource::Streamed:
            streamWork_.push_back(
                StreamWork{&source, it, true, source.GetSound() == nullptr || !source.IsActive()});
            break;
        default:
            break;
        }
        // erase returns the next element, so the walk continues without skipping one.
        if (remove) {
            source.Stop();
            it = fireAndForgetSources_.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundEngine::WalkOwnedSources()
{
    for (auto it = ownedSources_.begin(); it != ownedSources_.end(); ++it) {
        SoundSource& source = *it;
        // Owned sources are never erased here; inactive ones are skipped.
        if (!source.IsActive())
            continue;
        switch (source.GetKind()) {
        case SoundSource::SingleBuffer:
            // A finished single-buffer source is stopped but stays in the list.
            if (!source.IsPlayingOrPaused())
                source.Stop();
            break;
        case SoundSource::TwoPart:
            if (source.GetLooping())
                source.StepTwoPart();
            break;
        case SoundSource::Streamed:
            if (source.GetSound() != nullptr)
                streamWork_.push_back(StreamWork{&source, it, false, false});
            break;
        default:
            break;
        }
    }
}

bool SoundEngine::ServeStream(StreamWork& work)
{
    SoundSource& source = *work.source;
    // Only stopped here; the list entry is erased later under the source lock.
    if (work.remove) {
        source.Stop();
        return true;
    }
    source.Refill();
    // Refilled first; a source still playing or paused needs nothing more.
    if (source.IsPlayingOrPaused())
        return false;
    if (source.QueuedBuffers() != 0) {
        // Buffers still queued means the source stopped only because it ran out before this
        // refill.
        alSourcePlay(source.GetName()); // ran dry before a refill
    } else if (source.GetLooping()) {
        source.Restart();
    } else if (work.fireAndForget) {
        source.Stop();
        work.remove = true;
    } else {
        // Queue everything again so that Stop refills it from the start.
        const LoadedSound* sound = source.GetSound();
        // All of the sound's buffers are queued again before Stop.
        alSourceQueueBuffers(source.GetName(), static_cast<ALsizei>(sound->GetBufferCount()), sound->GetBuffers());
        source.Stop();
    }
    return work.remove;
}
