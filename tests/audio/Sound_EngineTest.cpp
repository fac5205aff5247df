/*
 * Tests SoundEngine through LoopbackSoundEngine, comparing the rendered mix sample by sample with
 * the 16-bit data each test wrote as WAV. The Ogg Vorbis cases are compared with that file's own
 * decoded data. The fixture initialises the engine in SetUp and gives every test a temporary
 * folder. Sources made by DirectSource are not panned, so a rendered stereo frame is the file's
 * frame divided by 32768. RenderWithPasses stands in for the sound thread, so refills and end
 * handling happen at known frames. The last tests use plain engines on OpenAL Soft's null output
 * in real time.
 */
#include "LoopbackSoundEngine.h"
#include "WavFile.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>

namespace {

// A stereo signal that never repeats within a file, so that a skipped or
// repeated chunk shows.
std::vector<int16_t> Ramps(int frames)
{
    std::vector<int16_t> samples;
    for (int f = 0; f < frames; ++f) {
        // Left runs from -10000 upward in steps of 7 and repeats every 20000 frames.
        samples.push_back(static_cast<int16_t>((f * 7) % 20000 - 10000));
        // Right runs from 9000 downward in steps of 13 and repeats every 18000 frames. The pair
        // repeats only after 180,000 frames, longer than any file here.
        samples.push_back(static_cast<int16_t>(9000 - (f * 13) % 18000));
    }
    return samples;
}

struct LoopbackEngine : ::testing::Test {
    // Index -1 is out of range and opens the default device. The second argument is the update
    // interval that GetUpdateInterval reports in the null-output test.
    void SetUp() override { ASSERT_TRUE(engine.Initialize(-1, 30)); }

    std::string WriteWav(const std::string& name, const std::vector<int16_t>& stereo)
    {
        WavLayout layout;
        // Stereo; the other layout fields keep their defaults.
        layout.channels = 2;
        const std::string path = folder / name;
        // EXPECT rather than ASSERT, because ASSERT can only return from a void function. After a
        // failed write the path is still returned, and the load that follows then fails.
        EXPECT_TRUE(WriteBytes(path, MakeWav(layout, Pcm16(stereo))));
        return path;
    }

