// Sound decoding and the sound thread's lock.
//  - Decoding a 3-minute Ogg Vorbis file whole and in stream chunks through
//    the engine's reader, beside a plain vorbisfile loop over the same file,
//    as multiples of real time (counter "x_realtime").
//  - 16 streamed sources playing on OpenAL Soft's output (run with
//    ALSOFT_CONF=tools/alsoft-null.conf) while the main thread runs 10,000
//    frames of about 2 ms, each taking the engine's source lock once: the
//    worst wait of a frame for the sound thread ("worst_wait_ms").
#include "Sound_Engine.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr int Seconds = 180;

void Put(std::FILE* file, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

// A 3-minute stereo piece (a few drifting tones) written once as WAV and
// encoded to Ogg Vorbis at the default quality.
const std::string& ThreeMinuteOgg()
{
    static const std::string ogg = [] {
        const auto folder = std::filesystem::temp_directory_path();
        const std::string wav = (folder / "zorvel-bench-audio.wav").string();
        const std::string out = (folder / "zorvel-bench-audio.ogg").string();
        if (std::filesystem::exists(out))
            return out;
        std::FILE* file = std::fopen(wav.c_str(), "wb");
        const uint32_t frames = Rate * Seconds;
        std::fputs("RIFF", file);
        Put(file, 36 + frames * 4, 4);
        std::fputs("WAVEfmt ", file);
        Put(file, 16, 4);
        Put(file, 1, 2);
        Put(file, 2, 2);
        Put(file, Rate, 4);
        Put(file, Rate * 4, 4);
        Put(file, 4, 2);
        Put(file, 16, 2);
        std::fputs("data", file);
        Put(file, frames * 4, 4);
        for (uint32_t f = 0; f < frames; ++f) {
            const double t = static_cast<double>(f) / Rate;
            const double left = 0.3 * std::sin(2 * M_PI * (220 + 20 * std::sin(t)) * t) + 0.1 * std::sin(2 * M_PI * 1760 * t);
            const double right = 0.3 * std::sin(2 * M_PI * 330 * t) + 0.05 * std::sin(2 * M_PI * (3000 + t) * t);
            Put(file, static_cast<uint16_t>(static_cast<int16_t>(left * 32767)), 2);
            Put(file, static_cast<uint16_t>(static_cast<int16_t>(right * 32767)), 2);
        }
        std::fclose(file);
        SoundEngine::ConvertToOgg(wav.c_str(), out.c_str(), 2);
        std::filesystem::remove(wav);
        return out;
    }();
    return ogg;
}

void ReportRealTime(benchmark::State& state)
{
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(Seconds) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_DecodeWhole(benchmark::State& state)
{
    const std::string& ogg = ThreeMinuteOgg();
    OggVorbisEntries::SetUp();
    for (auto _ : state) {
        LoadedSound sound;
        if (sound.ReadAll(ogg.c_str()) != SoundFileOk)
            state.SkipWithError("cannot decode");
        benchmark::DoNotOptimize(sound.GetData());
    }
    ReportRealTime(state);
}

void BM_DecodeStreamed(benchmark::State& state)
{
    const std::string& ogg = ThreeMinuteOgg();
    OggVorbisEntries::SetUp();
    for (auto _ : state) {
        LoadedSound sound;
        if (sound.Open(ogg.c_str()) != SoundFileOk)
            state.SkipWithError("cannot open");
        sound.SetChunkSize(Rate * 4 / 2); // half a second, as streamed sounds use
        uint32_t read = 1;
        while (read != 0)
            sound.ReadChunk(read);
    }
    ReportRealTime(state);
}

void BM_PlainVorbisfile(benchmark::State& state)
{
    const std::string& ogg = ThreeMinuteOgg();
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        OggVorbis_File file;
        if (ov_fopen(ogg.c_str(), &file) != 0)
            state.SkipWithError("cannot open");
        int section = 0;
        while (ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section) > 0) {
        }
        ov_clear(&file);
    }
    ReportRealTime(state);
}

void BM_SoundThreadLockWait(benchmark::State& state)
{
    const std::string& ogg = ThreeMinuteOgg();
    for (auto _ : state) {
        SoundEngine engine;
        if (!engine.Initialize(-1, 30)) {
            state.SkipWithError("no output device");
            return;
        }
        std::vector<uint32_t> ids;
        for (int i = 0; i < 16; ++i) {
            LoadedSound* sound = engine.LoadStreamedSound(ogg.c_str(), 0.5f, 2);
            uint32_t id = 0;
            engine.PlaySound(sound, &id, true, 1.0f, 1.0f);
            ids.push_back(id);
        }
        double worst = 0.0;
        double total = 0.0;
        for (int frame = 0; frame < 10000; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(engine.IsSourceActiveById(ids[frame % ids.size()]));
            const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, waited);
            total += waited;
        }
        state.counters["worst_wait_ms"] = worst;
        state.counters["mean_wait_ms"] = total / 10000;
    }
}

} // namespace

BENCHMARK(BM_DecodeWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainVorbisfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoundThreadLockWait)->Unit(benchmark::kMillisecond)->Iterations(1);
