/*
 * Builds WAV files for tests byte by byte. MakeWav lays out a RIFF header, a format chunk from a
 * WavLayout, any raw chunks the test supplies and a data chunk, writing every number little-endian
 * through Put16 and Put32. Pcm16 and Tone make the sample bytes a test passes in as data, and
 * WriteBytes puts the result on disk. TemporaryFolder gives a test a folder that is deleted with
 * its contents when it goes out of scope.
 */
#include "WavFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdlib.h>

namespace {

// Writes the low 16 bits of value, low byte first; higher bits are dropped.
void Put16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

std::string MakeWav(const WavLayout& layout, const std::string& data)
{
    // A negative field is derived: 2 channels of 16 bits give 2 * 2 = 4 bytes per frame, and 4 *
    // 44100 = 176400 bytes per second.
    const uint32_t blockAlign =
        layout.blockAlign >= 0 ? static_cast<uint32_t>(layout.blockAlign) : layout.channels * (layout.bitsPerSample / 8u);
    const uint32_t average = layout.averageBytesPerSecond >= 0 ? static_cast<uint32_t>(layout.averageBytesPerSecond)
                                                               : blockAlign * layout.sampleRate;
    std::string format;
    Put16(format, layout.formatTag);
    Put16(format, layout.channels);
    Put32(format, layout.sampleRate);
    Put32(format, average);
    Put16(format, blockAlign);
    Put16(format, layout.bitsPerSample);
    // The extensible format tag adds a 22-byte extension: valid bits, channel mask and 16 fixed
    // bytes, all counted by the chunk's size field.
    if (layout.formatTag == 0xFFFE) {
        Put16(format, 22);
        Put16(format, layout.bitsPerSample);
        Put32(format, layout.channelMask);
        format += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    }
    std::string body = "WAVEfmt ";
    Put32(body, static_cast<uint32_t>(format.size()));
    body += format;
    // Inserted unchanged, so a test can place any chunk, even a malformed one, before the data.
    body += layout.chunksBeforeData;
    body += "data";
    Put32(body, layout.dataSizeField >= 0 ? static_cast<uint32_t>(layout.dataSizeField)
                                          : static_cast<uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    // The RIFF size counts everything after itself: "WAVE" and all the chunks.
    Put32(file, static_cast<uint32_t>(body.size()));
    return file + body;
}

std::string Pcm16(const std::vector<int16_t>& samples)
{
    std::string bytes;
    bytes.reserve(samples.size() * 2);
    for (int16_t sample : samples)
        Put16(bytes, static_cast<uint16_t>(sample));
    return bytes;
}

std::vector<int16_t> Tone(int frames, int channels, double frequency, int rate, double amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f) {
        const double value = amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * f / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lround(value)));
    }
    return samples;
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-test-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place; if it fails, path_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Errors are swallowed so that destruction never throws.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}
