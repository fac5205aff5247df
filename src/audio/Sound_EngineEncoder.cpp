/*
 * Converts a WAV file's PCM samples into an Ogg Vorbis file with libvorbis and libogg.
 * ConvertToOgg opens the source through LoadedSound, checks that its frames are whole 8-, 16-, 24-
 * or 32-bit samples, and writes through a replacement file that is committed only after the whole
 * encode succeeds. The Encoder struct holds the codec and stream state: Start must come before
 * WriteHeaders, and each block of frames is then turned into floats (reordered by ChannelMap for
 * some layouts), written into the analysis buffer and handed to Drain, which writes finished
 * pages. A block of zero frames ends the input, and Drain then writes up to the end-of-stream
 * page.
 */
#include "Sound_Engine.h"

#include "PAL_ReplacementFile.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <vorbis/vorbisenc.h>

namespace {

// Serial numbers of encoded streams, one per encoding.
int nextSerial = 3333;
// The most sample frames handed to the encoder at once.
constexpr uint32_t LargestEncoderBlock = 1u << 16;

// The encoder's channel order for the layouts whose WAV order differs.
const int* ChannelMap(uint32_t mask, int channels)
{
    // Plane c of the encoder takes WAV channel map[c] of each frame: with three, plane 1 reads WAV
    // channel 2 and plane 2 reads WAV channel 1; with six, plane 3 reads WAV channel 4 and plane 5
    // reads WAV channel 3.
    static const int three[] = {0, 2, 1};
    static const int five[] = {0, 2, 1, 3, 4};
    static const int six[] = {0, 2, 1, 4, 5, 3};
    // A map is used only when both the mask and the channel count match; any other layout gets
    // nullptr and keeps the WAV order.
    if (mask == 0x7 && channels == 3)
        return three;
    if (mask == 0x37 && channels == 5)
        return five;
    if (mask == 0x3F && channels == 6)
        return six;
    return nullptr;
}

// Scales one little-endian sample of 1 to 4 bytes to a float in [-1, 1); the caller guarantees
// that bytes is in that range.
float SampleToFloat(const uint8_t* at, int bytes)
{
    switch (bytes) {
    case 1:
        // 8-bit WAV samples are unsigned around 128: byte 0 gives -1.0, 128 gives 0.0 and 255
        // gives 127/128.
        return (static_cast<int>(at[0]) - 128) / 128.0f;
    case 2:
        // Bytes 0x00 0x80 read as -32768 and give -1.0; 0xFF 0x7F gives 32767/32768.
        return static_cast<int16_t>(at[0] | (at[1] << 8)) / 32768.0f;
    case 3: {
        // The three bytes go into the top 24 bits, and the signed shift right by 8 carries the
        // sign down, so bytes FF FF FF give -1 and then -1/8388608.
        const int32_t value = static_cast<int32_t>((static_cast<uint32_t>(at[0]) << 8) |
                                                   (static_cast<uint32_t>(at[1]) << 16) |
                                                   (static_cast<uint32_t>(at[2]) << 24)) >> 8;
        return static_cast<float>(value / 8388608.0);
    }
    default: {
        const int32_t value = static_cast<int32_t>(static_cast<uint32_t>(at[0]) | (static_cast<uint32_t>(at[1]) << 8) |
                                                   (static_cast<uint32_t>(at[2]) << 16) |
                                                   (static_cast<uint32_t>(at[3]) << 24));
        return static_cast<float>(value / 2147483648.0);
    }
    }
}

// True only when every header and body byte was written; a short write makes the encode fail.
bool WritePage(std::FILE* output, const ogg_page& page)
{
    const size_t written = std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), output) +
                           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), output);
    return written == static_cast<size_t>(page.header_len + page.body_len);
}

// The libvorbis and libogg state of one encoding.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // True once Start succeeded; it tells the destructor which structures were initialised and
    // must be cleared.
    bool analysing = false;

    // info is initialised on construction, so the destructor always clears it, even when Start was
    // never called or failed.
    Encoder() { vorbis_info_init(&info); }
    ~Encoder()
    {
        if (analysing) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
        }
        vorbis_info_clear(&info);
    }

    bool Start(int channels, long rate, float quality)
    {
        // Fails for a channel count, rate or quality the encoder will not take, before any other
        // state is set up.
        if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
            return false;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        // Each encoding takes the next number from the shared counter as its stream serial.
        ogg_stream_init(&stream, nextSerial++);
        vorbis_comment_init(&comment);
        vorbis_comment_add_tag(&comment, "ENCODER", "Zorvel");
        analysing = true;
        return true;
    }

    bool WriteHeaders(std::FILE* output)
    {
        ogg_packet identification, comments, codebooks;
        // The identification, comment and codebook packets must lead the stream, in that order.
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        ogg_page page;
        // Flushing, rather than waiting for full pages, puts the header pages in the file before
        // any audio page.
        while (ogg_stream_flush(&stream, &page) != 0)
            if (!WritePage(output, page))
                return false;
        return true;
    }

    // Encodes what was written into the analysis buffer; sets ended at the
    // end-of-stream page.
    bool Drain(std::FILE* output, bool& ended)
    {
        // blockout gives 1 while the analysis buffer holds enough samples for another block.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                // Once the end-of-stream page is written, ended stops any further page output.
                while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                    if (!WritePage(output, page))
                        return false;
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
        return true;
    }
};

} // namespace

