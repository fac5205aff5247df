// The Sound object on a loopback engine: shared and streamed sounds, play,
// restart, pause and the end of a sound, placement by position mode, the
// saved body below the sounds folder, network sync, one-shot sounds in no
// layer, and a level switch under a playing Sound.
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "SoundTestSupport.h"
#include "Zorvel_Sound.h"

#include <AL/al.h>
#include <cmath>
#include <limits>

namespace {

using SoundTest::SoundFixture;
using Zorvel::Sound;

// Fixture that builds Sounds on the loopback engine from two generated tones, one short and one
// long enough to stream, and keeps every Sound it makes alive until teardown.
class SoundObjects : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // 4410 samples is fewer than the 6000 that the tests' PlayOut(6000) calls render, so those
        // calls run the short sound past its end.
        shortFile = WriteTone(folder / "short.wav", 4410);
        // 300,000 bytes of decoded data: streamed unless loaded whole.
        longFile = WriteTone(folder / "long.wav", 150000);
    }

    // The intensity is always 10. Storing the Sound in held gives it an owning reference, so the
    // returned raw pointer stays valid for the whole test, including across Tick and
    // ReleaseFinishedUnlayered.
    Sound* MakeSound(const std::string& path, int32_t mode = 0, bool looping = false, float split = 0.0f,
                     bool whole = false)
    {
        auto* sound = new Sound(Core::String(path), mode, 10.0f, looping, split, whole);
        held.emplace_back(sound);
        return sound;
    }

    // Reads the OpenAL playback position of the Sound's source in samples. The Sound must have a
    // source, because GetSource() is dereferenced. Starting at -1 keeps an unwritten result from
    // passing as position 0.
    static int SampleOffset(Sound* sound)
    {
        ALint offset = -1;
        alGetSourcei(sound->GetSource()->GetName(), AL_SAMPLE_OFFSET, &offset);
        return offset;
    }

    std::string shortFile;
    std::string longFile;
    // Owning references to every Sound made by MakeSound, released when the fixture ends.
    std::vector<Core::ObjectPtr> held;
};

