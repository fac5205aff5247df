/*
 * Tests the sound loader and the Ogg encoder by building WAV files from a layout description,
 * writing them into a temporary folder and reading them back through LoadedSound, checking OpenAL
 * formats, bytes, durations and error codes. Encoded tones are decoded again and compared with
 * their input by correlation per channel, because lossy coding keeps the shape of a signal but not
 * its exact samples. The fixture registers the Ogg Vorbis entries before each test. One test
 * clears them to reach the missing-decoder path and then sets them up again before it goes on. The
 * Correlation and Channel helpers turn interleaved 16-bit samples into per-channel vectors for
 * those comparisons.
 */
#include "FileSizeLimit.h"
#include "Sound_Engine.h"
#include "WavFile.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>

namespace {

struct LoadedSoundFiles : ::testing::Test {
    // Each test starts with the Ogg Vorbis entries registered, so Ogg reads work unless a test
    // clears them itself.
    void SetUp() override { OggVorbisEntries::SetUp(); }

    // Records a non-fatal failure if the bytes cannot be written, yet still returns the path so
    // the test goes on and fails at the read that follows.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder / name;
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }

    // Holds every file of one test. Joining it with a name by / yields the path string passed to
    // the loader and encoder.
    TemporaryFolder folder;
};

// Correlation of two equally long signals.
double Correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    // Normalised cross-correlation over the shorter length, e.g. a={1,2}, b={2,4}: ab=10, aa=5,
    // bb=20, giving 10/sqrt(100)=1.0. Scaling either signal leaves the result unchanged, so a
    // decoded tone at another gain still scores near 1. Silence on either side gives 0 instead of
    // a division by zero.
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// One channel of interleaved 16-bit samples as numbers.
std::vector<double> Channel(const int16_t* samples, size_t frames, int channels, int channel)
{
    // Takes sample f*channels+channel of each frame. With 2 channels, channel 1 of frame 3 is
    // sample 7. samples must hold at least frames*channels values.
    std::vector<double> values(frames);
    for (size_t f = 0; f < frames; ++f)
        values[f] = samples[f * channels + channel];
    return values;
}

// The table shows that case is ignored and that "wav" alone counts, since its last three letters
// are the whole name. Names under three letters give -1 and any other ending gives -2, so "a.wave"
// is not a WAV.
TEST(LoadedSoundKind, TheLastThreeLettersChooseTheReader)
{
    struct Case { const char* path; int kind; };
    for (const Case& c : {Case{"a.wav", 0}, Case{"A.WAV", 0}, Case{"song.OgG", 1}, Case{"x.ogg", 1},
                          Case{"wav", 0}, Case{"a.wave", -2}, Case{"a.mp3", -2}, Case{"ab", -1}, Case{"", -1}})
        EXPECT_EQ(LoadedSound::KindFromName(c.path), c.kind) << c.path;
}

