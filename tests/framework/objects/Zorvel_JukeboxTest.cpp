// The JukeBox on a loopback engine: cross-fades heard in the rendered mix,
// cuts for a fade time of 0, per-track repeats, shuffle on the engine-wide
// generator, the track buttons, saved games and a level switch.
#include "Core_MemoryFile.h"
#include "Core_Random.h"
#include "SoundTestSupport.h"
#include "Zorvel_Jukebox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <set>
#include <vector>

namespace {

using SoundTest::SoundFixture;
using Zorvel::JukeBox;

class JukeBoxes : public SoundFixture {
protected:
    /// A mono file of seconds of one constant sample value.
    std::string WriteLevel(const std::string& path, double seconds, int16_t value)
    {
        const std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100), value);
        EXPECT_TRUE(WriteBytes(path, MakeWav(WavLayout(), Pcm16(samples))));
        return path;
    }

    /// dt of rendered sound with the sound thread's passes, then the
    /// JukeBox's update; the last rendered left sample.
    float Step(JukeBox& box, float dt)
    {
        const std::vector<float> mix = engine.RenderWithPasses(static_cast<int>(dt * 44100.0f), 441);
        box.Update(dt);
        return mix.empty() ? 0.0f : mix[mix.size() - 2];
    }

    /// The left sample at the end of a short render, without an update.
    float Listen()
    {
        const std::vector<float> mix = engine.Render(441);
        return mix[mix.size() - 2];
    }

    /// The track index after each of steps updates of dt.
    std::vector<int32_t> Tracks(JukeBox& box, float dt, int steps)
    {
        std::vector<int32_t> tracks;
        for (int i = 0; i < steps; ++i) {
            Step(box, dt);
            tracks.push_back(box.GetCurrentTrack());
        }
        return tracks;
    }
};

TEST_F(JukeBoxes, ACrossFadeMixesTheTracksLinearlyInTheRenderedOutput)
{
    const int16_t a = 8000;
    const int16_t b = 16000;
    JukeBox box({Core::String(WriteLevel(folder / "a.wav", 2.0, a)), Core::String(WriteLevel(folder / "b.wav", 2.0, b))});
    box.SetFadeTime(0.5f);
    ASSERT_TRUE(box.Play(0));
    const float dt = 0.125f;
    // The first track fades in for 0.5 s and plays alone until 0.5 s before
    // its end; the level heard then is the reference for full gain.
    for (int i = 0; i < 11; ++i)
        Step(box, dt);
    const float full = Listen();
    ASSERT_GT(full, 0.0f);
    EXPECT_EQ(box.GetCurrentTrack(), 0);
    // Update 12 reaches 1.5 s: the second track starts and the two cross
    // over, each update moving both gains by a quarter.
    struct Expected {
        float gainA, gainB;
    };
    const Expected fade[] = {{0.75f, 0.25f}, {0.5f, 0.5f}, {0.25f, 0.75f}};
    for (const Expected& e : fade) {
        Step(box, dt);
        SCOPED_TRACE(e.gainB);
        const float heard = Listen();
        EXPECT_EQ(box.GetCurrentTrack(), 1);
        EXPECT_NEAR(heard / full, (e.gainA * a + e.gainB * b) / a, 0.02);
        ASSERT_NE(box.CurrentSource(), nullptr);
        ASSERT_NE(box.FadingSource(), nullptr);
        EXPECT_NEAR(box.CurrentSource()->GetGain(), e.gainB, 1e-5);
        EXPECT_NEAR(box.FadingSource()->GetGain(), e.gainA, 1e-5);
    }
    Step(box, dt);
    EXPECT_NEAR(Listen() / full, static_cast<float>(b) / a, 0.02);
    EXPECT_EQ(box.FadingSource(), nullptr) << "the faded track is released";
}