    // An owned source that sends its two channels straight to the two
    // outputs, so that the mix equals the samples.
    SoundSource* DirectSource(LoadedSound* sound, bool looping)
    {
        SoundSource* source = engine.CreateSource(sound, true, looping);
        if (source != nullptr)
            alSourcei(source->GetName(), AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        return source;
    }

    // Rendered frames from `from` on against `expected` (frame i of the
    // render is expected[(i) % frames] when wrapping).
    static void ExpectSamples(const std::vector<float>& rendered, const std::vector<int16_t>& expected, size_t frames,
                              bool wrap, float gain = 1.0f)
    {
        // Without wrapping, only the first frames * 2 samples are compared and the rest must be
        // silent. With wrapping, every sample is compared modulo the file length: a 13000-frame
        // loop rendered for 32500 frames compares frame 20000 with file frame 7000.
        const size_t count = wrap ? rendered.size() : std::min(rendered.size(), frames * 2);
        size_t mismatches = 0;
        for (size_t i = 0; i < count; ++i) {
            // Sample s at gain g is expected as g * s / 32768: 16384 at gain 0.5 expects 0.25.
            const float want = gain * expected[i % (frames * 2)] / 32768.0f;
            // Every mismatch is counted, but only the first five are reported, so the log stays
            // short.
            if (std::fabs(rendered[i] - want) > 1e-6f && mismatches++ < 5)
                ADD_FAILURE() << "frame " << i / 2 << " channel " << i % 2 << ": " << rendered[i] << " != " << want;
        }
        EXPECT_EQ(mismatches, 0u);
        // When wrapping, count equals the render size and this loop does nothing.
        for (size_t i = count; i < rendered.size(); ++i)
            if (rendered[i] != 0.0f) {
                ADD_FAILURE() << "sound after the end at frame " << i / 2;
                break;
            }
    }

    TemporaryFolder folder;
    LoopbackSoundEngine engine;
};

// A streamed sound plays without a gap or a repeat across its refills,
// looping or not, WAV or Ogg Vorbis; a finished one stops and rewinds.
TEST_F(LoopbackEngine, StreamedSoundsPlayGapFreeAcrossRefills)
{
    const int frames = 13000;
    const std::vector<int16_t> ramps = Ramps(frames);
    const std::string wav = WriteWav("stream.wav", ramps);
    const std::string ogg = folder / "stream.ogg";
    // The Ogg cases are compared with the Ogg file's own decoded data rather than the ramps,
    // because Vorbis coding is lossy.
    ASSERT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), 4));
    LoadedSound decodedOgg;
    ASSERT_EQ(decodedOgg.ReadAll(ogg.c_str()), SoundFileOk);
    const auto* oggSamples = reinterpret_cast<const int16_t*>(decodedOgg.GetData());
    // GetDataSize is in bytes; halving it gives the count of 16-bit samples.
    const std::vector<int16_t> oggPcm(oggSamples, oggSamples + decodedOgg.GetDataSize() / 2);

    struct Case { std::string file; const std::vector<int16_t>* pcm; bool looping; };
    for (const Case& c : {Case{wav, &ramps, false}, Case{wav, &ramps, true}, Case{ogg, &oggPcm, false},
                          Case{ogg, &oggPcm, true}}) {
        SCOPED_TRACE(c.file + (c.looping ? " looping" : ""));
        LoadedSound* sound = engine.LoadStreamedSound(c.file.c_str(), 0.05f, 2);
        ASSERT_NE(sound, nullptr);
        // 0.05 s of the file is 2205 frames of 4 bytes each.
        EXPECT_EQ(sound->GetChunkSize(), 2205u * 4);
        SoundSource* source = DirectSource(sound, c.looping);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetKind(), SoundSource::Streamed);
        ASSERT_TRUE(engine.PlaySource(source));
        const size_t length = c.pcm->size() / 2;
        // Two and a half lengths in passes of 500 frames. A non-looping sound must end after one
        // length and stay silent; a looping one wraps twice with no seam.
        const std::vector<float> rendered = engine.RenderWithPasses(static_cast<int>(length * 5 / 2), 500);
        ExpectSamples(rendered, *c.pcm, length, c.looping);
        // A pass clears activity at the end of a non-looping stream; a looping one stays active.
        EXPECT_EQ(engine.IsSourceActive(source), c.looping);
        if (!c.looping) {
            // Stopped at its end and rewound: playing again starts over.
            ASSERT_TRUE(engine.PlaySource(source));
            ExpectSamples(engine.RenderWithPasses(static_cast<int>(length + 1000), 500), *c.pcm, length, false);
        }
        EXPECT_TRUE(engine.ReleaseSource(source));
        // Releasing the same source a second time reports false.
        EXPECT_FALSE(engine.ReleaseSource(source));
    }
}

// Rewinding a streamed source in the middle starts it over without a gap;
// a streamed fire-and-forget sound is removed at its end and left rewound,
// so that the next one plays it from the start.
TEST_F(LoopbackEngine, StreamedSourcesRewindAndEndCleanly)
{
    const int frames = 9000;
    const std::vector<int16_t> ramps = Ramps(frames);
    LoadedSound* sound = engine.LoadStreamedSound(WriteWav("rewind.wav", ramps).c_str(), 0.05f, 2);
    ASSERT_NE(sound, nullptr);
    SoundSource* source = DirectSource(sound, false);
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(engine.PlaySource(source));
    // 3000 frames is past the first 2205-frame chunk, so the rewind comes after a refill.
    const std::vector<float> before = engine.RenderWithPasses(3000, 500);
    ExpectSamples(before, ramps, 3000, false);
    ASSERT_TRUE(engine.RewindSource(source));
    EXPECT_TRUE(engine.IsSourcePlaying(source)) << "a playing source keeps playing after a rewind";
    // After the rewind the whole file plays from frame 0, followed by 500 silent frames.
    ExpectSamples(engine.RenderWithPasses(frames + 500, 500), ramps, frames, false);
    EXPECT_TRUE(engine.ReleaseSource(source));

    // Two rounds: if the first fire-and-forget play left the stream at its end, the second round
    // would be silent.
    for (int round = 0; round < 2; ++round) {
        uint32_t id = 0;
        ASSERT_TRUE(engine.PlaySound(sound, &id, false, 1.0f, 1.0f));
        float loudest = 0.0f;
        for (float sample : engine.RenderWithPasses(frames + 3000, 500))
            loudest = std::max(loudest, std::fabs(sample));
        // The ramps peak near 10000 / 32768, about 0.3, so 0.2 tells sound from silence.
        EXPECT_GT(loudest, 0.2f) << "round " << round;
        EXPECT_FALSE(engine.IsSourceActiveById(id)) << "round " << round << ": removed at its end";
    }
}