// Sharing follows the file, the split point and the load style: two short Sounds with one split
// share a loaded sound, a different split gives each its own, and a long file shares only when
// loaded whole.
TEST_F(SoundObjects, WholeSoundsOfOneFileAndSplitPointAreSharedStreamsNever)
{
    struct Case {
        const char* name;
        bool longSound;
        float splitA, splitB;
        bool whole;
        bool shared;
    };
    const Case cases[] = {
        {"short, same split", false, 0.0f, 0.0f, false, true},
        {"short, other split", false, 0.0f, 0.5f, false, false},
        {"long, streamed", true, 0.0f, 0.0f, false, false},
        {"long, loaded whole", true, 0.0f, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& file = c.longSound ? longFile : shortFile;
        Sound* a = MakeSound(file, 0, false, c.splitA, c.whole);
        Sound* b = MakeSound(file, 0, false, c.splitB, c.whole);
        ASSERT_NE(a->GetLoadedSound(), nullptr);
        ASSERT_NE(b->GetLoadedSound(), nullptr);
        EXPECT_EQ(a->GetLoadedSound() == b->GetLoadedSound(), c.shared);
        EXPECT_EQ(a->GetFileName(), Core::String(file));
        Sound copy(*a);
        // A copy takes its original's split, so a short Sound's copy shares even when the pair did
        // not. For "short, other split": false || true gives true. For "long, streamed": false ||
        // false gives false.
        EXPECT_EQ(copy.GetLoadedSound() == a->GetLoadedSound(), c.shared || !c.longSound);
        // A copy starts with no source of its own, whatever it shares.
        EXPECT_EQ(copy.GetSource(), nullptr);
    }
}

TEST_F(SoundObjects, PlayRestartPauseAndTheEndOfTheSound)
{
    Sound* sound = MakeSound(shortFile);
    EXPECT_FALSE(sound->IsSourcePlaying());
    // Without restart, StartPlayback returns true only when it actually starts or resumes the
    // source.
    EXPECT_TRUE(sound->StartPlayback(false));
    EXPECT_TRUE(sound->IsSourcePlaying());
    engine.Render(1000);
    // One render of 1000 samples moves the position at least that far, which the restart below
    // must undo.
    EXPECT_GE(SampleOffset(sound), 1000);
    EXPECT_FALSE(sound->StartPlayback(false)) << "already playing";
    // Restart returns true even while playing, and the position goes back to sample 0.
    EXPECT_TRUE(sound->StartPlayback(true));
    EXPECT_EQ(SampleOffset(sound), 0);
    sound->Pause();
    EXPECT_FALSE(sound->IsSourcePlaying());
    EXPECT_TRUE(sound->StartPlayback(false)) << "a paused sound resumes";

    PlayOut(6000);
    EXPECT_FALSE(sound->IsSourcePlaying());
    ASSERT_NE(sound->GetSource(), nullptr);
    sound->Tick(0.016f);
    // An ended source stays attached until the next Tick, so IsSourcePlaying is false while
    // GetSource is still non-null.
    EXPECT_EQ(sound->GetSource(), nullptr) << "an ended source goes at the next tick";
    // After the old source is gone, playback makes a fresh one.
    EXPECT_TRUE(sound->StartPlayback(false));
    EXPECT_NE(sound->GetSource(), nullptr);
}

TEST_F(SoundObjects, IgnoredSettingsAndSettingsCarriedToTheSource)
{
    Sound* sound = MakeSound(shortFile);
    // A negative or NaN volume, and a zero, negative or NaN pitch, are dropped, so both settings
    // keep their default of 1.
    const float ignoredVolumes[] = {-1.0f, std::numeric_limits<float>::quiet_NaN()};
    const float ignoredPitches[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float v : ignoredVolumes)
        sound->SetVolume(v);
    for (float p : ignoredPitches)
        sound->SetPitch(p);
    EXPECT_EQ(sound->GetVolume(), 1.0f);
    EXPECT_EQ(sound->GetPitch(), 1.0f);
    sound->SetVolume(0.25f);
    sound->SetPitch(1.5f);
    sound->SetLooping(true);
    ASSERT_TRUE(sound->StartPlayback(false));
    // Settings made before playback are carried onto the new source when it starts.
    EXPECT_EQ(sound->GetSource()->GetGain(), 0.25f);
    EXPECT_EQ(sound->GetSource()->GetPitch(), 1.5f);
    EXPECT_TRUE(sound->GetSource()->GetLooping());
}

TEST_F(SoundObjects, EachTickPlacesTheSourceByItsPositionMode)
{
    // The layer's depth is 3 and the listener's depth is 7, so each case's z shows which depth the
    // mode used.
    Core::Object layer;
    host.depths[&layer] = 3.0f;
    host.listenerDepth = 7.0f;
    struct Case {
        int32_t mode;
        bool inLayer;
        float listenerDepth;
        Math::Vector3 expected;
        bool relative;
    };
    // Expected placement by mode: ListenerRelative sits at the origin, relative to the listener.
    // ListenerDepth gives (x, y, listener depth). OwnLayerDepth gives (x, y, layer depth), here
    // (5, -4, 3).
    const Case cases[] = {
        {Sound::ListenerRelative, true, 7.0f, Math::Vector3(0, 0, 0), true},
        {Sound::ListenerDepth, true, 7.0f, Math::Vector3(5, -4, 7), false},
        {Sound::ListenerDepth, false, 0.0f, Math::Vector3(5, -4, 0), false},
        {Sound::OwnLayerDepth, true, 7.0f, Math::Vector3(5, -4, 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        host.listenerDepth = c.listenerDepth;
        Sound* sound = MakeSound(shortFile, c.mode, true);
        sound->SetIntensity(42.0f);
        sound->MoveToXY(5.0f, -4.0f);
        if (c.inLayer)
            sound->ChangeLayer(&layer);
        ASSERT_TRUE(sound->StartPlayback(false));
        sound->Tick(0.01f);
        const Math::Vector3& at = sound->GetSource()->GetPosition();
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
        EXPECT_EQ(at.z, c.expected.z);
        EXPECT_EQ(sound->GetSource()->IsRelative(), c.relative);
        // The intensity, 42, becomes the source's reference distance.
        EXPECT_EQ(sound->GetSource()->GetReferenceDistance(), 42.0f);
        // Takes the Sound out of the local layer before the next case, so no Sound is left in it
        // when it goes out of scope.
        sound->ChangeLayer(nullptr);
    }
}

TEST_F(SoundObjects, ASavedSoundLoadsFromTheSoundsFolderAndResumesPlaying)
{
    // The tone is copied below the sounds folder because a loaded Sound looks for its file there,
    // not at the path it was saved from.
    WriteTone(folder / "Resources/Sounds/short.wav", 4410);
    Sound* sound = MakeSound(shortFile, Sound::OwnLayerDepth, true, 0.0f, true);
    sound->SetVolume(0.5f);
    sound->SetPitch(2.0f);
    sound->SetIntensity(4.0f);
    ASSERT_TRUE(sound->StartPlayback(false));
    Core::MemoryFile saved;
    saved.WriteObject(sound);
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr hold(in.ReadObjectAs<Sound>());
    auto* loaded = hold.GetAs<Sound>();
    ASSERT_NE(loaded, nullptr);
    // The loaded name points into the sounds folder, not to folder/short.wav, the file the sender
    // was made from.
    EXPECT_EQ(loaded->GetFileName(), Core::String(folder / "Resources/Sounds/short.wav"));
    EXPECT_EQ(loaded->GetPositionMode(), Sound::OwnLayerDepth);
    EXPECT_TRUE(loaded->GetLooping());
    EXPECT_EQ(loaded->GetVolume(), 0.5f);
    EXPECT_EQ(loaded->GetPitch(), 2.0f);
    EXPECT_EQ(loaded->GetIntensity(), 4.0f);
    // The playing state is saved too, so the loaded Sound starts its own source.
    EXPECT_TRUE(loaded->IsSourcePlaying());
}

TEST_F(SoundObjects, ASavedNameThatLeavesTheSoundsFolderLoadsNothing)
{
    WriteTone(folder / "Resources/escaped.wav", 4410);
    // Parent steps, an empty name, an absolute path and a nested climb out of the folder must each
    // be refused.
    const char* names[] = {"..", "../escaped.wav", "", "/etc/passwd", "Sub/../../escaped.wav"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        Sound source;
        Core::MemoryFile body;
        // The body is written by hand after the base object data, so that only the name changes
        // between cases.
        source.GameObject::Save(&body);
        Core::File::WriteString(body, name);
        Core::File::WriteInt32(body, int32_t{0});
        Core::File::WriteInt32(body, 0.0f);
        Core::File::WriteByte(body, false);
        Core::File::WriteInt32(body, 1.0f);
        Core::File::WriteInt32(body, 1.0f);
        Core::File::WriteInt32(body, 10.0f);
        Core::File::WriteByte(body, false);
        Core::File::WriteByte(body, true);
        Sound target;
        target.Load(&body);
        EXPECT_EQ(target.GetLoadedSound(), nullptr);
        EXPECT_TRUE(target.GetFileName().empty());
        EXPECT_FALSE(target.IsSourcePlaying());
    }
}

TEST_F(SoundObjects, NetworkSyncFollowsTheSendersSettingsAndPlayingState)
{
    Sound* sender = MakeSound(shortFile, 0, true);
    Sound* replica = MakeSound(shortFile, 0, false);
    sender->SetVolume(0.5f);
    sender->SetPitch(0.75f);
    sender->SetIntensity(3.0f);
    struct Step {
        bool senderPlays;
        bool replicaPlays;
    };
    // The second step plays again while already playing; the replica must stay playing. The third
    // stops the sender, and the replica must follow.
    for (const Step step : {Step{true, true}, Step{true, true}, Step{false, false}}) {
        if (step.senderPlays)
            sender->StartPlayback(false);
        else
            sender->Stop();
        Core::MemoryFile record;
        sender->NetworkSyncSend(&record);
        Core::MemoryFile in(record.GetData(), record.GetLength());
        replica->NetworkSyncReceive(&in);
        EXPECT_EQ(replica->IsSourcePlaying(), step.replicaPlays);
        // The replica was made without looping, so true here shows that looping arrived in the
        // record.
        EXPECT_TRUE(replica->GetLooping());
        EXPECT_EQ(replica->GetVolume(), 0.5f);
        EXPECT_EQ(replica->GetPitch(), 0.75f);
        EXPECT_EQ(replica->GetIntensity(), 3.0f);
    }
}

TEST_F(SoundObjects, AnEndedOneShotInNoLayerGivesUpItsSourceAndGoes)
{
    const int32_t before = Core::Object::GetLiveObjectCount();
    ALuint name = 0;
    {
        // The game's one-shot: started, and let go of at once.
        const Core::ObjectPtr oneShot = new Sound(Core::String(shortFile), 0, 10.0f, false, 0.0f, false);
        ASSERT_TRUE(oneShot.GetAs<Sound>()->StartPlayback(true));
        name = oneShot.GetAs<Sound>()->GetSource()->GetName();
    }
    Sound::ReleaseFinishedUnlayered();
    // While its sound plays, the live count shows it still exists with no reference held here.
    EXPECT_GT(Core::Object::GetLiveObjectCount(), before) << "kept while it plays";
    PlayOut(6000);
    Sound::ReleaseFinishedUnlayered();
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), before);
    // Once the sound has ended, the release pass destroys the Sound together with its OpenAL
    // source.
    EXPECT_FALSE(alIsSource(name));

    // One that is held elsewhere stays, without its source.
    Sound* kept = MakeSound(shortFile);
    ASSERT_TRUE(kept->StartPlayback(false));
    PlayOut(6000);
    Sound::ReleaseFinishedUnlayered();
    // A Sound held in held survives the pass and loses only its source, which StartPlayback
    // rebuilds.
    EXPECT_EQ(kept->GetSource(), nullptr);
    EXPECT_TRUE(kept->StartPlayback(false));
}

// A Sound that nothing holds by reference (as one a script made) keeps
// living after its sound ended: only its source goes, and it plays again.
TEST_F(SoundObjects, AnEndedSoundNothingCountsStaysWithoutItsSourceAndPlaysAgain)
{
    const int32_t before = Core::Object::GetLiveObjectCount();
    // Created with no reference at all, so nothing counts it.
    auto* sound = new Sound(Core::String(shortFile), 0, 10.0f, false, 0.0f, false);
    const int32_t made = Core::Object::GetLiveObjectCount();
    ASSERT_TRUE(sound->StartPlayback(false));
    const ALuint name = sound->GetSource()->GetName();
    PlayOut(6000);
    Sound::ReleaseFinishedUnlayered();
    ASSERT_EQ(Core::Object::GetLiveObjectCount(), made) << "the Sound is still there";
    EXPECT_EQ(sound->GetSource(), nullptr);
    EXPECT_FALSE(alIsSource(name));
    EXPECT_TRUE(sound->StartPlayback(true));
    EXPECT_TRUE(sound->IsSourcePlaying());
    // Deleted while it plays, it leaves the watch with its source.
    delete sound;
    Sound::ReleaseFinishedUnlayered();
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), before);
}

