#pragma once
#include "Script_MethodEntry.h"
#include "Zorvel_GameObject.h"

#include <cstdint>

class LoadedSound;
class SoundEngine;
class SoundSource;

namespace Zorvel {

/// A game object that plays one sound file through the game's sound engine.
/// It is bound to one loaded sound of the engine (whole sounds of the same
/// file and split point are shared, streamed ones are not) and, while it
/// plays, to one engine source. Both belong to the engine; the Sound forgets
/// them when the engine frees its sounds (a level switch). Without an object
/// host or a sound engine a Sound stays silent.
class Sound : public GameObject {
public:
    /// Where the source is placed.
    enum PositionMode : int32_t {
        /// Relative to the listener, never positioned.
        ListenerRelative = 0,
        /// At the object's position, with the depth of the listener camera's layer.
        ListenerDepth = 1,
        /// At the object's position, with the depth of the object's own layer.
        OwnLayerDepth = 2,
    };
    /// Decoded sizes from this many bytes on are streamed unless a whole load is asked for.
    static constexpr uint32_t StreamingThreshold = 0x40000;

    /// The class registry's form: nothing loaded.
    Sound();
    /// Setup with these arguments.
    Sound(const Core::String& path, int32_t positionMode, float intensity, bool looping, float splitPoint,
          bool loadWhole);
    /// A copy of the settings and of a whole-loaded sound; no source, no
    /// script call.
    Sound(const Sound& other);
    /// The script constructor "Sound"(file, [mode], [intensity], [looping],
    /// [split point], [load whole]); without arguments nothing is loaded.
    explicit Sound(lua_State* L);
    /// Releases a source it still holds (the engine's sources are limited).
    ~Sound() override;

    /// Pushes a handle with the metatable "Sound".
    int PushToScript(lua_State* L) override;
    /// A Clone.
    Sound* Create() const override;
    /// The GameObject body, then the file name without folders and the settings.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; the file is looked up below "Resources/Sounds".
    void Load(Core::File* file) override;
    /// "Zorvel::Sound".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// The GameObject's RequestDestroy, then Stop.
    void RequestDestroy() override;
    /// The GameObject sync record, then volume, pitch, intensity, looping, playing.
    void NetworkSyncSend(Core::File* file) override;
    /// Reads that record and follows the sender's settings and playing state.
    void NetworkSyncReceive(Core::File* file) override;
    /// The GameObject's Tick, Update once more, then places the source and
    /// releases it once it has ended.
    void Tick(float dt) override;

    /// Binds the Sound to the loaded sound of path and split point (loaded
    /// when the engine has none yet) and resets volume and pitch to 1.
    void Setup(const Core::String& path, int32_t positionMode, float intensity, bool looping, float splitPoint,
               bool loadWhole);
    /// A new Sound with these settings, name and position; the source's
    /// script gets "OnClone" with this Sound.
    Sound* Clone() const;

    /// Plays (creating a source when there is none; restart stops it first).
    /// True when the engine started the source.
    bool StartPlayback(bool restart);
    void Stop();
    void Pause();
    void Rewind();
    /// The source is playing (not paused, not ended).
    bool IsSourcePlaying();
    /// Negative volumes (and ones that are not finite) are ignored.
    void SetVolume(float volume);
    float GetVolume();
    /// Pitches of 0 or less (and ones that are not finite) are ignored.
    void SetPitch(float pitch);
    float GetPitch();
    void SetLooping(bool looping);
    bool GetLooping() const { return looping_; }
    /// The source's reference distance, applied at the next Tick.
    void SetIntensity(float intensity) { intensity_ = intensity; }
    float GetIntensity() const { return intensity_; }
    const Core::String& GetFileName() const { return fileName_; }
    int32_t GetPositionMode() const { return positionMode_; }
    float GetSplitPoint() const { return splitPoint_; }
    /// The loaded sound and the current source (null when none).
    LoadedSound* GetLoadedSound();
    SoundSource* GetSource();

    /// Releases the sources of Sounds in no layer whose playback has ended
    /// (such Sounds never tick); the game calls it once per frame. A Sound
    /// that was held by reference when it started and that nothing holds
    /// any more goes with its source; any other Sound stays and can play
    /// again.
    static void ReleaseFinishedUnlayered();

    /// The script class "Sound" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Sound> ScriptMethods[];

    int ScriptGetFileName(lua_State* L);
    int ScriptPlay(lua_State* L);
    int ScriptStop(lua_State* L);
    int ScriptPause(lua_State* L);
    int ScriptRewind(lua_State* L);
    int ScriptIsPlaying(lua_State* L);
    int ScriptSetVolume(lua_State* L);
    int ScriptGetVolume(lua_State* L);
    int ScriptSetPitch(lua_State* L);
    int ScriptGetPitch(lua_State* L);
    int ScriptSetIntensity(lua_State* L);
    int ScriptGetIntensity(lua_State* L);
    int ScriptSetLooping(lua_State* L);
    int ScriptGetLooping(lua_State* L);
    int ScriptClone(lua_State* L);

private:
    /// The playback settings that a saved game and a sync record end with.
    struct Playback {
        float volume = 1.0f;
        float pitch = 1.0f;
        float intensity = 10.0f;
        bool looping = false;
        bool playing = false;
    };
    /// Volume, pitch, intensity, looping and whether the source plays.
    void WritePlayback(Core::File* file);
    static Playback ReadPlayback(Core::File* file);

    /// The host's sound engine, after forgetting the source and sound of an
    /// older engine generation; null without one.
    ::SoundEngine* Engine();
    /// Finds or loads the sound of the file name and split point.
    void Bind(::SoundEngine* engine, const Core::String& path);
    void ReleaseSource(::SoundEngine* engine);
    void PlaceSource(::SoundEngine* engine);
    /// Keeps a Sound in no layer with a source in the list that
    /// ReleaseFinishedUnlayered walks.
    void WatchWhileUnlayered();
    /// Takes the Sound off that list (its destructor).
    void StopWatching();

    LoadedSound* sound_ = nullptr;
    SoundSource* source_ = nullptr;
    Core::String fileName_;
    bool looping_ = false;
    float splitPoint_ = 0.0f;
    int32_t positionMode_ = ListenerRelative;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    float intensity_ = 10.0f;
    bool loadWhole_ = false;
    /// The engine generation that sound_ and source_ belong to.
    uint32_t generation_ = 0;
    /// On the list of ReleaseFinishedUnlayered.
    bool watched_ = false;
};

} // namespace Zorvel