TEST_F(JukeBoxes, AFadeTimeOfZeroCutsAtOnce)
{
    JukeBox box({Core::String(WriteLevel(folder / "a.wav", 1.0, 8000)), Core::String(WriteLevel(folder / "b.wav", 1.0, 9000))});
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        ASSERT_TRUE(box.Play(0));
        box.Update(0.01f);
        EXPECT_EQ(box.GetVolume(), 1.0f) << "full volume at the first update";
        if (stop)
            box.StopWithFade();
        else
            box.NextTrack();
        ASSERT_NE(box.FadingSource(), nullptr);
        box.Update(0.01f);
        EXPECT_EQ(box.FadingSource(), nullptr) << "the previous track is gone";
        EXPECT_EQ(box.GetCurrentTrack(), stop ? -1 : 1);
        EXPECT_EQ(box.IsPlaying(), !stop);
        EXPECT_FALSE(std::isnan(box.GetVolume()));
    }
}

TEST_F(JukeBoxes, ATrackPlaysAgainForItsRepeatCountThenThePlaylistMovesOn)
{
    const std::string a = WriteLevel(folder / "a.wav", 0.1, 8000);
    const std::string b = WriteLevel(folder / "b.wav", 0.1, 9000);
    JukeBox box({Core::String(a), Core::String(b)});
    Zorvel::Playlist* list = box.AddPlaylist("Twice");
    ASSERT_TRUE(list->AddTrack(Core::String(a), 2));
    ASSERT_TRUE(list->AddTrack(Core::String(b), -5));
    EXPECT_FALSE(list->AddTrack(Core::String(folder / "missing.wav"), 0));
    EXPECT_EQ(list->Tracks()[1].repeatCount, 0);
    ASSERT_TRUE(box.SetCurrentPlaylist("Twice"));
    ASSERT_TRUE(box.Play(-1));
    const std::vector<int32_t> tracks = Tracks(box, 0.025f, 20);
    // Three plays of 0.1 s of the first track, then one of the second, then
    // silence with the music still on.
    const auto firstOfB = std::find(tracks.begin(), tracks.end(), 1) - tracks.begin();
    EXPECT_GE(firstOfB, 11);
    EXPECT_LE(firstOfB, 13);
    EXPECT_EQ(tracks.back(), 1);
    EXPECT_EQ(box.CurrentSource(), nullptr);
    EXPECT_TRUE(box.IsOn());
}

TEST_F(JukeBoxes, ShufflePlaysEveryTrackOnceInAnOrderTheSeedRepeats)
{
    std::vector<Core::String> paths;
    for (int i = 0; i < 4; ++i)
        paths.emplace_back(WriteLevel(folder / ("t" + std::to_string(i) + ".wav"), 0.05, static_cast<int16_t>(1000 * (i + 1))));
    auto order = [&](bool repeat) {
        JukeBox box(paths);
        box.SetShuffle(true);
        box.SetRepeat(repeat);
        EXPECT_TRUE(box.Play(-1));
        std::vector<int32_t> played{box.GetCurrentTrack()};
        for (int32_t track : Tracks(box, 0.025f, 30))
            if (track != played.back())
                played.push_back(track);
        box.StopWithFade();
        return played;
    };
    Core::Random::Seed(77);
    const std::vector<int32_t> once = order(false);
    ASSERT_EQ(once.size(), 4u);
    EXPECT_EQ(std::set<int32_t>(once.begin(), once.end()).size(), 4u) << "each track once";
    Core::Random::Seed(77);
    EXPECT_EQ(order(false), once);
    Core::Random::Seed(77);
    const std::vector<int32_t> again = order(true);
    EXPECT_GT(again.size(), 4u) << "with repeat a new random pass starts";
}

