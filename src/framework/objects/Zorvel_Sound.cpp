#include "Zorvel_Sound.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "PAL_Paths.h"
#include "Sound_Engine.h"
#include "Zorvel_ObjectHost.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Zorvel {

namespace {

Core::Object* NewSound()
{
    return CORE_NEW Sound();
}

const Core::ClassRegistration registration("Zorvel::Sound", &NewSound);

// A Sound in no layer whose source plays. The list holds a reference (kept)
// only on a Sound that was already held by reference when it started (a
// one-shot the game made and let go of): such a Sound lives until its sound
// ends. A Sound nothing holds by reference (one a script made) is only
// watched: its life is its maker's, and its destructor takes it off the
// list.
struct WatchedSound {
    Sound* sound = nullptr;
    bool kept = false;
};

// Never destroyed, so that a Sound deleted during exit still finds it.
std::vector<WatchedSound>& UnlayeredSounds()
{
    static auto* sounds = new std::vector<WatchedSound>();
    return *sounds;
}

::SoundEngine* HostSoundEngine()
{
    ObjectHost* host = ObjectHost::Current();
    return host != nullptr ? host->GetSoundEngine() : nullptr;
}

// The path below "Resources/Sounds" of a saved name; "" for a name that is
// not a plain file name (it could reach outside that folder).
Core::String SavedSoundPath(const Core::String& name)
{
    if (!PAL::IsNameBelowFolder(name.c_str()) || Core::FileNameFromPath(name) != name)
        return Core::String();
    return PAL::MakeResourcePath("\\Resources\\Sounds\\", name.c_str());
}

} // namespace

Sound::Sound() = default;

Sound::Sound(const Core::String& path, int32_t positionMode, float intensity, bool looping, float splitPoint,
             bool loadWhole)
{
    Setup(path, positionMode, intensity, looping, splitPoint, loadWhole);
}

// A whole-loaded sound is shared through the engine's cache; a streamed one
// never is: the copy streams its own, as Setup would load it.
Sound::Sound(const Sound& other)
    : GameObject(other), fileName_(other.fileName_), looping_(other.looping_), splitPoint_(other.splitPoint_),
      positionMode_(other.positionMode_), volume_(other.volume_), pitch_(other.pitch_),
      intensity_(other.intensity_), loadWhole_(other.loadWhole_), generation_(other.generation_)
{
    if (::SoundEngine* engine = Engine(); engine != nullptr && !fileName_.empty())
        Bind(engine, fileName_);
}

Sound::~Sound()
{
    StopWatching();
    if (::SoundEngine* engine = Engine(); engine != nullptr)
        ReleaseSource(engine);
}

Sound* Sound::Create() const
{
    return Clone();
}

const char* Sound::GetClassName() const
{
    return registration.name;
}

int Sound::GetSize() const
{
    return static_cast<int>(sizeof(Sound));
}

::SoundEngine* Sound::Engine()
{
    ::SoundEngine* engine = HostSoundEngine();
    if (engine == nullptr) {
        // The engine is gone: what was held of it is gone too.
        sound_ = nullptr;
        source_ = nullptr;
        return nullptr;
    }
    if (engine->GetGeneration() != generation_) {
        sound_ = nullptr;
        source_ = nullptr;
        generation_ = engine->GetGeneration();
    }
    return engine;
}

LoadedSound* Sound::GetLoadedSound()
{
    Engine();
    return sound_;
}

SoundSource* Sound::GetSource()
{
    Engine();
    return source_;
}

void Sound::Bind(::SoundEngine* engine, const Core::String& path)
{
    LoadedSound* sound = engine->FindLoadedSound(path.c_str(), splitPoint_);
    if (sound == nullptr) {
        if (splitPoint_ != 0.0f || loadWhole_)
            sound = engine->LoadSound(path.c_str(), splitPoint_);
        else
            sound = engine->LoadSoundAuto(path.c_str(), StreamingThreshold);
    }
    sound_ = sound;
    if (sound != nullptr)
        fileName_ = sound->GetFileName();
}