TEST_F(SoundObjects, AfterTheEngineFreedItsSoundsASoundForgetsThemAndLoadsAgain)
{
    Sound* sound = MakeSound(shortFile, Sound::ListenerDepth, true);
    ASSERT_TRUE(sound->StartPlayback(false));
    // The reset frees the engine's sources and loaded sounds while the Sound still plays.
    engine.Reset();
    // None of these may reach the freed source or sound.
    EXPECT_FALSE(sound->IsSourcePlaying());
    sound->Stop();
    sound->Tick(0.01f);
    EXPECT_EQ(sound->GetSource(), nullptr);
    EXPECT_EQ(sound->GetLoadedSound(), nullptr);
    EXPECT_TRUE(sound->StartPlayback(false));
    // Playback after the reset loads the sound again.
    EXPECT_NE(sound->GetLoadedSound(), nullptr);
    engine.Reset();
    Sound::ReleaseFinishedUnlayered();
}

// With no engine, playback fails and nothing is loaded, so the file name stays empty. Volume is
// still stored, and Tick does nothing.
TEST_F(SoundObjects, WithoutASoundEngineASoundIsSilent)
{
    host.engine = nullptr;
    Sound* sound = MakeSound(shortFile);
    EXPECT_FALSE(sound->StartPlayback(true));
    EXPECT_FALSE(sound->IsSourcePlaying());
    sound->Tick(0.01f);
    sound->SetVolume(0.5f);
    EXPECT_EQ(sound->GetVolume(), 0.5f);
    EXPECT_TRUE(sound->GetFileName().empty());
}

} // namespace
