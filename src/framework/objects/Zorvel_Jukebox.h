#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

class LoadedSound;
class SoundEngine;
class SoundSource;
struct lua_State;

namespace Zorvel {

class JukeBox;

/// A named list of tracks of a JukeBox's music, each played once plus its
/// repeat count.
class Playlist : public Core::Object {
public:
    /// One track: a music file of the owner and how often it plays again.
    struct Track {
        Core::String path;
        LoadedSound* sound = nullptr;
        int32_t repeatCount = 0;
        bool played = false;
    };

    /// The class registry's form: no name, no owner.
    Playlist() = default;
    Playlist(const Core::String& name, JukeBox* owner) : name_(name), owner_(owner) {}

    /// Appends the owner's loaded music file of exactly that path (a negative
    /// repeat count is 0); false without an owner or such a file.
    bool AddTrack(const Core::String& path, int32_t repeatCount);
    /// Every track is marked played (true when there is none).
    bool AllPlayed() const;
    /// Clears every played mark.
    void ResetPlayed();

    /// Name, owner, then per track its path and repeat count.
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::Playlist".
    const char* GetClassName() const override;
    int GetSize() const override;

    const Core::String& Name() const { return name_; }
    JukeBox* Owner() const { return owner_; }
    std::vector<Track>& Tracks() { return tracks_; }
    const std::vector<Track>& Tracks() const { return tracks_; }

private:
    std::vector<Track> tracks_;
    Core::String name_;
    JukeBox* owner_ = nullptr;
};

/// A level's background music: music files played track after track from
/// the current playlist, with shuffle (on the engine-wide random generator),
/// playlist repeat, per-track repeats and a cross-fade between tracks. The
/// sources are owned sources of the host's sound engine, listener-relative;
/// without a host or engine the JukeBox is silent.
class JukeBox : public Core::Object {
public:
    /// The class registry's form, filled by Load.
    JukeBox() = default;
    /// Setup with these paths.
    explicit JukeBox(const std::vector<Core::String>& paths);
    /// The script constructor "JukeBox"(path, path, ...): every argument a string.
    explicit JukeBox(lua_State* L);
    ~JukeBox() override;

    /// Pushes a handle with the metatable "JukeBox"; returns 1.
    int PushToScript(lua_State* L) override;
    /// The music paths from "\Resources" on, the playlists and the player's state.
    void Save(Core::File* file) override;
    /// Reads what Save wrote below the game's directory: the saved music,
    /// exactly the saved playlists, and, when the music played at saving,
    /// the saved track from where it was.
    void Load(Core::File* file) override;
    /// "Zorvel::JukeBox".
    const char* GetClassName() const override;
    int GetSize() const override;

    /// Loads the music files (those that load) and makes the playlist
    /// "Default" holding them all; stopped.
    void Setup(const std::vector<Core::String>& paths);
    /// A new playlist owned by this JukeBox; current when there is none.
    Playlist* AddPlaylist(const Core::String& name);
    /// The first playlist of that name, or null.
    Playlist* FindPlaylist(const Core::String& name) const;

    /// Plays the track at index of the current playlist (out of range: the
    /// first, or a random unplayed one with shuffle), fading the previous
    /// track out; false without tracks or when the source does not start.
    bool Play(int32_t index);
    /// Fades the current track out over the fade time and stops.
    void StopWithFade();
    /// Stops and makes the named playlist current; false when there is none.
    bool SetCurrentPlaylist(const Core::String& name);
    void Pause();
    void Rewind();
    /// The current track's source is playing.
    bool IsPlaying();
    /// Fades the current track to volume over fadeTime seconds (0: at
    /// once); nothing without a current track or for a volume that is not
    /// finite.
    void SetVolume(float volume, float fadeTime);
    /// The current track's gain, 0 without one.
    float GetVolume();
    void SetRepeat(bool repeat) { repeat_ = repeat; }
    bool GetRepeat() const { return repeat_; }
    void SetShuffle(bool shuffle) { shuffle_ = shuffle; }
    bool GetShuffle() const { return shuffle_; }
    /// Seconds of fade-in, fade-out and cross-fade; negative values are 0,
    /// infinite ones change nothing.
    void SetFadeTime(float seconds);
    float GetFadeTime() const { return fadeTime_; }
    /// The current track's index, -1 when stopped.
    int32_t GetCurrentTrack() const { return trackIndex_; }
    void NextTrack();
    void PreviousTrack();
    /// The per-frame step: track ends, repeats, cross-fades and gain ramps.
    void Update(float dt);