TEST_F(JukeBoxes, TrackButtonsAndVolumeDoNothingWhereThereIsNothingToDo)
{
    JukeBox box({Core::String(WriteLevel(folder / "a.wav", 1.0, 8000)), Core::String(WriteLevel(folder / "b.wav", 1.0, 9000))});
    box.SetVolume(0.5f, 1.0f);
    EXPECT_EQ(box.GetVolume(), 0.0f);
    box.PreviousTrack();
    EXPECT_EQ(box.GetCurrentTrack(), -1);
    ASSERT_TRUE(box.Play(0));
    box.PreviousTrack();
    EXPECT_EQ(box.GetCurrentTrack(), 0);
    box.NextTrack();
    EXPECT_EQ(box.GetCurrentTrack(), 1);
    box.NextTrack();
    EXPECT_EQ(box.GetCurrentTrack(), 1);
    box.SetFadeTime(-3.0f);
    EXPECT_EQ(box.GetFadeTime(), 0.0f);
    EXPECT_FALSE(box.SetCurrentPlaylist("none"));
    JukeBox empty({Core::String(folder / "missing.ogg")});
    EXPECT_TRUE(empty.Music().empty());
    EXPECT_FALSE(empty.Play(-1));
}

TEST_F(JukeBoxes, NumbersThatAreNotFiniteNeverReachTheSavedJukeBox)
{
    // Volumes and fade times that are not finite, and a fade too short for a
    // finite rate, leave numbers that a saved game loads again.
    JukeBox box({Core::String(WriteLevel(folder / "a.wav", 1.0, 8000))});
    ASSERT_TRUE(box.Play(0));
    box.SetFadeTime(0.5f);
    const float infinity = std::numeric_limits<float>::infinity();
    for (const float volume : {std::numeric_limits<float>::quiet_NaN(), infinity, -infinity})
        box.SetVolume(volume, 1.0f);
    box.SetFadeTime(infinity);
    EXPECT_EQ(box.GetFadeTime(), 0.5f);
    box.SetVolume(0.75f, 1e-45f);
    Step(box, 0.01f);
    EXPECT_FLOAT_EQ(box.GetVolume(), 0.75f);
    Core::MemoryFile saved;
    saved.WriteObject(&box);
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr hold(in.ReadObjectAs<JukeBox>());
    ASSERT_NE(hold.GetAs<JukeBox>(), nullptr);
    hold.GetAs<JukeBox>()->StopWithFade();
    box.StopWithFade();
}

TEST_F(JukeBoxes, ASavedGameFindsItsMusicBelowAnotherInstallationAndResumesTheTrack)
{
    std::filesystem::create_directories(folder / "Resources/Music");
    std::vector<Core::String> paths;
    for (const char* name : {"one.wav", "two.wav"})
        paths.emplace_back(WriteLevel(folder / ("Resources/Music/" + std::string(name)), 1.0, 8000));
    Core::MemoryFile saved;
    {
        JukeBox box(paths);
        box.AddPlaylist("Mine")->AddTrack(paths[1], 3);
        ASSERT_TRUE(box.Play(1));
        saved.WriteObject(&box);
        box.StopWithFade();
    }
    TemporaryFolder other;
    std::filesystem::create_directories(other / "Resources/Music");
    for (const char* name : {"one.wav", "two.wav"})
        WriteLevel(other / ("Resources/Music/" + std::string(name)), 1.0, 8000);
    std::string root = other / "";
    root.pop_back();
    PAL::SetResourceRoot(root.c_str());
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr hold(in.ReadObjectAs<JukeBox>());
    auto* loaded = hold.GetAs<JukeBox>();
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->Music().size(), 2u);
    EXPECT_EQ(loaded->Music()[1]->GetFileName(), Core::String(other / "Resources/Music/two.wav"));
    EXPECT_EQ(loaded->GetCurrentTrack(), 1);
    EXPECT_TRUE(loaded->IsPlaying());
    ASSERT_NE(loaded->FindPlaylist("Mine"), nullptr);
    EXPECT_EQ(loaded->FindPlaylist("Mine")->Tracks().size(), 1u);
    EXPECT_EQ(loaded->FindPlaylist("Mine")->Tracks()[0].repeatCount, 3);
}