// A seek moves a whole, a streamed WAV or a streamed Ogg Vorbis source to a
// time of its sound, playing or not yet playing: what follows is the sound
// from there on, without a gap; a time past the end is the end, and one that
// is not a number is the start. (OpenAL fades in a source that starts away
// from its beginning over its first mix: the comparison begins after it.)
TEST_F(LoopbackEngine, ASeekPlaysOnFromThatTimeOfTheSound)
{
    const int frames = 22050;
    const std::vector<int16_t> ramps = Ramps(frames);
    const std::string wav = WriteWav("seek.wav", ramps);
    const std::string ogg = folder / "seek.ogg";
    ASSERT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), 4));
    LoadedSound decodedOgg;
    ASSERT_EQ(decodedOgg.ReadAll(ogg.c_str()), SoundFileOk);
    const auto* oggSamples = reinterpret_cast<const int16_t*>(decodedOgg.GetData());
    const std::vector<int16_t> oggPcm(oggSamples, oggSamples + decodedOgg.GetDataSize() / 2);

    struct Case { const char* name; LoadedSound* sound; const std::vector<int16_t>* pcm; };
    const Case cases[] = {{"whole", engine.LoadSound(wav.c_str(), 0.0f), &ramps},
                          {"streamed", engine.LoadStreamedSound(wav.c_str(), 0.05f, 2), &ramps},
                          {"streamed Ogg Vorbis", engine.LoadStreamedSound(ogg.c_str(), 0.05f, 2), &oggPcm}};
    constexpr size_t At = 11025; // 0.25 s
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.sound, nullptr);
        const size_t length = c.pcm->size() / 2;
        constexpr size_t FadeIn = 500;
        // The expected rest starts (11025 + 500) * 2 = 23050 samples in.
        const std::vector<int16_t> rest(c.pcm->begin() + (At + FadeIn) * 2, c.pcm->end());
        for (const bool playFirst : {true, false}) {
            SCOPED_TRACE(playFirst ? "while playing" : "before playing");
            SoundSource* source = DirectSource(c.sound, false);
            ASSERT_NE(source, nullptr);
            if (playFirst) {
                ASSERT_TRUE(engine.PlaySource(source));
                // The source is already 3000 frames into the sound when the seek moves it.
                engine.RenderWithPasses(3000, 500);
            }
            ASSERT_TRUE(engine.SeekSource(source, 0.25));
            EXPECT_EQ(engine.IsSourcePlaying(source), playFirst) << "a seek leaves playing as it was";
            // Unchecked because a source that is still playing makes PlaySource return false, as
            // the play-and-pause test shows.
            engine.PlaySource(source);
            // The fade-in frames are rendered and discarded.
            engine.RenderWithPasses(FadeIn, 500);
            // For the WAV cases this compares 22050 - 11025 - 500 = 10525 frames, then checks 2000
            // frames of silence.
            ExpectSamples(engine.RenderWithPasses(static_cast<int>(length - At - FadeIn + 2000), 500), rest,
                          length - At - FadeIn, false);
            EXPECT_TRUE(engine.ReleaseSource(source));
        }
        SoundSource* source = DirectSource(c.sound, false);
        ASSERT_NE(source, nullptr);
        // NaN counts as the start, so the next 2000 frames match the file from frame 0.
        EXPECT_TRUE(engine.SeekSource(source, NAN));
        ASSERT_TRUE(engine.PlaySource(source));
        ExpectSamples(engine.RenderWithPasses(2000, 500), *c.pcm, 2000, false);
        // 1e9 seconds is past the end, and the following passes must find the source stopped.
        engine.SeekSource(source, 1e9);
        engine.RenderWithPasses(4000, 500);
        EXPECT_FALSE(engine.IsSourcePlaying(source)) << "past the end is the end";
        EXPECT_TRUE(engine.ReleaseSource(source));
    }
    // A null source is refused.
    EXPECT_FALSE(engine.SeekSource(nullptr, 1.0));
}