// Level 2 and any unlisted level, negative ones included, give the middle quality 0.4.
float SoundEngine::EncoderQuality(int level)
{
    switch (level) {
    case 0: return -0.1f;
    case 1: return 0.1f;
    case 3: return 0.7f;
    case 4: return 1.0f;
    default: return 0.4f;
    }
}

bool SoundEngine::ConvertToOgg(const char* input, const char* output, int level)
{
    LoadedSound source;
    // Only a WAV file gives raw samples to read; its frames must be whole
    // samples of 8, 16, 24 or 32 bits.
    if (source.Open(input) != SoundFileOk || source.GetKind() != LoadedSound::Wav)
        return false;
    // sampleBytes is bits / 8: 24-bit stereo gives 3, and then the block align must be 6; a 12-bit
    // layout fails the % 8 test.
    const int channels = source.GetChannels();
    const int sampleBytes = source.GetBitsPerSample() / 8;
    if (source.GetBitsPerSample() % 8 != 0 || sampleBytes < 1 || sampleBytes > 4 ||
        source.GetBlockAlign() != channels * sampleBytes)
        return false;
    // The encoding replaces an earlier output only once it is written whole.
    PAL::ReplacementFile replacement;
    // A failure to open the replacement output ends the conversion before any encoding starts.
    std::FILE* file = replacement.Open(output);
    if (file == nullptr)
        return false;
    // Stays false when Start or WriteHeaders fails, so the output is abandoned.
    bool written = false;
    {
        // The encoder's state is released at the end of this block, before the output is committed
        // or abandoned.
        Encoder encoder;
        if (encoder.Start(channels, static_cast<long>(source.GetSampleRate()), EncoderQuality(level)) &&
            encoder.WriteHeaders(file)) {
            const uint32_t frameBytes = source.GetBlockAlign();
            // About one second of frames per block, capped: 44100 Hz 16-bit stereo has 176400
            // bytes/s and 4-byte frames, so blocks of 44101 frames.
            const uint32_t blockFrames =
                std::min(source.GetAverageBytesPerSecond() / frameBytes + 1, LargestEncoderBlock);
            const int* map = ChannelMap(source.GetChannelMask(), channels);
            std::vector<uint8_t> raw(static_cast<size_t>(blockFrames) * frameBytes);
            // Whole frames only; trailing bytes that do not fill a frame are not read.
            uint32_t framesLeft = source.GetDataSize() / frameBytes;
            bool ended = false;
            written = true;
            while (written && !ended) {
                // The buffer has one float plane per channel, each room for blockFrames samples;
                // only the first frames entries are filled below.
                float** planes = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(blockFrames));
                const uint32_t wanted = std::min(blockFrames, framesLeft);
                const uint32_t frames =
                    static_cast<uint32_t>(std::fread(raw.data(), frameBytes, wanted, source.file_));
                // A short read, whether end of file or error, sets framesLeft to 0, so the next
                // pass writes zero frames and ends the stream.
                framesLeft = frames < wanted ? 0 : framesLeft - frames;
                for (uint32_t f = 0; f < frames; ++f) {
                    const uint8_t* frame = raw.data() + static_cast<size_t>(f) * frameBytes;
                    for (int c = 0; c < channels; ++c) {
                        const int from = map != nullptr ? map[c] : c;
                        // from picks the sample's place inside the interleaved WAV frame; the
                        // plane index c is the encoder's order.
                        planes[c][f] = SampleToFloat(frame + from * sampleBytes, sampleBytes);
                    }
                }
                // Zero frames tells libvorbis the input has ended, so its remaining blocks, and
                // the end-of-stream page, come out of the next Drain.
                vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(frames));
                written = encoder.Drain(file, ended);
            }
        }
    }
    // Any failed write or header step discards the partial output, leaving an earlier file at that
    // path as it was.
    if (!written) {
        replacement.Abandon();
        return false;
    }
    return replacement.Commit();
}