void Sound::Setup(const Core::String& path, int32_t positionMode, float intensity, bool looping, float splitPoint,
                  bool loadWhole)
{
    loadWhole_ = loadWhole;
    splitPoint_ = splitPoint;
    ::SoundEngine* engine = Engine();
    if (source_ != nullptr && engine != nullptr)
        engine->ReleaseSource(source_);
    sound_ = nullptr;
    source_ = nullptr;
    if (engine != nullptr)
        Bind(engine, path);
    looping_ = looping;
    positionMode_ = positionMode;
    intensity_ = intensity;
    volume_ = 1.0f;
    pitch_ = 1.0f;
}

Sound* Sound::Clone() const
{
    auto* clone = CORE_NEW Sound(fileName_, positionMode_, intensity_, looping_, splitPoint_, loadWhole_);
    clone->volume_ = volume_;
    clone->pitch_ = pitch_;
    clone->ChangeName(Name());
    clone->MoveTo(Position());
    if (IsScriptStarted())
        const_cast<Sound*>(this)->CallOnClone(const_cast<Sound*>(this));
    return clone;
}

bool Sound::StartPlayback(bool restart)
{
    ::SoundEngine* engine = Engine();
    if (engine == nullptr)
        return false;
    if (source_ == nullptr) {
        // After a level switch the sound is loaded again from its file.
        if (sound_ == nullptr && !fileName_.empty())
            Bind(engine, fileName_);
        source_ = engine->CreateSource(sound_, positionMode_ == ListenerRelative, looping_);
        if (source_ == nullptr)
            return false;
    } else if (restart) {
        engine->StopSource(source_);
    }
    SetVolume(volume_);
    SetPitch(pitch_);
    SetLooping(looping_);
    const bool started = engine->PlaySource(source_);
    WatchWhileUnlayered();
    return started;
}

void Sound::WatchWhileUnlayered()
{
    if (OwningLayer() != nullptr || watched_)
        return;
    const bool kept = GetReferenceCount() > 0;
    if (kept)
        AddReference();
    UnlayeredSounds().push_back(WatchedSound{this, kept});
    watched_ = true;
}