TEST_F(LoadedSoundFiles, WavLayoutsGetTheirOpenALFormatOrAreRefused)
{
    struct Case {
        const char* name;
        uint16_t tag;
        uint16_t channels;
        uint16_t bits;
        uint32_t mask;
        const char* format; // null: refused
    };
    // Plain tag 1 accepts only mono and stereo at 8 or 16 bits and quad at 16 bits. Extensible tag
    // 0xFFFE picks the format from channel count and mask together, so the same count with another
    // mask is refused. The 24-bit mono row expects MONO16 and still keeps its bytes unchanged.
    const Case cases[] = {
        {"mono 8", 1, 1, 8, 0, "AL_FORMAT_MONO8"},
        {"mono 16", 1, 1, 16, 0, "AL_FORMAT_MONO16"},
        {"stereo 8", 1, 2, 8, 0, "AL_FORMAT_STEREO8"},
        {"stereo 16", 1, 2, 16, 0, "AL_FORMAT_STEREO16"},
        {"quad 16", 1, 4, 16, 0, "AL_FORMAT_QUAD16"},
        {"ext mono", 0xFFFE, 1, 16, 0x4, "AL_FORMAT_MONO16"},
        {"ext stereo 8", 0xFFFE, 2, 8, 0x3, "AL_FORMAT_STEREO8"},
        {"ext rear", 0xFFFE, 2, 16, 0x30, "AL_FORMAT_REAR16"},
        {"ext quad", 0xFFFE, 4, 16, 0x33, "AL_FORMAT_QUAD16"},
        {"ext 5.1", 0xFFFE, 6, 16, 0x3F, "AL_FORMAT_51CHN16"},
        {"ext 6.1", 0xFFFE, 7, 16, 0x13F, "AL_FORMAT_61CHN16"},
        {"ext 7.1", 0xFFFE, 8, 16, 0x63F, "AL_FORMAT_71CHN16"},
        {"plain 6 channels", 1, 6, 16, 0, nullptr},
        {"ext mono, front left mask", 0xFFFE, 1, 16, 0x1, nullptr},
        {"ext 5.1 at 8 bits", 0xFFFE, 6, 8, 0x3F, nullptr},
        {"mono 24 (for the encoder; the engine refuses to play it)", 1, 1, 24, 0, "AL_FORMAT_MONO16"},
        {"quad 8", 1, 4, 8, 0, nullptr},
        {"float tag", 3, 1, 32, 0, nullptr},
    };
    for (const Case& c : cases) {
        WavLayout layout;
        layout.formatTag = c.tag;
        layout.channels = c.channels;
        layout.bitsPerSample = c.bits;
        layout.channelMask = c.mask;
        // Ten frames of 0x11 bytes, e.g. 24-bit mono gives 1*3*10=30 bytes, which ReadAll must
        // return in full.
        const std::string data(static_cast<size_t>(c.channels) * (c.bits / 8) * 10, '\x11');
        const std::string path = Write("layout.wav", MakeWav(layout, data));
        LoadedSound sound;
        const int result = sound.ReadAll(path.c_str());
        if (c.format == nullptr) {
            EXPECT_EQ(result, SoundFileUnusable) << c.name;
            EXPECT_FALSE(sound.IsOpen()) << c.name;
            EXPECT_EQ(sound.GetData(), nullptr) << c.name;
            continue;
        }
        ASSERT_EQ(result, SoundFileOk) << c.name;
        // alGetEnumValue resolves the name at run time, so extension formats need no header
        // constant. The next check rules out both sides being 0, which the OpenAL call returns for
        // an unknown name.
        EXPECT_EQ(sound.GetALFormat(), alGetEnumValue(c.format)) << c.name;
        EXPECT_NE(sound.GetALFormat(), 0) << c.name;
        // Format type is 1 for the plain tag and 2 for the extensible one.
        EXPECT_EQ(sound.GetFormatType(), c.tag == 1 ? 1 : 2) << c.name;
        ASSERT_EQ(sound.GetDataSize(), data.size()) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.GetData()), data.size()), data) << c.name;
        EXPECT_EQ(std::string(sound.GetFileName()), path) << c.name;
        EXPECT_FALSE(sound.IsOpen()) << "ReadAll closes the file: " << c.name;
    }
}