    /// The loaded music files, in the order given.
    const std::vector<LoadedSound*>& Music() const { return music_; }
    Playlist* CurrentPlaylist() const { return currentPlaylist_; }
    /// The sources of the current and of the fading track (null when none).
    SoundSource* CurrentSource();
    SoundSource* FadingSource();
    /// Music is on: set by Play, cleared by StopWithFade.
    bool IsOn() const { return playing_; }

    /// The script class "JukeBox" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<JukeBox> ScriptMethods[];

    int ScriptPlayMusic(lua_State* L);
    int ScriptSetCurrentPlaylist(lua_State* L);
    int ScriptStopMusic(lua_State* L);
    int ScriptPauseMusic(lua_State* L);
    int ScriptRewindMusic(lua_State* L);
    int ScriptIsPlaying(lua_State* L);
    int ScriptSetMusicVolume(lua_State* L);
    int ScriptGetMusicVolume(lua_State* L);
    int ScriptSetRepeat(lua_State* L);
    int ScriptGetRepeat(lua_State* L);
    int ScriptSetShuffle(lua_State* L);
    int ScriptGetShuffle(lua_State* L);
    int ScriptSetFadeTime(lua_State* L);
    int ScriptGetFadeTime(lua_State* L);
    int ScriptGetCurrentTrack(lua_State* L);
    int ScriptNextTrack(lua_State* L);
    int ScriptPreviousTrack(lua_State* L);

private:
    /// Loads the music files (those that load) and resets the player:
    /// no playlists, stopped, the set-up values.
    void LoadMusic(const std::vector<Core::String>& paths);
    /// Plays the track at index from the saved elapsed time on, keeping
    /// the saved repeats done and fade-in rate.
    void ResumeTrack(int32_t index);
    /// The host's sound engine after forgetting what an older engine
    /// generation held; null without one.
    ::SoundEngine* Engine();
    /// Starts the track at index of the current playlist with a fade-in.
    bool StartTrack(::SoundEngine* engine, int32_t index);
    /// The current source starts fading out over seconds (released at once
    /// when it plays sound).
    void FadeOutCurrent(::SoundEngine* engine, float seconds, const LoadedSound* sound);
    void ReleaseFading(::SoundEngine* engine);
    /// A random unplayed track of the current playlist (some must be unplayed).
    int32_t DrawUnplayed() const;
    /// Marks the current track played and starts the one that follows, if any.
    void ChooseNextTrack(::SoundEngine* engine);
    /// A track ended: play it again while repeats remain, else move on.
    /// True when the frame's update ends here.
    bool TrackEnded(::SoundEngine* engine);
    void RampFadeIn(float dt);
    void RampFadeOut(::SoundEngine* engine, float dt);
    int32_t TrackCount() const;

    std::vector<LoadedSound*> music_;
    std::vector<Core::ObjectPtr> playlists_;
    Playlist* currentPlaylist_ = nullptr;
    int32_t trackIndex_ = -1;
    int32_t repeatsDone_ = 0;
    SoundSource* currentSource_ = nullptr;
    SoundSource* fadingSource_ = nullptr;
    bool playing_ = false;
    bool repeat_ = false;
    bool shuffle_ = false;
    float volume_ = 1.0f;
    float fadeTime_ = 0.0f;
    float fadeInRate_ = 0.0f;
    float fadeOutRate_ = 0.0f;
    float elapsed_ = 0.0f;
    /// The engine generation that the music and the sources belong to.
    uint32_t generation_ = 0;
    bool bound_ = false;
};

} // namespace Zorvel