void Sound::StopWatching()
{
    if (!watched_)
        return;
    std::vector<WatchedSound>& sounds = UnlayeredSounds();
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].sound == this) {
            // Only the destructor gets here: a reference the list held
            // has nothing left to keep.
            sounds.erase(sounds.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    watched_ = false;
}

void Sound::ReleaseFinishedUnlayered()
{
    std::vector<Sound*> ended;
    std::vector<WatchedSound>& sounds = UnlayeredSounds();
    for (size_t i = 0; i < sounds.size();) {
        Sound* sound = sounds[i].sound;
        ::SoundEngine* engine = sound->Engine();
        const bool done = engine == nullptr || sound->OwningLayer() != nullptr || sound->source_ == nullptr ||
                          !engine->IsSourceActive(sound->source_);
        if (!done) {
            ++i;
            continue;
        }
        // Only the source goes: the Sound can be played again.
        if (engine != nullptr && sound->OwningLayer() == nullptr)
            sound->ReleaseSource(engine);
        sound->watched_ = false;
        if (sounds[i].kept)
            ended.push_back(sound);
        sounds.erase(sounds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The references go only now: a one-shot that nothing else holds is
    // deleted here, outside the walk.
    for (Sound* sound : ended)
        sound->ReleaseReference();
}

void Sound::ReleaseSource(::SoundEngine* engine)
{
    if (source_ == nullptr)
        return;
    engine->ReleaseSource(source_);
    source_ = nullptr;
}

void Sound::Stop()
{
    if (::SoundEngine* engine = Engine(); engine != nullptr && source_ != nullptr)
        engine->StopSource(source_);
}

void Sound::Pause()
{
    if (::SoundEngine* engine = Engine(); engine != nullptr && source_ != nullptr)
        engine->PauseSource(source_);
}

void Sound::Rewind()
{
    if (::SoundEngine* engine = Engine(); engine != nullptr && source_ != nullptr)
        engine->RewindSource(source_);
}

bool Sound::IsSourcePlaying()
{
    ::SoundEngine* engine = Engine();
    return engine != nullptr && source_ != nullptr && engine->IsSourcePlaying(source_);
}

void Sound::SetVolume(float volume)
{
    if (!(volume >= 0.0f) || !std::isfinite(volume))
        return;
    volume_ = volume;
    if (GetSource() != nullptr)
        source_->SetGain(volume);
}

float Sound::GetVolume()
{
    return GetSource() != nullptr ? source_->GetGain() : volume_;
}

void Sound::SetPitch(float pitch)
{
    if (!(pitch > 0.0f) || !std::isfinite(pitch))
        return;
    pitch_ = pitch;
    if (GetSource() != nullptr)
        source_->SetPitch(pitch);
}

float Sound::GetPitch()
{
    return GetSource() != nullptr ? source_->GetPitch() : pitch_;
}

void Sound::SetLooping(bool looping)
{
    looping_ = looping;
    if (GetSource() != nullptr)
        source_->SetLooping(looping);
}

void Sound::RequestDestroy()
{
    GameObject::RequestDestroy();
    Stop();
}

void Sound::Tick(float dt)
{
    GameObject::Tick(dt);
    Update(dt);
    ::SoundEngine* engine = Engine();
    if (engine == nullptr || source_ == nullptr)
        return;
    PlaceSource(engine);
    if (!engine->IsSourceActive(source_))
        ReleaseSource(engine);
}

void Sound::PlaceSource(::SoundEngine*)
{
    source_->SetReferenceDistance(intensity_);
    ObjectHost* host = ObjectHost::Current();
    if (positionMode_ == ListenerDepth)
        source_->SetPosition(Math::Vector3(PositionX(), PositionY(), host->ListenerDepth()));
    else if (positionMode_ == OwnLayerDepth)
        source_->SetPosition(Math::Vector3(PositionX(), PositionY(), host->LayerDepth(OwningLayer())));
}

void Sound::WritePlayback(Core::File* file)
{
    Core::File::WriteInt32(*file, GetVolume());
    Core::File::WriteInt32(*file, GetPitch());
    Core::File::WriteInt32(*file, intensity_);
    Core::File::WriteByte(*file, looping_);
    Core::File::WriteByte(*file, IsSourcePlaying());
}

Sound::Playback Sound::ReadPlayback(Core::File* file)
{
    Playback playback;
    Core::File::ReadInt32(*file, playback.volume);
    Core::File::ReadInt32(*file, playback.pitch);
    Core::File::ReadInt32(*file, playback.intensity);
    Core::File::ReadByte(*file, playback.looping);
    Core::File::ReadByte(*file, playback.playing);
    return playback;
}

void Sound::Save(Core::File* file)
{
    GameObject::Save(file);
    Core::File::WriteString(*file, Core::FileNameFromPath(fileName_));
    Core::File::WriteInt32(*file, positionMode_);
    Core::File::WriteInt32(*file, splitPoint_);
    Core::File::WriteByte(*file, loadWhole_);
    WritePlayback(file);
}

void Sound::Load(Core::File* file)
{
    GameObject::Load(file);
    Core::String name;
    int32_t positionMode = 0;
    float splitPoint = 0.0f;
    bool loadWhole = false;
    Core::File::ReadString(*file, name);
    Core::File::ReadInt32(*file, positionMode);
    Core::File::ReadInt32(*file, splitPoint);
    Core::File::ReadByte(*file, loadWhole);
    const Playback saved = ReadPlayback(file);
    // The volume and pitch go through their setters' checks.
    if (!std::isfinite(saved.volume) || !std::isfinite(saved.pitch))
        file->RefuseValue();
    if (file->HasReadFailed())
        return;
    Setup(SavedSoundPath(name), positionMode, saved.intensity, saved.looping, splitPoint, loadWhole);
    SetVolume(saved.volume);
    SetPitch(saved.pitch);
    if (saved.playing)
        StartPlayback(false);
}

void Sound::NetworkSyncSend(Core::File* file)
{
    GameObject::NetworkSyncSend(file);
    WritePlayback(file);
}

void Sound::NetworkSyncReceive(Core::File* file)
{
    GameObject::NetworkSyncReceive(file);
    const Playback sent = ReadPlayback(file);
    if (file->HasReadFailed())
        return;
    SetLooping(sent.looping);
    SetIntensity(sent.intensity);
    SetVolume(sent.volume);
    SetPitch(sent.pitch);
    if (!sent.playing)
        Stop();
    else if (!IsSourcePlaying())
        StartPlayback(true);
}

} // namespace Zorvel