// A reset stops every playing sound at once and frees every loaded one.
TEST_F(LoopbackEngine, ResetSilencesEverythingAtOnce)
{
    LoadedSound* whole = engine.LoadSound(WriteWav("w.wav", Ramps(20000)).c_str(), 0.0f);
    LoadedSound* streamed = engine.LoadStreamedSound(WriteWav("s.wav", Ramps(20000)).c_str(), 0.05f, 2);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(streamed, nullptr);
    // ids[2] holds the owned source's id, so all three sources are checked by id after the reset.
    uint32_t ids[3] = {};
    ASSERT_TRUE(engine.PlaySound(whole, &ids[0], true, 1.0f, 1.0f));
    ASSERT_TRUE(engine.PlaySound(streamed, &ids[1], true, 1.0f, 1.0f));
    SoundSource* owned = engine.CreateSource(whole, true, true);
    ASSERT_NE(owned, nullptr);
    ids[2] = owned->GetId();
    ASSERT_TRUE(engine.PlaySource(owned));
    engine.RenderWithPasses(2000, 500);
    engine.Reset();
    for (float sample : engine.RenderWithPasses(2000, 500))
        ASSERT_EQ(sample, 0.0f) << "sound after the reset";
    for (uint32_t id : ids)
        EXPECT_FALSE(engine.IsSourcePlayingById(id)) << id;
    // No sound is left at index 0, and the whole sound can no longer be found by its file name.
    EXPECT_EQ(engine.GetSound(0), nullptr);
    EXPECT_EQ(engine.FindSoundByName((folder / "w.wav").c_str()), nullptr);
}

// A two-part sound plays its intro once, then loops its second part.
TEST_F(LoopbackEngine, TwoPartSoundsLoopTheirSecondPart)
{
    const int frames = 4000;
    const std::vector<int16_t> ramps = Ramps(frames);
    const std::string path = WriteWav("two.wav", ramps);
    // A split point of 0.25 makes two buffers, an intro and a looped part; 0.25 of 16000 bytes is
    // the 1000-frame intro.
    LoadedSound* sound = engine.LoadSound(path.c_str(), 0.25f);
    ASSERT_NE(sound, nullptr);
    ASSERT_EQ(sound->GetBufferCount(), 2u);
    SoundSource* source = DirectSource(sound, true);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetKind(), SoundSource::TwoPart);
    ASSERT_TRUE(engine.PlaySource(source));
    // The render is four lengths in passes of 256 frames.
    const std::vector<float> rendered = engine.RenderWithPasses(frames * 4, 256);
    const size_t intro = 1000; // 16000 bytes x 0.25 = 4000 bytes = 1000 frames
    std::vector<int16_t> expected(ramps.begin(), ramps.end());
    // The expected data is the whole file once, then the part after the intro four times: 4000 + 4
    // x 3000 = 16000 frames, exactly the render length.
    for (int loop = 0; loop < 4; ++loop)
        expected.insert(expected.end(), ramps.begin() + intro * 2, ramps.end());
    ExpectSamples(rendered, expected, expected.size() / 2, false);
    EXPECT_TRUE(engine.IsSourcePlaying(source));
}

// The master gain is the listener's: it scales everything heard.
TEST_F(LoopbackEngine, ListenerGainScalesWhatIsHeard)
{
    const std::vector<int16_t> ramps = Ramps(3000);
    LoadedSound* sound = engine.LoadSound(WriteWav("gain.wav", ramps).c_str(), 0.0f);
    ASSERT_NE(sound, nullptr);
    SoundSource* source = DirectSource(sound, false);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetKind(), SoundSource::SingleBuffer);
    // Half gain: every expected sample below is scaled by 0.5.
    ASSERT_TRUE(engine.SetListenerGain(0.5f));
    EXPECT_EQ(engine.GetListenerGain(), 0.5f);
    ASSERT_TRUE(engine.PlaySource(source));
    // 4000 frames in passes of 1000 cover the 3000-frame sound and then 1000 silent frames.
    ExpectSamples(engine.RenderWithPasses(4000, 1000), ramps, 3000, false, 0.5f);
    EXPECT_FALSE(engine.IsSourceActive(source)) << "ended: the pass cleared the playing flag";
    // A negative gain is refused.
    EXPECT_FALSE(engine.SetListenerGain(-1.0f));
    EXPECT_EQ(engine.GetListenerGain(), 0.5f) << "a refused value is not kept";
}