TEST_F(LoadedSoundFiles, ChunksAreWalkedWithPadBytesAndFormatSizeLimits)
{
    const std::string data = Pcm16({1, -2, 3, -4});
    WavLayout padded;
    // RIFF chunks are padded to even length, so after this 3-byte junk chunk the reader must skip
    // 3+1 bytes to reach the data chunk. The explicit length 12 keeps the embedded NUL bytes.
    padded.chunksBeforeData = std::string("junk\x03\x00\x00\x00" "abc" "\x00", 12); // odd size, then a pad byte
    LoadedSound sound;
    ASSERT_EQ(sound.ReadAll(Write("padded.wav", MakeWav(padded, data)).c_str()), SoundFileOk);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.GetData()), sound.GetDataSize()), data);
    // 8 bytes of mono 16-bit data at 44100 Hz is 4 frames, i.e. 8/(44100*2) seconds, the format
    // this expectation implies for the default layout.
    EXPECT_DOUBLE_EQ(sound.GetDuration(), 8.0 / (44100 * 2));

    // A 50-byte format chunk is skipped and never counts as the format.
    std::string wide = MakeWav(WavLayout{}, data);
    // With the fmt chunk first, offset 16 is its size field. Setting it to 50 and inserting 34
    // zero bytes after the 16-byte body makes a genuine 50-byte chunk, which Open must refuse as a
    // format.
    wide.replace(16, 4, std::string("\x32\x00\x00\x00", 4));
    wide.insert(20 + 16, std::string(34, '\0'));
    EXPECT_EQ(sound.Open(Write("wide.wav", wide).c_str()), SoundFileUnusable);
    // A name under three letters reports CannotOpen, while the unknown ending ".wave" reports
    // Unusable even though that file was never written.
    EXPECT_EQ(sound.Open((folder / "missing.wav").c_str()), SoundFileCannotOpen);
    EXPECT_EQ(sound.Open("ab"), SoundFileCannotOpen);
    EXPECT_EQ(sound.Open((folder / "a.wave").c_str()), SoundFileUnusable);
}

TEST_F(LoadedSoundFiles, HostileWavFilesFailCleanly)
{
    const std::string data = Pcm16(Tone(64, 2, 440, 44100, 0.5));
    // Builds a stereo layout and applies one change, so each case differs from a valid file in one
    // field only.
    auto layoutWith = [](auto change) {
        WavLayout layout;
        layout.channels = 2;
        change(layout);
        return layout;
    };
    struct Case { const char* name; std::string bytes; };
    // Every case must give SoundFileUnusable. The cases are sizes larger than the file or close to
    // 2^32, zero divisors in block align or byte rate, no channels, an empty file and a wrong RIFF
    // tag.
    std::vector<Case> cases = {
        {"data size beyond the file", MakeWav(layoutWith([](WavLayout& l) { l.dataSizeField = 1000000; }), data)},
        {"data size near 4 GiB", MakeWav(layoutWith([](WavLayout& l) { l.dataSizeField = 0xFFFFFFF0; }), data)},
        {"block align 0", MakeWav(layoutWith([](WavLayout& l) { l.blockAlign = 0; }), data)},
        {"average bytes per second 0", MakeWav(layoutWith([](WavLayout& l) { l.averageBytesPerSecond = 0; }), data)},
        {"no channels", MakeWav(layoutWith([](WavLayout& l) { l.channels = 0; }), "")},
        {"chunk over 2^31 before the data",
         MakeWav(layoutWith([](WavLayout& l) { l.chunksBeforeData = std::string("junk\x10\x00\x00\x80", 8); }), data)},
        {"chunk of 0xFFFFFFFF bytes",
         MakeWav(layoutWith([](WavLayout& l) { l.chunksBeforeData = std::string("junk\xFF\xFF\xFF\xFF", 8); }), data)},
        {"zero-length file", ""},
        {"not RIFF", "RIFX" + MakeWav(WavLayout{}, data).substr(4)},
    };
    const std::string whole = MakeWav(layoutWith([](WavLayout&) {}), data);
    // Cuts at every length from 1 to 64, then at 64+37k. This truncates each header byte and
    // spaced points in the data, and even a cut inside the data must be refused.
    for (size_t cut = 1; cut < whole.size(); cut += cut < 64 ? 1 : 37)
        cases.push_back({"cut", whole.substr(0, cut)});
    for (const Case& c : cases) {
        const std::string path = Write("hostile.wav", c.bytes);
        LoadedSound sound;
        EXPECT_EQ(sound.ReadAll(path.c_str()), SoundFileUnusable) << c.name << " " << c.bytes.size();
        EXPECT_FALSE(sound.IsOpen()) << c.name;
        EXPECT_EQ(sound.GetData(), nullptr) << c.name;
        EXPECT_EQ(sound.GetDataSize(), 0u) << c.name;
        // read starts at 1 so the check below sees ReadChunk reset it to 0 when nothing is open.
        uint32_t read = 1;
        EXPECT_EQ(sound.ReadChunk(read), SoundFileNotOpen) << c.name;
        EXPECT_EQ(read, 0u);
    }
}

