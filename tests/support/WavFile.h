#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// The header fields of a RIFF/WAVE file that tests write. Negative values
/// of the derived fields mean "computed from the others".
struct WavLayout {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 44100;
    uint16_t bitsPerSample = 16;
    uint32_t channelMask = 0;
    int64_t averageBytesPerSecond = -1;
    int32_t blockAlign = -1;
    /// The data chunk's size field; -1 gives the real size.
    int64_t dataSizeField = -1;
    /// Raw chunks placed between the format and the data chunk.
    std::string chunksBeforeData;
};

/// The bytes of a WAV file with that layout and data.
std::string MakeWav(const WavLayout& layout, const std::string& data);
/// 16-bit little-endian bytes of samples.
std::string Pcm16(const std::vector<int16_t>& samples);
/// An interleaved tone: frequency in Hz on every channel, amplitude of full
/// scale, frames sample frames at rate.
std::vector<int16_t> Tone(int frames, int channels, double frequency, int rate, double amplitude);
/// Writes bytes to path; false when it cannot.
bool WriteBytes(const std::string& path, const std::string& bytes);

/// A fresh temporary folder, removed with everything in it on destruction.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    /// The path of name inside the folder.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