// Ended fire-and-forget sounds give their source back: far more sounds than
// OpenAL has sources play one after the other, and every one is heard.
TEST_F(LoopbackEngine, AThousandShortSoundsAreAllHeard)
{
    // 128 samples of 16384 make 64 stereo frames, which the 128-frame render covers.
    LoadedSound* sound = engine.LoadSound(WriteWav("short.wav", std::vector<int16_t>(128, 16384)).c_str(), 0.0f);
    ASSERT_NE(sound, nullptr);
    for (int i = 0; i < 1000; ++i) {
        uint32_t id = 0;
        ASSERT_TRUE(engine.PlaySound(sound, &id, false, 1.0f, 1.0f)) << "sound " << i;
        EXPECT_TRUE(engine.IsSourceActiveById(id));
        float loudest = 0.0f;
        for (float sample : engine.Render(128))
            loudest = std::max(loudest, std::fabs(sample));
        // 0.1 only needs to tell sound from silence.
        ASSERT_GT(loudest, 0.1f) << "sound " << i << " was not heard";
        // This single pass after the sound ends must give its source back. Otherwise the sources
        // would run out long before 1000 plays.
        engine.UpdateSources();
        ASSERT_FALSE(engine.IsSourceActiveById(id)) << "sound " << i << " kept its source";
    }
}

TEST_F(LoopbackEngine, WholeLoadsAreCachedByFileAndClampedSplitPoint)
{
    const std::string path = WriteWav("cache.wav", Ramps(1000));
    struct Case { float given; float stored; uint32_t buffers; int kind; };
    // Expected results: 0 gives one buffer; 0.5 gives a two-part sound; 1.5 is clamped to 1 and
    // stored so; -0.5 is stored as 0 yet loads with two buffers and makes Streamed sources.
    for (const Case& c : {Case{0.0f, 0.0f, 1, SoundSource::SingleBuffer}, Case{0.5f, 0.5f, 2, SoundSource::TwoPart},
                          Case{1.5f, 1.0f, 2, SoundSource::TwoPart}, Case{-0.5f, 0.0f, 2, SoundSource::Streamed}}) {
        LoadedSound* sound = engine.LoadSound(path.c_str(), c.given);
        ASSERT_NE(sound, nullptr) << c.given;
        EXPECT_EQ(sound->GetSplitPoint(), c.stored) << c.given;
        EXPECT_EQ(sound->GetBufferCount(), c.buffers) << c.given;
        // Looking up by the stored split point: a stored 0 finds the first load, GetSound(0), and
        // every other case finds the sound just loaded.
        EXPECT_EQ(engine.FindLoadedSound(path.c_str(), c.stored), c.stored == 0.0f ? engine.GetSound(0) : sound);
        // A value that was clamped finds nothing when looked up as given, since lookups go by the
        // stored split point.
        if (c.given != c.stored) {
            EXPECT_EQ(engine.FindLoadedSound(path.c_str(), c.given), nullptr) << c.given;
        }
        SoundSource* source = engine.CreateSource(sound, false, false);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetKind(), c.kind) << c.given;
    }
    EXPECT_EQ(engine.FindSoundByName(path.c_str()), engine.GetSound(0));
    EXPECT_EQ(engine.GetSound(4), nullptr);
    EXPECT_EQ(engine.GetSound(-1), nullptr);
    // A missing file gives null and, as the next line checks, adds no entry.
    EXPECT_EQ(engine.LoadSound((folder / "missing.wav").c_str(), 0.0f), nullptr);
    EXPECT_EQ(engine.GetSound(4), nullptr) << "a failed load adds nothing";
}

TEST_F(LoopbackEngine, AutomaticLoadsStreamLargeFiles)
{
    const std::string path = WriteWav("auto.wav", Ramps(30000)); // 120,000 bytes
    // The data is 120,000 bytes. A limit of 120001 loads it whole, and a limit of exactly 120000
    // streams it.
    LoadedSound* whole = engine.LoadSoundAuto(path.c_str(), 120001);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetBufferCount(), 1u);
    EXPECT_EQ(engine.FindLoadedSound(path.c_str(), 0.0f), whole);
    LoadedSound* streamed = engine.LoadSoundAuto(path.c_str(), 120000);
    ASSERT_NE(streamed, nullptr);
    EXPECT_EQ(streamed->GetBufferCount(), 2u);
    // Automatic streaming uses half-second chunks: 22050 frames x 4 bytes.
    EXPECT_EQ(streamed->GetChunkSize(), 22050u * 4);
    EXPECT_TRUE(streamed->IsOpen());
    EXPECT_EQ(engine.FindLoadedSound(path.c_str(), 0.0f), whole) << "streamed sounds are not cached";
    // A missing file fails, even with a limit of 1.
    EXPECT_EQ(engine.LoadSoundAuto((folder / "none.ogg").c_str(), 1), nullptr);
}