TEST_F(LoadedSoundFiles, WavChunksStopAtTheEndOfTheData)
{
    WavLayout layout;
    // 25 mono 16-bit frames are 50 bytes.
    const std::string data = Pcm16(Tone(25, 1, 440, 44100, 0.5)); // 50 bytes
    // The trailing bytes lie after the data chunk and must never appear in a chunk.
    const std::string path = Write("chunks.wav", MakeWav(layout, data) + "trailing chunk bytes");
    LoadedSound sound;
    ASSERT_EQ(sound.Open(path.c_str()), SoundFileOk);
    sound.SetChunkSize(20);
    std::string streamed;
    std::vector<uint32_t> counts;
    for (int i = 0; i < 5; ++i) {
        uint32_t read = 0;
        ASSERT_EQ(sound.ReadChunk(read), SoundFileOk);
        counts.push_back(read);
        streamed.append(reinterpret_cast<const char*>(sound.GetData()), read);
    }
    // With 20-byte chunks, 50 bytes split into 20, 20 and 10, and after that every read returns 0
    // while still reporting Ok.
    EXPECT_EQ(counts, (std::vector<uint32_t>{20, 20, 10, 0, 0}));
    EXPECT_EQ(streamed, data);
    // The offset counts bytes from the start of the data, so 40 leaves 50-40=10 bytes to read.
    ASSERT_EQ(sound.SeekData(40), SoundFileOk);
    uint32_t read = 0;
    sound.ReadChunk(read);
    EXPECT_EQ(read, 10u);
    // Rewinding returns to the first data byte, so the next chunk equals the first 20 bytes again.
    ASSERT_EQ(sound.RewindData(), SoundFileOk);
    sound.ReadChunk(read);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sound.GetData()), read), data.substr(0, 20));
    sound.Close();
    // Once closed, rewinding and choosing a format both report NotOpen instead of touching a file.
    EXPECT_EQ(sound.RewindData(), SoundFileNotOpen);
    EXPECT_EQ(sound.ChooseFormat(), SoundFileNotOpen);
}

// A tone encoded at each level decodes to a signal close to it; the level
// chooses the quality.
TEST_F(LoadedSoundFiles, EncodedTonesDecodeCloseToTheInput)
{
    struct Case { uint16_t bits; uint16_t channels; int level; };
    const int rate = 22050;
    const int frames = rate; // one second
    // The cases cover 8, 16, 24 and 32-bit input, mono and stereo, and every level from 0 to 4.
    for (const Case& c : {Case{16, 2, 2}, Case{8, 1, 0}, Case{24, 1, 4}, Case{32, 2, 3}, Case{16, 1, 1}}) {
        const std::vector<int16_t> tone = Tone(frames, c.channels, 440.0, rate, 0.5);
        std::string data;
        for (int16_t sample : tone) {
            // Places the 16-bit sample in the top half of a 32-bit value and writes its top bits/8
            // bytes in little-endian order. For 0x1234, 16 bits gives 34 12 and 24 bits gives 00
            // 34 12. 8-bit output is unsigned with an offset of 128, so 0x1234 becomes
            // 0x12+128=0x92.
            const int32_t wide = static_cast<int32_t>(sample) * 65536;
            if (c.bits == 8)
                data.push_back(static_cast<char>((sample >> 8) + 128));
            else
                for (int b = 4 - c.bits / 8; b < 4; ++b)
                    data.push_back(static_cast<char>((wide >> (8 * b)) & 0xFF));
        }
        WavLayout layout;
        layout.channels = c.channels;
        layout.bitsPerSample = c.bits;
        layout.sampleRate = rate;
        const std::string wav = Write("tone.wav", MakeWav(layout, data));
        const std::string ogg = folder / "tone.ogg";
        ASSERT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), c.level)) << c.bits;
        LoadedSound decoded;
        ASSERT_EQ(decoded.ReadAll(ogg.c_str()), SoundFileOk) << c.bits;
        EXPECT_EQ(decoded.GetChannels(), c.channels);
        EXPECT_EQ(decoded.GetSampleRate(), static_cast<uint32_t>(rate));
        // The decoder always yields 16-bit samples, so the size is frames*channels*2 whatever the
        // input depth was.
        ASSERT_EQ(decoded.GetDataSize(), static_cast<uint32_t>(frames * c.channels * 2)) << c.bits;
        const auto* samples = reinterpret_cast<const int16_t*>(decoded.GetData());
        for (int channel = 0; channel < c.channels; ++channel)
            EXPECT_GT(Correlation(Channel(tone.data(), frames, c.channels, channel),
                                  Channel(samples, frames, c.channels, channel)),
                      0.99)
                << c.bits << " bits, channel " << channel;
    }
}