// Saving, loading and saving again gives the same bytes: the loaded JukeBox
// holds the saved playlists and no others, with the track names they were
// saved with (the game's scripts name music with backslashes), and its
// track plays on from where it was, in the repeat it had reached, heard in
// the mix.
TEST_F(JukeBoxes, ALoadedJukeBoxHoldsTheSavedPlaylistsAndPlaysOnWhereItWasSaved)
{
    std::filesystem::create_directories(folder / "Resources/Music");
    const std::string quiet = folder / "Resources/Music/quiet.wav";
    const std::string halves = folder / "Resources/Music/halves.wav";
    WriteLevel(quiet, 1.0, 4000);
    // A second at one level, then a second at twice that.
    std::vector<int16_t> samples(44100, 8000);
    samples.resize(88200, 16000);
    ASSERT_TRUE(WriteBytes(halves, MakeWav(WavLayout(), Pcm16(samples))));
    std::string root = folder / "";
    root.pop_back();
    const Core::String music = Core::String(root.c_str()) + "\\Resources\\Music\\";
    JukeBox box({music + "quiet.wav", music + "halves.wav"});
    box.AddPlaylist("Twice")->AddTrack(music + "halves.wav", 1);
    ASSERT_TRUE(box.SetCurrentPlaylist("Twice"));
    box.SetFadeTime(0.25f);
    ASSERT_TRUE(box.Play(0));
    // One whole play and 1.25 s of the repeat.
    for (int i = 0; i < 26; ++i)
        Step(box, 0.125f);
    const float level = Listen();
    ASSERT_GT(level, 0.0f);
    Core::MemoryFile saved;
    saved.WriteObject(&box);
    box.SetFadeTime(0.0f);
    box.StopWithFade();
    box.Update(0.0f);
    ASSERT_EQ(Listen(), 0.0f);

    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr hold(in.ReadObjectAs<JukeBox>());
    auto* loaded = hold.GetAs<JukeBox>();
    ASSERT_NE(loaded, nullptr);
    Core::MemoryFile again;
    again.WriteObject(loaded);
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    EXPECT_EQ(std::memcmp(again.GetData(), saved.GetData(), static_cast<size_t>(saved.GetLength())), 0);
    EXPECT_EQ(loaded->CurrentPlaylist(), loaded->FindPlaylist("Twice"));
    // It fades in again at its saved rate, in the second half of the track.
    Step(*loaded, 0.125f);
    Step(*loaded, 0.125f);
    EXPECT_NEAR(Listen() / level, 1.0, 0.02) << "the second half of the track, not its start";
    // The rest of the repeat, then the playlist has no more to play.
    for (int i = 0; i < 5; ++i)
        Step(*loaded, 0.125f);
    EXPECT_EQ(loaded->CurrentSource(), nullptr);
    EXPECT_TRUE(loaded->IsOn());
}

TEST_F(JukeBoxes, SavedPathsOutsideTheResourcesFolderDoNotLoad)
{
    WriteLevel(folder / "escaped.wav", 0.1, 8000);
    const char* tails[] = {"", "\\Resources\\..\\escaped.wav", "Resources\\x.wav", "\\..\\escaped.wav"};
    for (const char* tail : tails) {
        SCOPED_TRACE(tail);
        Core::MemoryFile body;
        Core::File::WriteInt32(body, uint32_t{1});
        Core::File::WriteString(body, tail);
        Core::File::WriteInt32(body, uint32_t{0});
        body.WriteObject(nullptr);
        JukeBox box;
        box.Load(&body);
        EXPECT_TRUE(box.Music().empty());
    }
}

TEST_F(JukeBoxes, AfterTheEngineFreedItsSoundsTheJukeBoxIsStoppedAndTouchesNothing)
{
    JukeBox box({Core::String(WriteLevel(folder / "a.wav", 1.0, 8000))});
    box.SetFadeTime(0.5f);
    ASSERT_TRUE(box.Play(0));
    box.Update(0.1f);
    box.StopWithFade();
    ASSERT_TRUE(box.Play(0));
    engine.Reset();
    box.Update(0.1f);
    EXPECT_FALSE(box.IsPlaying());
    EXPECT_FALSE(box.IsOn());
    EXPECT_EQ(box.FadingSource(), nullptr);
    box.StopWithFade();
    EXPECT_FALSE(box.Play(0));
}

} // namespace