// A file claiming a huge byte rate gets a chunk buffer no larger than its data.
TEST_F(LoopbackEngine, StreamChunksNeverOutgrowTheData)
{
    WavLayout layout;
    layout.averageBytesPerSecond = 0xFFFFFFF0;
    const std::string path = folder / "rate.wav";
    ASSERT_TRUE(WriteBytes(path, MakeWav(layout, Pcm16(std::vector<int16_t>(100, 5)))));
    LoadedSound* sound = engine.LoadStreamedSound(path.c_str(), 0.5f, 2);
    ASSERT_NE(sound, nullptr);
    // The chunk is bounded by the data size (100 samples of 2 bytes), not by the claimed rate.
    EXPECT_LE(sound->GetChunkSize(), 202u);
    // Zero, negative and NaN chunk lengths still load.
    for (float seconds : {0.0f, -1.0f, NAN})
        EXPECT_NE(engine.LoadStreamedSound(path.c_str(), seconds, 1), nullptr) << seconds;
}

TEST_F(LoopbackEngine, SourcesPlayPauseStopAndGoAway)
{
    LoadedSound* sound = engine.LoadSound(WriteWav("src.wav", Ramps(44100)).c_str(), 0.0f);
    ASSERT_NE(sound, nullptr);
    SoundSource* source = engine.CreateSource(sound, false, true);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(engine.IsSourceActive(source));
    EXPECT_TRUE(engine.PlaySource(source));
    // A second play of a source that is already playing returns false.
    EXPECT_FALSE(engine.PlaySource(source)) << "already playing";
    EXPECT_TRUE(engine.PauseSource(source));
    EXPECT_FALSE(engine.IsSourcePlaying(source));
    EXPECT_TRUE(engine.IsSourceActive(source));
    EXPECT_TRUE(engine.PlaySource(source)) << "a paused source resumes";
    EXPECT_TRUE(engine.IsSourcePlayingById(source->GetId()));
    EXPECT_TRUE(engine.StopSourceById(source->GetId()));
    EXPECT_FALSE(engine.IsSourceActive(source));
    // Id 0 and an id that was never handed out match no source.
    EXPECT_FALSE(engine.StopSourceById(0));
    EXPECT_FALSE(engine.IsSourceActiveById(123456));
    // Null sounds and null sources are refused.
    EXPECT_EQ(engine.CreateSource(nullptr, false, false), nullptr);
    EXPECT_FALSE(engine.PlaySound(nullptr, nullptr, false, 1.0f, 1.0f));
    EXPECT_FALSE(engine.PlaySource(nullptr));

    uint32_t id = 0;
    ASSERT_TRUE(engine.PlaySound3D(sound, &id, Math::Vector3(1, 2, 3), Math::Vector3(), 1.0f, 1.0f, 100.0f, true,
                                   0.5f, 1.0f));
    EXPECT_TRUE(engine.IsSourcePlayingById(id));
    uint32_t coneId = 0;
    ASSERT_TRUE(engine.PlaySoundCone(sound, &coneId, Math::Vector3(), Math::Vector3(), Math::Vector3(0, 0, -1), 30,
                                     60, 0.2f, 1.0f, 1.0f, 100.0f, false, 1.0f, 1.0f));
    // Each play gets its own id.
    EXPECT_NE(coneId, id);
    EXPECT_FALSE(engine.PlaySound3D(sound, nullptr, Math::Vector3(), Math::Vector3(), 1.0f, 1.0f, 100.0f, false,
                                    -1.0f, 1.0f))
        << "a refused gain removes the new source again";

    // The shared source keeps the gain and pitch it was given.
    ASSERT_TRUE(engine.PlayShared(sound, false, 0.25f, 1.5f));
    EXPECT_TRUE(engine.IsSharedPlaying());
    EXPECT_EQ(engine.GetSharedGain(), 0.25f);
    EXPECT_EQ(engine.GetSharedPitch(), 1.5f);

    const uint32_t ownedId = source->GetId();
    ASSERT_TRUE(engine.PlaySource(source));
    // After the reset no source plays, the shared source is gone, and no sound stays loaded. The
    // engine is still initialised and can load again.
    engine.Reset();
    for (uint32_t gone : {id, coneId, ownedId})
        EXPECT_FALSE(engine.IsSourcePlayingById(gone)) << gone;
    EXPECT_EQ(engine.GetSharedSource(), nullptr);
    EXPECT_FALSE(engine.PlayShared(sound, false, 1.0f, 1.0f));
    EXPECT_EQ(engine.GetSound(0), nullptr);
    EXPECT_EQ(engine.FindLoadedSound((folder / "src.wav").c_str(), 0.0f), nullptr);
    EXPECT_TRUE(engine.IsInitialized());
    EXPECT_NE(engine.LoadSound((folder / "src.wav").c_str(), 0.0f), nullptr) << "loads start over after a reset";
}