// The game names its sounds as its folder followed by "\\Resources\\Sounds\\"
// and the file: the encoder and both readers take names in that form.
TEST_F(LoadedSoundFiles, SoundFilesAreNamedWithBackslashes)
{
    Write("tone.wav", MakeWav(WavLayout(), Pcm16(Tone(4410, 1, 440.0, 44100, 0.5))));
    const auto backslashed = [](std::string path) {
        // Only the last separator, the one before the file name, becomes a backslash.
        path[path.rfind('/')] = '\\';
        return path;
    };
    const std::string wav = backslashed(folder / "tone.wav");
    const std::string ogg = backslashed(folder / "tone.ogg");
    ASSERT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), 2));
    LoadedSound whole;
    ASSERT_EQ(whole.ReadAll(wav.c_str()), SoundFileOk);
    EXPECT_EQ(whole.GetDataSize(), 4410u * 2);
    // GetFileName returns the name exactly as passed, backslash included.
    EXPECT_EQ(whole.GetFileName(), Core::String(wav.c_str())) << "the name is kept as given";
    LoadedSound decoded;
    // Reading through the slash path shows the encoder created tone.ogg inside the folder rather
    // than a file with a backslash in its name.
    ASSERT_EQ(decoded.ReadAll((folder / "tone.ogg").c_str()), SoundFileOk) << "the encoder wrote tone.ogg";
    LoadedSound streamed;
    ASSERT_EQ(streamed.Open(ogg.c_str()), SoundFileOk);
    EXPECT_EQ(streamed.GetKind(), LoadedSound::OggVorbis);
    EXPECT_EQ(streamed.GetSampleRate(), 44100u);
}

// An encoding that runs out of room on the disk fails and leaves the
// earlier output of that name as it was.
TEST_F(LoadedSoundFiles, AnEncodingThatDoesNotFitKeepsTheEarlierOutput)
{
    // The short input is 0.1 s and the long one is 2 s, both mono at 44100 Hz.
    const std::string shortWav = Write("short.wav", MakeWav(WavLayout(), Pcm16(Tone(4410, 1, 440.0, 44100, 0.5))));
    const std::string longWav = Write("long.wav", MakeWav(WavLayout(), Pcm16(Tone(88200, 1, 440.0, 44100, 0.5))));
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string ogg = folder / "tone.ogg";
    ASSERT_TRUE(SoundEngine::ConvertToOgg(shortWav.c_str(), ogg.c_str(), 2));
    const std::string earlier = read(ogg);
    const size_t room = earlier.size() + 1024;
    {
        TestSupport::FileSizeLimit limit(room);
        // Without an applied limit the failure below would have another cause. The limit ends with
        // this scope, before whole.ogg is encoded.
        ASSERT_TRUE(limit.Applied());
        EXPECT_FALSE(SoundEngine::ConvertToOgg(longWav.c_str(), ogg.c_str(), 2));
    }
    // The failed encoding must leave the earlier file byte for byte as it was.
    EXPECT_EQ(read(ogg), earlier);
    LoadedSound decoded;
    ASSERT_EQ(decoded.ReadAll(ogg.c_str()), SoundFileOk);
    EXPECT_EQ(decoded.GetDataSize(), 4410u * 2);
    const std::string whole = folder / "whole.ogg";
    ASSERT_TRUE(SoundEngine::ConvertToOgg(longWav.c_str(), whole.c_str(), 2));
    EXPECT_GT(read(whole).size(), room) << "the refused encoding was larger than the room";
}

