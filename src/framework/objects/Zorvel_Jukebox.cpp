/*
 * Loads music through the sound engine of the current object host and plays the tracks of named
 * playlists, whose tracks point at those loaded sounds, through one current source while the
 * previous track fades out on a second source. Update, called each frame, notices a finished
 * source, replays it for its repeat count or picks the next track, starts a crossfade when a
 * track's remaining time falls within the fade time, and then moves both gains toward their
 * targets. Engine runs at the start of most operations and drops every sound and source pointer
 * once the engine's generation changes or the engine is gone. Save and Load write music as
 * resources-relative paths, playlists as objects and playback state as numbers, and a box that was
 * playing resumes at its saved position.
 */
#include "Zorvel_Jukebox.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_Random.h"
#include "PAL_Paths.h"
#include "Sound_Engine.h"
#include "Zorvel_ObjectHost.h"

#include <algorithm>
#include <cmath>

namespace Zorvel {

namespace {

// Factory given to the class registry under the Playlist name below.
Core::Object* NewPlaylist()
{
    return CORE_NEW Playlist();
}

Core::Object* NewJukeBox()
{
    return CORE_NEW JukeBox();
}

// GetClassName returns these registered names, so the name a saved object carries is the one the
// registry looks it up by.
const Core::ClassRegistration playlistRegistration("Zorvel::Playlist", &NewPlaylist);
const Core::ClassRegistration registration("Zorvel::JukeBox", &NewJukeBox);

/// Music larger than this many decoded bytes is streamed.
constexpr uint32_t StreamingThreshold = 262144;

// The tail of a music path from its last "resources" folder on ("" when
// there is none), with backslashes as separators so that saved games move
// between installations and systems. The lower-case folder is looked for
// first.
Core::String ResourcesTail(const Core::String& path)
{
    // Example: "C:/Game/resources/music/a.ogg" gives "\resources\music\a.ogg". The last match of
    // the folder name is used, and "\Resources" is looked for only when no lower-case match exists
    // anywhere in the path.
    Core::String native(path);
    std::replace(native.begin(), native.end(), '/', '\\');
    size_t at = native.rfind("\\resources");
    if (at == Core::String::npos)
        at = native.rfind("\\Resources");
    return at == Core::String::npos ? Core::String() : Core::String(native.substr(at));
}

// The path of a saved tail below the game's directory; "" for a tail that
// is not a folder path below it.
Core::String PathOfTail(const Core::String& tail)
{
    // A tail must begin with a backslash, and the rest of it must pass PAL::IsNameBelowFolder.
    if (tail.empty() || tail[0] != '\\' || !PAL::IsNameBelowFolder(tail.c_str() + 1))
        return Core::String();
    return PAL::MakeResourcePath("", tail.c_str());
}

// Gain change per second that takes a gain by change over seconds; 0 (a cut)
// when there is no time to fade in, or too little for a finite rate.
float FadeRate(float change, float seconds)
{
    // Example: a change of 0.8 over 2 seconds gives 0.4 per second. Zero, negative or NaN seconds
    // give 0, and so does 0.8 over 1e-40 seconds, whose quotient overflows a float to infinity.
    const float rate = seconds > 0.0f ? change / seconds : 0.0f;
    return std::isfinite(rate) ? rate : 0.0f;
}

float FadeOutRate(float gain, float seconds)
{
    // A gain of 0.6 faded over 3 seconds gives -0.2 per second, reaching 0 at the end.
    return FadeRate(-gain, seconds);
}

} // namespace

// ---- Playlist ---------------------------------------------------------------

bool Playlist::AddTrack(const Core::String& path, int32_t repeatCount)
{
    // A playlist with no owner accepts no track.
    if (owner_ == nullptr)
        return false;
    // A track is accepted only when its path exactly matches the file name of a sound its owner
    // loaded. The first match is used, the same path may be added more than once, a negative
    // repeat count becomes 0, and the new track starts unplayed.
    for (LoadedSound* sound : owner_->Music()) {
        if (sound == nullptr || sound->GetFileName() != path)
            continue;
        tracks_.push_back(Track{path, sound, std::max(repeatCount, 0), false});
        return true;
    }
    return false;
}

bool Playlist::AllPlayed() const
{
    // An empty playlist counts as all played.
    return std::all_of(tracks_.begin(), tracks_.end(), [](const Track& track) { return track.played; });
}

void Playlist::ResetPlayed()
{
    for (Track& track : tracks_)
        track.played = false;
}

void Playlist::Save(Core::File* file)
{
    // Played flags and sound pointers are not written: Load finds each track's sound again by its
    // path.
    Core::File::WriteString(*file, name_);
    file->WriteObject(owner_);
    Core::File::WriteInt32(*file, static_cast<uint32_t>(tracks_.size()));
    for (const Track& track : tracks_) {
        Core::File::WriteString(*file, track.path);
        Core::File::WriteInt32(*file, track.repeatCount);
    }
}

void Playlist::Load(Core::File* file)
{
    Core::File::ReadString(*file, name_);
    // The owner is read before the tracks because AddTrack needs the owner's music to accept them.
    owner_ = file->ReadObjectAs<JukeBox>();
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    if (!file->CheckCount(count, 8))
        return;
    // Reading stops at the first failed read, keeping the tracks added so far.
    for (uint32_t i = 0; i < count && !file->HasReadFailed(); ++i) {
        Core::String path;
        int32_t repeatCount = 0;
        Core::File::ReadString(*file, path);
        Core::File::ReadInt32(*file, repeatCount);
        // A game saved in another installation, or with other separators,
        // names the music of this one by the same path from the Resources
        // folder on; the track keeps the name it was saved with, so that it
        // saves as it was read.
        if (!AddTrack(path, repeatCount) && AddTrack(PathOfTail(ResourcesTail(path)), repeatCount))
            tracks_.back().path = path;
    }
}

const char* Playlist::GetClassName() const
{
    return playlistRegistration.name;
}

int Playlist::GetSize() const
{
    return static_cast<int>(sizeof(Playlist));
}

// ---- JukeBox: set-up --------------------------------------------------------

JukeBox::JukeBox(const std::vector<Core::String>& paths)
{
    // The music is loaded first, so that the Default playlist's tracks can find their sounds.
    Setup(paths);
}

JukeBox::~JukeBox() = default;

const char* JukeBox::GetClassName() const
{
    return registration.name;
}

int JukeBox::GetSize() const
{
    return static_cast<int>(sizeof(JukeBox));
}

::SoundEngine* JukeBox::Engine()
{
    ObjectHost* host = ObjectHost::Current();
    ::SoundEngine* engine = host != nullptr ? host->GetSoundEngine() : nullptr;
    // Stale when there is no host or engine, or when this box is bound and the engine now reports
    // another generation: bound at 3 with the engine at 4 is stale.
    const bool stale = engine == nullptr || (bound_ && engine->GetGeneration() != generation_);
    // The clearing runs only when something is held. Sources are dropped without being released,
    // since they belong to the engine that freed them. The slots of music_ stay but become
    // nullptr, which Save writes as "".
    if (stale && (bound_ || currentSource_ != nullptr || fadingSource_ != nullptr)) {
        // The engine freed its sounds (or is gone): forget them untouched.
        std::fill(music_.begin(), music_.end(), nullptr);
        for (const Core::ObjectPtr& list : playlists_)
            for (Playlist::Track& track : list.GetAs<Playlist>()->Tracks())
                track.sound = nullptr;
        currentSource_ = nullptr;
        fadingSource_ = nullptr;
        trackIndex_ = -1;
        playing_ = false;
        bound_ = false;
    }
    // A new engine is returned even when stale, but this box stays unbound until LoadMusic binds
    // it again.
    return engine;
}

void JukeBox::Setup(const std::vector<Core::String>& paths)
{
    LoadMusic(paths);
    // LoadMusic has just cleared the current playlist, so Default becomes current. Paths the
    // engine failed to load are skipped by AddTrack, since no sound matches them.
    Playlist* all = AddPlaylist("Default");
    for (const Core::String& path : paths)
        all->AddTrack(path, 0);
}

void JukeBox::LoadMusic(const std::vector<Core::String>& paths)
{
    music_.clear();
    playlists_.clear();
    ::SoundEngine* engine = Engine();
    if (engine != nullptr) {
        // Recording the generation binds this box to the engine's present set of sounds, which
        // Engine then watches.
        generation_ = engine->GetGeneration();
        bound_ = true;
        for (const Core::String& path : paths)
            if (LoadedSound* sound = engine->LoadSoundAuto(path.c_str(), StreamingThreshold))
                music_.push_back(sound);
    }
    // Every loaded box starts stopped, at full volume, with no fade, repeat or shuffle.
    currentPlaylist_ = nullptr;
    trackIndex_ = -1;
    repeatsDone_ = 0;
    currentSource_ = nullptr;
    fadingSource_ = nullptr;
    playing_ = false;
    repeat_ = false;
    shuffle_ = false;
    volume_ = 1.0f;
    fadeTime_ = 0.0f;
    fadeInRate_ = 0.0f;
    fadeOutRate_ = 0.0f;
    elapsed_ = 0.0f;
}

Playlist* JukeBox::AddPlaylist(const Core::String& name)
{
    auto* list = CORE_NEW Playlist(name, this);
    playlists_.emplace_back(list);
    // The first playlist added becomes current. Names are not checked for duplicates, and
    // FindPlaylist returns the first one with a given name.
    if (currentPlaylist_ == nullptr)
        currentPlaylist_ = list;
    return list;
}

Playlist* JukeBox::FindPlaylist(const Core::String& name) const
{
    for (const Core::ObjectPtr& list : playlists_)
        if (list.GetAs<Playlist>()->Name() == name)
            return list.GetAs<Playlist>();
    return nullptr;
}

int32_t JukeBox::TrackCount() const
{
    // Zero with no current playlist, which lets callers use it as the guard before indexing
    // tracks.
    return currentPlaylist_ != nullptr ? static_cast<int32_t>(currentPlaylist_->Tracks().size()) : 0;
}

SoundSource* JukeBox::CurrentSource()
{
    // Engine runs first, so a source pointer that went stale with the engine is returned as
    // nullptr.
    Engine();
    return currentSource_;
}

SoundSource* JukeBox::FadingSource()
{
    Engine();
    return fadingSource_;
}

// ---- JukeBox: playing -------------------------------------------------------

int32_t JukeBox::DrawUnplayed() const
{
    // The draw repeats until it lands on an unplayed track, so it must only run when the list is
    // non-empty and has an unplayed track. Play resets a fully played list first, and
    // ChooseNextTrack checks AllPlayed.
    const std::vector<Playlist::Track>& tracks = currentPlaylist_->Tracks();
    int32_t index = 0;
    do
        index = Core::Random::Next() % static_cast<int32_t>(tracks.size());
    while (tracks[static_cast<size_t>(index)].played);
    return index;
}

void JukeBox::ReleaseFading(::SoundEngine* engine)
{
    if (fadingSource_ != nullptr)
        engine->ReleaseSource(fadingSource_);
    fadingSource_ = nullptr;
}

void JukeBox::FadeOutCurrent(::SoundEngine* engine, float seconds, const LoadedSound* sound)
{
    // Only one fade-out exists at a time: an earlier fading source is released at once before the
    // current source takes its place.
    ReleaseFading(engine);
    fadingSource_ = currentSource_;
    currentSource_ = nullptr;
    if (fadingSource_ == nullptr)
        return;
    // When the outgoing source plays the very sound about to start, it is released instead of
    // faded, so the same music does not overlap itself.
    if (sound != nullptr && fadingSource_->GetSound() == sound)
        ReleaseFading(engine);
    else
        fadeOutRate_ = FadeOutRate(fadingSource_->GetGain(), seconds);
}

bool JukeBox::StartTrack(::SoundEngine* engine, int32_t index)
{
    LoadedSound* sound = currentPlaylist_->Tracks()[static_cast<size_t>(index)].sound;
    currentSource_ = engine->CreateSource(sound, true, false);
    if (currentSource_ == nullptr || !engine->PlaySource(currentSource_))
        return false;
    // The source starts silent, and SetVolume sets the rate up to volume_: volume 1 with a fade
    // time of 2 gives 0.5 per second. With a fade time of 0 the rate is 0, and RampFadeIn jumps
    // straight to volume_.
    currentSource_->SetGain(0.0f);
    SetVolume(volume_, fadeTime_);
    trackIndex_ = index;
    repeatsDone_ = 0;
    elapsed_ = 0.0f;
    return true;
}

bool JukeBox::Play(int32_t index)
{
    ::SoundEngine* engine = Engine();
    const int32_t count = TrackCount();
    if (engine == nullptr || count == 0)
        return false;
    // Resetting a fully played list lets a shuffle draw find a track.
    if (currentPlaylist_->AllPlayed())
        currentPlaylist_->ResetPlayed();
    // -1, or any index out of range, picks a random unplayed track when shuffling and the first
    // track otherwise.
    if (index < 0 || index >= count)
        index = shuffle_ ? DrawUnplayed() : 0;
    Playlist::Track& track = currentPlaylist_->Tracks()[static_cast<size_t>(index)];
    track.played = false;
    // The new track's sound is passed, so an outgoing source with the same sound is cut rather
    // than faded.
    FadeOutCurrent(engine, fadeTime_, track.sound);
    if (!StartTrack(engine, index))
        return false;
    playing_ = true;
    return true;
}

void JukeBox::ChooseNextTrack(::SoundEngine* engine)
{
    const int32_t count = TrackCount();
    if (trackIndex_ < 0 || trackIndex_ >= count)
        return;
    std::vector<Playlist::Track>& tracks = currentPlaylist_->Tracks();
    // A track counts as played when it finishes here, not when it starts.
    tracks[static_cast<size_t>(trackIndex_)].played = true;
    if (repeat_ && currentPlaylist_->AllPlayed())
        currentPlaylist_->ResetPlayed();
    // A next index equal to count means nothing follows, and playback simply ends with no current
    // source.
    int32_t next = count;
    if (!currentPlaylist_->AllPlayed()) {
        if (shuffle_)
            next = DrawUnplayed();
        else
            next = trackIndex_ + 1 == count && repeat_ ? 0 : trackIndex_ + 1;
    }
    if (next >= count)
        return;
    // If the next track's sound is still fading out, the fade is dropped so the two do not
    // overlap.
    if (fadingSource_ != nullptr && fadingSource_->GetSound() == tracks[static_cast<size_t>(next)].sound)
        ReleaseFading(engine);
    StartTrack(engine, next);
}

void JukeBox::StopWithFade()
{
    if (::SoundEngine* engine = Engine())
        FadeOutCurrent(engine, fadeTime_, nullptr);
    if (currentPlaylist_ != nullptr)
        currentPlaylist_->ResetPlayed();
    trackIndex_ = -1;
    repeatsDone_ = 0;
    elapsed_ = 0.0f;
    playing_ = false;
}

bool JukeBox::SetCurrentPlaylist(const Core::String& name)
{
    Playlist* found = FindPlaylist(name);
    if (found == nullptr)
        return false;
    // Switching playlists stops the present one with a fade, but does not start the new one.
    StopWithFade();
    currentPlaylist_ = found;
    return true;
}

void JukeBox::Pause()
{
    if (::SoundEngine* engine = Engine(); engine != nullptr && currentSource_ != nullptr)
        engine->PauseSource(currentSource_);
}

void JukeBox::Rewind()
{
    if (::SoundEngine* engine = Engine(); engine != nullptr && currentSource_ != nullptr)
        engine->RewindSource(currentSource_);
    // Elapsed time restarts so the end-of-track crossfade is timed from the rewound position.
    elapsed_ = 0.0f;
}

bool JukeBox::IsPlaying()
{
    ::SoundEngine* engine = Engine();
    return engine != nullptr && currentSource_ != nullptr && engine->IsSourcePlaying(currentSource_);
}

void JukeBox::SetVolume(float volume, float fadeTime)
{
    // With no current source the call changes nothing, not even volume_. The volume is not clamped
    // to any range.
    if (CurrentSource() == nullptr || !std::isfinite(volume))
        return;
    volume_ = volume;
    // Example: a gain of 0.2 raised to 1.0 over 2 seconds gives 0.4 per second. Lowering the
    // volume gives a negative rate, which RampFadeIn stops at the new volume.
    fadeInRate_ = FadeRate(volume - currentSource_->GetGain(), fadeTime);
}

float JukeBox::GetVolume()
{
    // During a fade-in this is the present gain, not the target held in volume_.
    return CurrentSource() != nullptr ? currentSource_->GetGain() : 0.0f;
}

void JukeBox::SetFadeTime(float seconds)
{
    if (std::isinf(seconds))
        return;
    // Infinite values are ignored. Negative values and NaN become 0, since NaN > 0 is false.
    fadeTime_ = seconds > 0.0f ? seconds : 0.0f;
}

void JukeBox::NextTrack()
{
    // Moves only forward within the list, with no wrap and no shuffle. From index -1 it plays
    // track 0.
    if (currentPlaylist_ != nullptr && trackIndex_ + 1 < TrackCount())
        Play(trackIndex_ + 1);
}

void JukeBox::PreviousTrack()
{
    // Does nothing at index 0 or with no current track.
    if (trackIndex_ - 1 >= 0)
        Play(trackIndex_ - 1);
}

bool JukeBox::TrackEnded(::SoundEngine* engine)
{
    // After a stop the finished source is just released. A true result makes Update skip the gain
    // ramps this frame.
    if (!playing_) {
        engine->ReleaseSource(currentSource_);
        currentSource_ = nullptr;
        return true;
    }
    const int32_t repeats = trackIndex_ >= 0 && trackIndex_ < TrackCount()
                                ? currentPlaylist_->Tracks()[static_cast<size_t>(trackIndex_)].repeatCount
                                : 0;
    // A repeat count of 2 plays a track three times. Each repeat restarts at full volume with no
    // fade-in.
    if (repeatsDone_ < repeats) {
        ++repeatsDone_;
        engine->PlaySource(currentSource_);
        currentSource_->SetGain(volume_);
        elapsed_ = 0.0f;
        return true;
    }
    repeatsDone_ = 0;
    engine->ReleaseSource(currentSource_);
    currentSource_ = nullptr;
    elapsed_ = 0.0f;
    // False lets Update go on to ramp the fade-in of the track ChooseNextTrack started.
    ChooseNextTrack(engine);
    return false;
}

void JukeBox::Update(float dt)
{
    ::SoundEngine* engine = Engine();
    if (engine == nullptr)
        return;
    if (currentSource_ == nullptr) {
        elapsed_ = 0.0f;
    } else if (!engine->IsSourceActive(currentSource_)) {
        if (TrackEnded(engine))
            return;
    } else if (playing_ && engine->IsSourcePlaying(currentSource_)) {
        elapsed_ += dt;
        const bool repeatsLeft = trackIndex_ >= 0 && trackIndex_ < TrackCount() &&
                                 repeatsDone_ < currentPlaylist_->Tracks()[static_cast<size_t>(trackIndex_)].repeatCount;
        const float remaining = static_cast<float>(currentSource_->GetSound()->GetDuration()) - elapsed_;
        // The crossfade starts once the remaining time is within the fade time. Example: for a
        // 120-second track with a fade time of 3, at 117 seconds the track fades out over the 3
        // seconds left while the next one fades in. While repeats remain, the track instead plays
        // to its end so TrackEnded can replay it.
        if (!repeatsLeft && remaining <= fadeTime_) {
            FadeOutCurrent(engine, remaining, nullptr);
            repeatsDone_ = 0;
            elapsed_ = 0.0f;
            ChooseNextTrack(engine);
        }
    }
    // Both ramps run every frame, including the one in which a crossfade began.
    RampFadeIn(dt);
    RampFadeOut(engine, dt);
}

void JukeBox::RampFadeIn(float dt)
{
    if (currentSource_ == nullptr)
        return;
    // A rate of 0 pins the gain to volume_, so a change made with no fade time takes effect at
    // once.
    if (fadeInRate_ == 0.0f) {
        currentSource_->SetGain(volume_);
        return;
    }
    float gain = fadeInRate_ * dt + currentSource_->GetGain();
    // The clamp stops the ramp at its target: a gain of 0.9 plus 0.5 × 0.4 gives 1.1, which is
    // held at 1.0. The rate is left as it is, and the clamp keeps the gain there on later frames.
    gain = fadeInRate_ > 0.0f ? std::min(gain, volume_) : std::max(gain, volume_);
    currentSource_->SetGain(gain);
}

void JukeBox::RampFadeOut(::SoundEngine* engine, float dt)
{
    if (fadingSource_ == nullptr)
        return;
    // A rate that is zero or NaN fails the < 0 test, so such a fade ends with an immediate
    // release.
    if ((currentSource_ != nullptr && currentSource_->GetSound() == fadingSource_->GetSound()) ||
        !(fadeOutRate_ < 0.0f)) {
        ReleaseFading(engine);
        return;
    }
    const float gain = fadeOutRate_ * dt + fadingSource_->GetGain();
    fadingSource_->SetGain(std::max(gain, 0.0f));
    // Example: a gain of 0.1 with a rate of -0.4 and a dt of 0.5 reaches -0.1, so it is set to 0
    // and the source is released.
    if (gain <= 0.0f) {
        fadeOutRate_ = 0.0f;
        ReleaseFading(engine);
    }
}

// ---- JukeBox: saving --------------------------------------------------------

void JukeBox::Save(Core::File* file)
{
    // Engine runs first, so sounds lost with an old engine are written as "".
    Engine();
    Core::File::WriteInt32(*file, static_cast<uint32_t>(music_.size()));
    for (LoadedSound* sound : music_)
        Core::File::WriteString(*file, sound != nullptr ? ResourcesTail(sound->GetFileName()) : Core::String());
    Core::File::WriteInt32(*file, static_cast<uint32_t>(playlists_.size()));
    for (const Core::ObjectPtr& list : playlists_)
        file->WriteObject(list.Get());
    // Load keeps this playlist as current only if the object read back is one of the listed
    // playlists.
    file->WriteObject(currentPlaylist_);
    // The order of these fields must match the reads in Load.
    Core::File::WriteInt32(*file, trackIndex_);
    Core::File::WriteInt32(*file, repeatsDone_);
    Core::File::WriteByte(*file, playing_);
    Core::File::WriteByte(*file, repeat_);
    Core::File::WriteByte(*file, shuffle_);
    Core::File::WriteInt32(*file, volume_);
    Core::File::WriteInt32(*file, fadeTime_);
    Core::File::WriteInt32(*file, fadeInRate_);
    Core::File::WriteInt32(*file, fadeOutRate_);
    Core::File::WriteInt32(*file, elapsed_);
    // This is the engine's live state, unlike playing_; Load resumes playback only on this flag.
    Core::File::WriteByte(*file, IsPlaying());
}

void JukeBox::Load(Core::File* file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    if (!file->CheckCount(count, 4))
        return;
    std::vector<Core::String> paths;
    for (uint32_t i = 0; i < count && !file->HasReadFailed(); ++i) {
        Core::String tail;
        Core::File::ReadString(*file, tail);
        paths.push_back(PathOfTail(tail));
    }
    // The playlists are the saved ones (their "Default" among them): a
    // loaded JukeBox holds what the saved one held and saves the same.
    LoadMusic(paths);
    // LoadMusic has already run, so each playlist read below can match its tracks against the
    // music of the owner read back with it.
    Core::File::ReadInt32(*file, count);
    if (!file->CheckCount(count, 1))
        return;
    for (uint32_t i = 0; i < count && !file->HasReadFailed(); ++i)
        if (Playlist* list = file->ReadObjectAs<Playlist>())
            playlists_.emplace_back(list);
    // The current playlist must be one of the list, which holds it.
    Playlist* current = file->ReadObjectAs<Playlist>();
    // If no listed playlist matches, LoadMusic has left no current playlist, so TrackCount is 0
    // and Play refuses to start.
    for (const Core::ObjectPtr& list : playlists_)
        if (list.Get() == current)
            currentPlaylist_ = current;
    bool playing = false;
    bool wasPlaying = false;
    int32_t trackIndex = -1;
    Core::File::ReadInt32(*file, trackIndex);
    Core::File::ReadInt32(*file, repeatsDone_);
    Core::File::ReadByte(*file, playing);
    Core::File::ReadByte(*file, repeat_);
    Core::File::ReadByte(*file, shuffle_);
    float numbers[5] = {};
    for (float& number : numbers)
        Core::File::ReadInt32(*file, number);
    Core::File::ReadByte(*file, wasPlaying);
    // No setter takes a number that is not finite, and no update makes one.
    if (!std::all_of(std::begin(numbers), std::end(numbers), [](float n) { return std::isfinite(n); }))
        file->RefuseValue();
    // On a failure the saved settings are not applied, but the music and playlists read so far are
    // already in place.
    if (file->HasReadFailed())
        return;
    volume_ = numbers[0];
    // SetFadeTime applies its rules again, so a negative saved value becomes 0.
    SetFadeTime(numbers[1]);
    fadeInRate_ = numbers[2];
    fadeOutRate_ = numbers[3];
    elapsed_ = numbers[4];
    playing_ = playing;
    trackIndex_ = trackIndex >= 0 && trackIndex < TrackCount() ? trackIndex : -1;
    // The raw saved index is passed on, and Play treats an out-of-range index as a fresh pick.
    if (wasPlaying)
        ResumeTrack(trackIndex);
}

void JukeBox::ResumeTrack(int32_t index)
{
    // These are saved because Play resets them through StartTrack. The fade-in rate is restored
    // because StartTrack recomputes it from a gain of 0.
    const int32_t repeatsDone = repeatsDone_;
    const float fadeInRate = fadeInRate_;
    const float elapsed = elapsed_;
    if (!Play(index))
        return;
    // The track goes on where it was saved, in the repeat it had reached
    // (the seek keeps inside the track).
    Engine()->SeekSource(currentSource_, elapsed);
    elapsed_ = elapsed;
    repeatsDone_ = repeatsDone;
    fadeInRate_ = fadeInRate;
}

} // namespace Zorvel