TEST_F(LoopbackEngine, WorldSettingsAreKeptOnlyWhenOpenALTakesThem)
{
    // The distance model starts at 2. 9 is accepted and kept as given, and 4 becomes OpenAL's
    // AL_LINEAR_DISTANCE_CLAMPED.
    EXPECT_EQ(engine.GetDistanceModel(), 2);
    EXPECT_TRUE(engine.SetDistanceModel(9));
    EXPECT_EQ(engine.GetDistanceModel(), 9);
    EXPECT_TRUE(engine.SetDistanceModel(4));
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE_CLAMPED);
    EXPECT_GT(engine.GetSpeedOfSound(), 300.0f);
    // A negative speed of sound is refused.
    EXPECT_FALSE(engine.SetSpeedOfSound(-5.0f));
    EXPECT_TRUE(engine.SetDopplerFactor(2.0f));
    EXPECT_EQ(engine.GetDopplerFactor(), 2.0f);
    ASSERT_TRUE(engine.SetListenerPosition(Math::Vector3(5, -7, 2)));
    ALfloat position[3] = {};
    alGetListenerfv(AL_POSITION, position);
    EXPECT_EQ(position[0], 5.0f);
    EXPECT_EQ(position[2], 2.0f);
    // A NaN position is refused, and the earlier position stays.
    EXPECT_FALSE(engine.SetListenerPosition(Math::Vector3(NAN, 0, 0)));
    EXPECT_EQ(engine.GetListenerPosition().x, 5.0f);
    ASSERT_TRUE(engine.SetListenerOrientation(Math::Vector3(0, 0, -1), Math::Vector3(0, 1, 0)));
    Math::Vector3 at, up;
    engine.GetListenerOrientation(at, up);
    EXPECT_EQ(at.z, -1.0f);
    EXPECT_EQ(up.y, 1.0f);
    EXPECT_FALSE(engine.GetVendor().empty());
    // A second Initialize on a running engine fails.
    EXPECT_FALSE(engine.Initialize(-1, 30)) << "already initialised";
}

TEST(LoopbackEngineDevices, AnOutOfRangeIndexOpensTheDefaultDevice)
{
    // -1 and 1000 both fall outside the device list, so both open the default device. The name is
    // compared with its listed name, or with empty when no device is listed.
    for (int index : {-1, 1000}) {
        LoopbackSoundEngine engine;
        ASSERT_TRUE(engine.Initialize(index, 30));
        const std::vector<Core::String>& devices = engine.GetDevices();
        EXPECT_EQ(engine.openedName,
                  devices.empty() ? std::string() : std::string(devices[engine.GetDefaultDevice()]));
    }
}

// Without a device the engine stays silent and harmless, and can try again.
TEST(LoopbackEngineDevices, WithoutADeviceEverythingFailsQuietly)
{
    TemporaryFolder folder;
    const std::string path = folder / "x.wav";
    ASSERT_TRUE(WriteBytes(path, MakeWav(WavLayout{}, Pcm16(std::vector<int16_t>(100, 1)))));
    LoopbackSoundEngine engine;
    engine.noDevice = true;
    // Initialize fails because OpenDevice returns null, and everything after it fails or returns
    // defaults.
    EXPECT_FALSE(engine.Initialize(-1, 30));
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_EQ(engine.LoadSound(path.c_str(), 0.0f), nullptr);
    EXPECT_EQ(engine.LoadStreamedSound(path.c_str(), 0.5f, 2), nullptr);
    EXPECT_FALSE(engine.UpdateSources());
    EXPECT_FALSE(engine.StopSourceById(1));
    EXPECT_FALSE(engine.PlayShared(nullptr, false, 1.0f, 1.0f));
    EXPECT_FALSE(engine.SetListenerGain(0.5f));
    // The gain keeps its default of 1.
    EXPECT_EQ(engine.GetListenerGain(), 1.0f);
    engine.Reset();
    // After the reset, with a device available again, the same engine initialises and loads.
    engine.noDevice = false;
    ASSERT_TRUE(engine.Initialize(-1, 30));
    EXPECT_NE(engine.LoadSound(path.c_str(), 0.0f), nullptr);
    engine.Shutdown();
    EXPECT_FALSE(engine.IsInitialized());
    // After Shutdown it initialises again, here with an update interval of 5.
    ASSERT_TRUE(engine.Initialize(-1, 5)) << "a shut-down engine starts again";
}