TEST_F(LoadedSoundFiles, EncoderLevelsMapToQualities)
{
    struct Case { int level; float quality; };
    // Levels 0 to 4 map to -0.1, 0.1, 0.4, 0.7 and 1.0, and levels outside that range fall back to
    // level 2's 0.4. The comparison is exact, so these float values must be returned as written.
    for (const Case& c : {Case{0, -0.1f}, Case{1, 0.1f}, Case{2, 0.4f}, Case{3, 0.7f}, Case{4, 1.0f},
                          Case{7, 0.4f}, Case{-1, 0.4f}})
        EXPECT_EQ(SoundEngine::EncoderQuality(c.level), c.quality) << c.level;

    WavLayout layout;
    layout.channels = 2;
    const std::string wav = Write("noise.wav", MakeWav(layout, Pcm16(Tone(44100, 2, 3000, 44100, 0.3))));
    // Encodes at one level and reads the nominal bitrate the encoder wrote into the stream header.
    auto nominalBitrate = [&](int level) {
        const std::string ogg = folder / ("level" + std::to_string(level) + ".ogg");
        EXPECT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), level));
        OggVorbis_File file;
        EXPECT_EQ(ov_fopen(ogg.c_str(), &file), 0);
        const long bitrate = ov_info(&file, -1)->bitrate_nominal;
        ov_clear(&file);
        return bitrate;
    };
    const long level2 = nominalBitrate(2);
    EXPECT_EQ(nominalBitrate(7), level2);
    // Nominal bitrate must rise strictly with each level, and level 7 must match level 2.
    EXPECT_LT(nominalBitrate(0), nominalBitrate(1));
    EXPECT_LT(nominalBitrate(1), level2);
    EXPECT_LT(level2, nominalBitrate(3));
    EXPECT_LT(nominalBitrate(3), nominalBitrate(4));
}

TEST_F(LoadedSoundFiles, TheEncoderRefusesWhatIsNotAPlainWav)
{
    WavLayout layout;
    const std::string wav = Write("in.wav", MakeWav(layout, Pcm16(Tone(1000, 1, 440, 44100, 0.5))));
    const std::string ogg = folder / "in.ogg";
    ASSERT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), 2));
    // Refused inputs are an Ogg file, a missing WAV, an output in a folder that does not exist and
    // an inconsistent block align.
    EXPECT_FALSE(SoundEngine::ConvertToOgg(ogg.c_str(), (folder / "again.ogg").c_str(), 2)) << "Ogg input";
    EXPECT_FALSE(SoundEngine::ConvertToOgg((folder / "none.wav").c_str(), (folder / "x.ogg").c_str(), 2));
    EXPECT_FALSE(SoundEngine::ConvertToOgg(wav.c_str(), (folder / "no/such/folder.ogg").c_str(), 2));
    WavLayout odd;
    odd.blockAlign = 3; // not channels x bytes per sample
    const std::string oddWav = Write("odd.wav", MakeWav(odd, std::string(30, '\0')));
    EXPECT_FALSE(SoundEngine::ConvertToOgg(oddWav.c_str(), (folder / "odd.ogg").c_str(), 2));
}

TEST_F(LoadedSoundFiles, OggVorbisNeedsTheEntryTableAndDecodesInChunks)
{
    WavLayout layout;
    layout.channels = 2;
    const std::string wav = Write("s.wav", MakeWav(layout, Pcm16(Tone(30000, 2, 440, 44100, 0.5))));
    // The mixed-case ending shows Ogg detection ignores case as well.
    const std::string ogg = folder / "S.OgG";
    ASSERT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), 2));

    // With the entries cleared, Open reports NoDecoder. SetUp restores them because everything
    // after this depends on them.
    OggVorbisEntries::Clear();
    LoadedSound sound;
    EXPECT_EQ(sound.Open(ogg.c_str()), SoundFileNoDecoder);
    OggVorbisEntries::SetUp();

    LoadedSound whole;
    ASSERT_EQ(whole.ReadAll(ogg.c_str()), SoundFileOk);
    EXPECT_EQ(whole.GetALFormat(), alGetEnumValue("AL_FORMAT_STEREO16"));
    // 30000 stereo 16-bit frames take 30000*2*2 bytes.
    EXPECT_EQ(whole.GetDataSize(), 30000u * 4);
    EXPECT_NEAR(whole.GetDuration(), 30000.0 / 44100, 1e-9);

    ASSERT_EQ(sound.Open(ogg.c_str()), SoundFileOk);
    sound.SetChunkSize(4096 * 4);
    std::string streamed;
    // read starts at 1 so the loop runs, and it stops at the first zero-byte chunk.
    for (uint32_t read = 1; read != 0;) {
        ASSERT_EQ(sound.ReadChunk(read), SoundFileOk);
        streamed.append(reinterpret_cast<const char*>(sound.GetData()), read);
    }
    // Chunked decoding must produce exactly the bytes of a whole-file decode.
    EXPECT_EQ(streamed, std::string(reinterpret_cast<const char*>(whole.GetData()), whole.GetDataSize()));

    // Not an Ogg stream at all.
    EXPECT_EQ(sound.Open(Write("fake.ogg", "OggS but nothing more").c_str()), SoundFileUnusable);
    // A failed Open leaves the sound closed.
    EXPECT_FALSE(sound.IsOpen());
    EXPECT_EQ(sound.Open(Write("empty.ogg", "").c_str()), SoundFileUnusable);
}

// Vorbis orders six channels differently from OpenAL: the centre comes back
// on OpenAL's centre channel.
TEST_F(LoadedSoundFiles, SixChannelOggVorbisKeepsTheCentreOnTheCentre)
{
    const int frames = 22050;
    const std::vector<int16_t> mono = Tone(frames, 1, 440, 44100, 0.5);
    std::vector<int16_t> six(static_cast<size_t>(frames) * 6, 0);
    const int centre = 2; // front left, front right, centre, LFE, rear left, rear right
    for (int f = 0; f < frames; ++f)
        six[static_cast<size_t>(f) * 6 + centre] = mono[f];
    WavLayout layout;
    layout.formatTag = 0xFFFE;
    layout.channels = 6;
    layout.channelMask = 0x3F;
    const std::string wav = Write("six.wav", MakeWav(layout, Pcm16(six)));
    const std::string ogg = folder / "six.ogg";
    ASSERT_TRUE(SoundEngine::ConvertToOgg(wav.c_str(), ogg.c_str(), 2));
    LoadedSound sound;
    ASSERT_EQ(sound.ReadAll(ogg.c_str()), SoundFileOk);
    EXPECT_EQ(sound.GetALFormat(), alGetEnumValue("AL_FORMAT_51CHN16"));
    // Six 16-bit channels take 12 bytes per frame.
    ASSERT_EQ(sound.GetDataSize(), static_cast<uint32_t>(frames * 12));
    const auto* samples = reinterpret_cast<const int16_t*>(sound.GetData());
    for (int channel = 0; channel < 6; ++channel) {
        const std::vector<double> decoded = Channel(samples, frames, 6, channel);
        // Mean square per channel. A limit of 100 means an RMS under 10 on the 16-bit scale, so a
        // centre tone moved to another channel by a wrong channel order would fail here.
        const double energy = std::inner_product(decoded.begin(), decoded.end(), decoded.begin(), 0.0) / frames;
        if (channel == centre)
            EXPECT_GT(Correlation(Channel(mono.data(), frames, 1, 0), decoded), 0.99);
        else
            EXPECT_LT(energy, 100.0) << "channel " << channel;
    }
}

} // namespace