// End to end on OpenAL Soft's null output, in real time: the sound thread
// alone notices the ends of a whole and of a streamed sound.
TEST(NullOutputEngine, TheSoundThreadEndsWholeAndStreamedSounds)
{
    TemporaryFolder folder;
    WavLayout layout;
    layout.channels = 2;
    const std::string shortPath = folder / "short.wav";
    const std::string longPath = folder / "long.wav";
    ASSERT_TRUE(WriteBytes(shortPath, MakeWav(layout, Pcm16(Ramps(4410)))));
    // 4410 and 13230 frames are 0.1 s and 0.3 s at 44,100 Hz.
    ASSERT_TRUE(WriteBytes(longPath, MakeWav(layout, Pcm16(Ramps(13230)))));
    SoundEngine engine;
    ASSERT_TRUE(engine.Initialize(-1, 30));
    EXPECT_EQ(engine.GetUpdateInterval(), 30);
    LoadedSound* whole = engine.LoadSound(shortPath.c_str(), 0.0f);
    LoadedSound* streamed = engine.LoadStreamedSound(longPath.c_str(), 0.05f, 2);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(streamed, nullptr);
    SoundSource* first = engine.CreateSource(whole, true, false);
    SoundSource* second = engine.CreateSource(streamed, true, false);
    uint32_t fired = 0;
    ASSERT_TRUE(engine.PlaySound(whole, &fired, false, 1.0f, 1.0f));
    ASSERT_TRUE(engine.PlaySource(first));
    ASSERT_TRUE(engine.PlaySource(second));
    // The test waits until all three sources are inactive, polling every 10 ms with a 20-second
    // deadline, so a stuck source fails the test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((engine.IsSourceActive(first) || engine.IsSourceActive(second) || engine.IsSourceActiveById(fired)) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(engine.IsSourceActive(first));
    EXPECT_FALSE(engine.IsSourceActive(second));
    EXPECT_FALSE(engine.IsSourceActiveById(fired)) << "the fire-and-forget source was removed";
    engine.Shutdown();
    EXPECT_FALSE(engine.IsInitialized());
    // After shutdown the speed of sound reads 0.
    EXPECT_EQ(engine.GetSpeedOfSound(), 0.0f);
}

// An output prepared ahead serves the next plain engine that opens the
// default device; an engine of another kind closes it and opens its own; a
// second preparation while one is pending changes nothing.
TEST(NullOutputEngine, APreparedOutputServesTheNextEngineThatOpensTheDefaultDevice)
{
    SoundEngine::PrepareOutput();
    // A second call while one output is pending changes nothing.
    SoundEngine::PrepareOutput();
    {
        SoundEngine engine;
        ASSERT_TRUE(engine.Initialize(-1, 30));
        ALCcontext* context = alcGetCurrentContext();
        ASSERT_NE(context, nullptr);
        EXPECT_NE(alcGetContextsDevice(context), nullptr);
        EXPECT_GT(engine.GetSpeedOfSound(), 0.0f);
        engine.Shutdown();
        // Shutdown leaves no current context.
        EXPECT_EQ(alcGetCurrentContext(), nullptr);
    }
    // Prepared again, then met by a LoopbackSoundEngine, which closes it and opens its own device
    // under the default name.
    SoundEngine::PrepareOutput();
    {
        LoopbackSoundEngine engine;
        ASSERT_TRUE(engine.Initialize(-1, 30));
        const std::vector<Core::String>& devices = engine.GetDevices();
        EXPECT_EQ(engine.openedName,
                  devices.empty() ? std::string() : std::string(devices[engine.GetDefaultDevice()]));
    }
    // Nothing is left pending: a plain engine opens its own output.
    SoundEngine engine;
    // The preparation was used up above, so this plain engine opens its own output.
    EXPECT_TRUE(engine.Initialize(-1, 30));
}

} // namespace
