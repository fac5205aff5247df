/*
 * Loads WAV and Ogg Vorbis files into a LoadedSound record, chooses the OpenAL format for their
 * layout, and hands out their PCM data either whole or chunk by chunk into OpenAL buffers. Open
 * picks the kind from the name's ending: OpenWav walks the RIFF chunks, checks the layout against
 * the file size and leaves the file at the start of the data, while OpenOggVorbis opens a
 * vorbisfile decoder and derives a 16-bit layout from the stream. Ogg decoding goes through the
 * process-wide OggVorbisEntries table, and while that table is not set up Ogg files report
 * SoundFileNoDecoder. After opening, ReadAll reads everything into the PCM block and closes the
 * source; alternatively SetChunkSize makes that block a chunk buffer that ReadChunk, ReadChunkInto
 * and the seek calls work with. Release deletes the OpenAL buffers and clears everything.
 */
#include "Sound_LoadedSound.h"

#include "Core_Allocation.h"
#include "PAL_FileSystem.h"

#include <AL/al.h>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/types.h>

namespace {

// The area a WAV format chunk is read into: the extensible layout is 40 bytes.
constexpr uint32_t FormatAreaSize = 44;
// The only two WAV format tags TakeFormatChunk accepts; formatType_ becomes 1 for the first and 2
// for the second.
constexpr uint16_t FormatTagPcm = 1;
constexpr uint16_t FormatTagExtensible = 0xFFFE;
// Whole Ogg Vorbis loads decode one second per piece, but never more than
// this many bytes at a time, whatever rate the stream claims.
constexpr uint32_t LargestDecodePiece = 4u << 20;

// Little-endian: bytes 0x34 0x12 give 0x1234.
uint16_t ReadUInt16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadUInt32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Compares exactly four bytes without regard to case, so the chunk bytes need no terminator.
bool SameTag(const uint8_t* bytes, const char* tag)
{
    return strncasecmp(reinterpret_cast<const char*>(bytes), tag, 4) == 0;
}

// These four adapters match the vorbisfile callback signatures so the decoder reads, seeks, tells
// and closes through a stdio FILE*.
size_t StreamRead(void* data, size_t size, size_t count, void* stream)
{
    return std::fread(data, size, count, static_cast<std::FILE*>(stream));
}

int StreamSeek(void* stream, ogg_int64_t offset, int origin)
{
    return fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), origin);
}

int StreamClose(void* stream)
{
    return std::fclose(static_cast<std::FILE*>(stream));
}

long StreamTell(void* stream)
{
    return static_cast<long>(ftello(static_cast<std::FILE*>(stream)));
}

// The file's size in bytes with the read position restored, or -1 when the position cannot be read
// or the end cannot be reached.
int64_t FileSize(std::FILE* file)
{
    const off_t here = ftello(file);
    if (here < 0 || fseeko(file, 0, SEEK_END) != 0)
        return -1;
    const off_t size = ftello(file);
    fseeko(file, here, SEEK_SET);
    return size;
}

// Vorbis gives six channels as front left, centre, front right, rear left,
// rear right, LFE; OpenAL wants front left, front right, centre, LFE, rear
// left, rear right.
void ReorderSixChannels(uint8_t* bytes, uint32_t size)
{
    // Frames are six 16-bit samples. Tracing indices 0 to 5 as FL C FR RL RR LFE: the first swap
    // gives FL FR C RL RR LFE, the second FL FR C LFE RR RL, the third FL FR C LFE RL RR. Trailing
    // bytes shorter than a frame are left as they are.
    int16_t frame[6];
    for (uint32_t at = 0; at + sizeof(frame) <= size; at += sizeof(frame)) {
        std::memcpy(frame, bytes + at, sizeof(frame));
        std::swap(frame[1], frame[2]);
        std::swap(frame[3], frame[5]);
        std::swap(frame[4], frame[5]);
        std::memcpy(bytes + at, frame, sizeof(frame));
    }
}

int FormatByName(const char* name)
{
    const ALenum value = alGetEnumValue(name);
    // The format is looked up by name at run time; a value of 0 is taken as a format this OpenAL
    // does not know.
    return value != 0 ? static_cast<int>(value) : SoundFileUnusable;
}

} // namespace

// --- Ogg Vorbis entry table --------------------------------------------------

OggVorbisEntries& OggVorbisEntries::Get()
{
    // One table for the process, constructed on the first Get.
    static OggVorbisEntries entries;
    return entries;
}

void OggVorbisEntries::SetUp()
{
    OggVorbisEntries& entries = Get();
    if (entries.setUp)
        return;
    entries.clear = &ov_clear;
    entries.read = &ov_read;
    entries.rawSeek = &ov_raw_seek;
    entries.pcmSeek = &ov_pcm_seek;
    entries.bitrate = &ov_bitrate;
    entries.pcmTotal = &ov_pcm_total;
    entries.timeTotal = &ov_time_total;
    entries.info = &ov_info;
    entries.comment = &ov_comment;
    entries.openCallbacks = &ov_open_callbacks;
    // With these callbacks the decoder owns the FILE* it is opened on and closes it itself through
    // StreamClose when cleared.
    entries.callbacks = ov_callbacks{&StreamRead, &StreamSeek, &StreamClose, &StreamTell};
    entries.setUp = true;
}

void OggVorbisEntries::Clear()
{
    // Back to a default table: setUp false and every entry null, so later Ogg opens fail with
    // SoundFileNoDecoder.
    Get() = OggVorbisEntries();
}

// --- LoadedSound -------------------------------------------------------------

LoadedSound::~LoadedSound()
{
    Release();
}

int LoadedSound::KindFromName(const char* path)
{
    // Only the last three characters count, without regard to case: "a.WAV" gives Wav, "x.mp3"
    // gives -2, and a null path or "ab" gives -1.
    const size_t length = path != nullptr ? std::strlen(path) : 0;
    if (length < 3)
        return SoundFileCannotOpen;
    const char* ending = path + length - 3;
    if (strcasecmp(ending, "wav") == 0)
        return Wav;
    if (strcasecmp(ending, "ogg") == 0)
        return OggVorbis;
    return SoundFileUnusable;
}

int LoadedSound::Open(const char* path)
{
    // Close frees the decoder and Clear frees the PCM block, so a chunk buffer set up before Open
    // is gone and SetChunkSize must be called again after it.
    Close();
    Clear();
    const int kind = KindFromName(path);
    // A negative kind is already a result code and is passed through; kind_ is set only for a
    // recognised ending.
    if (kind < 0)
        return kind;
    kind_ = kind;
    return kind == Wav ? OpenWav(path) : OpenOggVorbis(path);
}

int LoadedSound::OpenWav(const char* path)
{
    file_ = PAL::OpenFile(path, "rb");
    if (file_ == nullptr)
        return SoundFileCannotOpen;
    // The RIFF size field in bytes 4 to 7 is not used; the chunk walk runs until the file ends
    // instead.
    uint8_t riff[12];
    if (std::fread(riff, 1, sizeof(riff), file_) != sizeof(riff) || !SameTag(riff, "RIFF") ||
        !SameTag(riff + 8, "WAVE")) {
        Clear();
        return SoundFileUnusable;
    }
    const int walked = ReadWavChunks();
    if (walked != SoundFileOk) {
        Clear();
        return walked;
    }
    // The layout must describe real sample frames, and the data must be in
    // the file: both size what is read and allocated later.
    const int64_t fileSize = FileSize(file_);
    // fileSize < dataOffset_ also catches FileSize's -1. With the data at 44 in a 1000-byte file,
    // a claimed size of 2000 exceeds the 956 bytes there and is refused.
    if (!HasUsableWavLayout() || fileSize < dataOffset_ || dataSize_ > fileSize - dataOffset_) {
        Clear();
        return SoundFileUnusable;
    }
    // averageBytesPerSecond_ is nonzero after the layout check: 352800 data bytes at 176400
    // bytes/s give 2.0 seconds.
    duration_ = static_cast<double>(dataSize_) / averageBytesPerSecond_;
    // The chunk walk leaves the file past the last chunk, so the position is set back to the start
    // of the data.
    fseeko(file_, static_cast<off_t>(dataOffset_), SEEK_SET);
    const int chosen = ChooseFormat();
    if (chosen != SoundFileOk) {
        Clear();
        return chosen;
    }
    fileName_ = path;
    return SoundFileOk;
}

int LoadedSound::ReadWavChunks()
{
    bool formatFound = false;
    bool dataFound = false;
    uint8_t header[8];
    // The walk ends at a short header read (end of file) or when a seek fails; what was found by
    // then stands.
    while (std::fread(header, 1, sizeof(header), file_) == sizeof(header)) {
        const uint32_t size = ReadUInt32(header + 4);
        uint32_t skip = size;
        // A format chunk longer than the 44-byte area is skipped like any unknown chunk and does
        // not count as found.
        if (SameTag(header, "fmt ") && size <= FormatAreaSize) {
            uint8_t area[FormatAreaSize] = {};
            // Exactly size bytes are read, so a 16-byte plain PCM chunk leaves the extensible
            // fields of the area zero.
            if (std::fread(area, 1, size, file_) != size)
                return SoundFileUnusable;
            TakeFormatChunk(area); // a format of another tag is found but takes nothing
            // A format chunk with another tag still counts as found, but the header keeps its
            // reset zeros and the layout check then refuses the file.
            formatFound = true;
            // The chunk body has been read; only a pad byte may remain to skip.
            skip = 0;
        } else if (SameTag(header, "data")) {
            dataSize_ = size;
            // The data is located and then skipped like any other chunk, so chunks after it are
            // still read and a later data chunk replaces it.
            dataOffset_ = ftello(file_);
            dataFound = true;
        }
        // Odd-sized chunks carry one pad byte: a 7-byte chunk advances 8.
        const off_t advance = static_cast<off_t>(skip) + (size & 1u);
        if (advance != 0 && fseeko(file_, advance, SEEK_CUR) != 0)
            break;
    }
    return formatFound && dataFound ? SoundFileOk : SoundFileUnusable;
}

bool LoadedSound::TakeFormatChunk(const uint8_t* area)
{
    const uint16_t tag = ReadUInt16(area);
    if (tag != FormatTagPcm && tag != FormatTagExtensible)
        return false;
    formatType_ = tag == FormatTagPcm ? 1 : 2;
    formatTag_ = tag;
    channels_ = ReadUInt16(area + 2);
    sampleRate_ = ReadUInt32(area + 4);
    averageBytesPerSecond_ = ReadUInt32(area + 8);
    blockAlign_ = ReadUInt16(area + 12);
    bitsPerSample_ = ReadUInt16(area + 14);
    // The extension follows the 16 plain bytes: extra size at 16, valid bits at 18, channel mask
    // at 20 and the 16-byte sub-format at 24, ending at 40.
    if (tag == FormatTagExtensible) {
        extraSize_ = ReadUInt16(area + 16);
        validBitsPerSample_ = ReadUInt16(area + 18);
        channelMask_ = ReadUInt32(area + 20);
        std::memcpy(subFormat_, area + 24, sizeof(subFormat_));
    }
    return true;
}

bool LoadedSound::HasUsableWavLayout() const
{
    // Each of these is later a divisor or a size: blockAlign_ in frame counts,
    // averageBytesPerSecond_ in the duration.
    return channels_ != 0 && sampleRate_ != 0 && averageBytesPerSecond_ != 0 && blockAlign_ != 0;
}

int LoadedSound::OpenOggVorbis(const char* path)
{
    const OggVorbisEntries& vorbis = OggVorbisEntries::Get();
    if (!vorbis.setUp)
        return SoundFileNoDecoder;
    std::FILE* file = PAL::OpenFile(path, "rb");
    if (file == nullptr)
        return SoundFileCannotOpen;
    // When the decoder cannot open the stream it does not own the file, so it is closed here and
    // decoder_ reset.
    if (vorbis.openCallbacks(file, &decoder_, nullptr, 0, vorbis.callbacks) < 0) {
        std::fclose(file);
        decoder_ = OggVorbis_File{};
        return SoundFileUnusable;
    }
    vorbis_info* info = vorbis.info(&decoder_, -1);
    // The channel count must fit the 16-bit channels_ field, and the rate must be positive.
    if (info == nullptr || info->channels <= 0 || info->channels > 0xFFFF || info->rate <= 0) {
        vorbis.clear(&decoder_); // closes the file through the close callback
        decoder_ = OggVorbis_File{};
        return SoundFileUnusable;
    }
    // A non-null decoderInfo_ is what marks the decoder open for IsOpen, Decode and ClearDecoder.
    decoderInfo_ = info;
    // Decoding always yields 16-bit samples, so the layout is derived: stereo at 44100 Hz gives
    // block align 4 and 176400 bytes/s.
    formatType_ = 1;
    channels_ = static_cast<uint16_t>(info->channels);
    sampleRate_ = static_cast<uint32_t>(std::min<long>(info->rate, UINT32_MAX));
    bitsPerSample_ = 16;
    blockAlign_ = static_cast<uint16_t>(channels_ * 2u);
    averageBytesPerSecond_ =
        static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(blockAlign_) * sampleRate_, UINT32_MAX));
    duration_ = vorbis.timeTotal(&decoder_, -1);
    // A negative (failed) total counts as 0 frames, and the byte size is capped at the 32-bit
    // maximum.
    const ogg_int64_t frames = std::max<ogg_int64_t>(vorbis.pcmTotal(&decoder_, -1), 0);
    dataSize_ = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(frames) * blockAlign_, UINT32_MAX));
    dataOffset_ = 0;
    // Puts decoding back at the start of the stream.
    vorbis.rawSeek(&decoder_, 0);
    const int chosen = ChooseFormat();
    if (chosen != SoundFileOk) {
        // Freeing the decoder also closes the file through the close callback; file_ is never set
        // for Ogg.
        ClearDecoder();
        Clear();
        return chosen;
    }
    fileName_ = path;
    return SoundFileOk;
}

int LoadedSound::ReadAll(const char* path)
{
    const int opened = Open(path);
    if (opened != SoundFileOk)
        return opened;
    return kind_ == Wav ? ReadAllWav() : ReadAllOggVorbis();
}

int LoadedSound::ReadAllWav()
{
    std::free(pcm_);
    // At least one byte, so empty data still gives a non-null block and does not look like a
    // failed allocation.
    pcm_ = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(dataSize_, 1)));
    if (pcm_ == nullptr || std::fread(pcm_, 1, dataSize_, file_) != dataSize_) {
        Clear();
        return SoundFileUnusable;
    }
    // Only the file is closed: the PCM block and header stay, but IsOpen is now false, so
    // ReadChunk reports SoundFileNotOpen.
    Close();
    return SoundFileOk;
}

int LoadedSound::ReadAllOggVorbis()
{
    // One-second pieces decoded straight into one block that grows by
    // doubling (large blocks grow without copying), so the decoded size need
    // not be known in advance.
    const uint32_t pieceSize = std::clamp<uint32_t>(averageBytesPerSecond_, 1, LargestDecodePiece);
    // Growth example: with 44100-byte pieces the capacity goes 44100, 88200, 176400, 352800,
    // doubling once it is needed.
    std::free(pcm_);
    pcm_ = nullptr;
    uint64_t capacity = 0;
    uint64_t total = 0;
    for (;;) {
        if (total + pieceSize > capacity) {
            capacity = std::max<uint64_t>(capacity * 2, total + pieceSize);
            auto* grown = static_cast<uint8_t*>(std::realloc(pcm_, capacity));
            if (grown == nullptr) {
                Clear();
                return SoundFileUnusable;
            }
            pcm_ = grown;
        }
        // A piece shorter than asked means the stream ended or a read failed, and the loop stops.
        const uint32_t decoded = Decode(pcm_ + total, pieceSize);
        total += decoded;
        // The data size is a 32-bit count: a longer stream ends there.
        if (decoded < pieceSize || total + pieceSize > UINT32_MAX)
            break;
    }
    // Shrinks the block to the decoded size; if that fails the larger block is kept, which still
    // holds all the data.
    if (auto* fitted = static_cast<uint8_t*>(std::realloc(pcm_, std::max<uint64_t>(total, 1))))
        pcm_ = fitted;
    // The real decoded count replaces the size estimated from the stream's frame total.
    dataSize_ = static_cast<uint32_t>(total);
    Close();
    return SoundFileOk;
}

uint32_t LoadedSound::Decode(uint8_t* buffer, uint32_t size)
{
    const OggVorbisEntries& vorbis = OggVorbisEntries::Get();
    // Gives 0 bytes when no decoder is open or the entry table was emptied.
    if (decoderInfo_ == nullptr || !vorbis.setUp)
        return 0;
    uint32_t decoded = 0;
    while (decoded < size) {
        // The decoder takes an int length, so a larger request is split over several reads.
        const int wanted = static_cast<int>(std::min<uint32_t>(size - decoded, INT_MAX));
        int section = 0;
        const long got =
            vorbis.read(&decoder_, reinterpret_cast<char*>(buffer + decoded), wanted, 0, 2, 1, &section);
        if (got <= 0)
            break;
        decoded += static_cast<uint32_t>(got);
    }
    // Only six-channel streams are reordered; other counts are played in decoder order.
    if (channels_ == 6)
        ReorderSixChannels(buffer, decoded);
    return decoded;
}

int LoadedSound::ReadChunk(uint32_t& bytesRead)
{
    bytesRead = 0;
    if (!IsOpen())
        return SoundFileNotOpen;
    // Without a chunk buffer nothing is read, the same as at the end of the data.
    if (pcm_ == nullptr || chunkSize_ == 0)
        return SoundFileOk;
    if (kind_ == OggVorbis) {
        if (!OggVorbisEntries::Get().setUp)
            return SoundFileNoDecoder;
        // An Ogg chunk is decoded straight into the chunk buffer; a short piece marks the end of
        // the stream.
        bytesRead = Decode(pcm_, chunkSize_);
        return SoundFileOk;
    }
    const int64_t position = ftello(file_) - dataOffset_;
    if (position < 0 || position >= dataSize_)
        return SoundFileOk;
    // The read stops at the end of the data: with 1000 data bytes, a 400-byte chunk size and
    // position 800, 200 bytes are read.
    const uint32_t wanted = static_cast<uint32_t>(std::min<int64_t>(chunkSize_, dataSize_ - position));
    bytesRead = static_cast<uint32_t>(std::fread(pcm_, 1, wanted, file_));
    return SoundFileOk;
}

int LoadedSound::RewindData()
{
    return SeekData(0);
}

int LoadedSound::SeekReady() const
{
    if (!IsOpen())
        return SoundFileNotOpen;
    if (kind_ == OggVorbis && !OggVorbisEntries::Get().setUp)
        return SoundFileNoDecoder;
    return SoundFileOk;
}

int LoadedSound::SeekData(int64_t offset)
{
    if (const int ready = SeekReady(); ready != SoundFileOk)
        return ready;
    if (kind_ == OggVorbis) {
        // For Ogg the offset is a byte position of the compressed file, not of the decoded PCM;
        // the seek's result is not checked.
        OggVorbisEntries::Get().rawSeek(&decoder_, offset);
        return SoundFileOk;
    }
    // Clears the error and end-of-file indicators left by earlier reads before the data is read
    // again.
    std::clearerr(file_);
    fseeko(file_, static_cast<off_t>(dataOffset_ + offset), SEEK_SET);
    return SoundFileOk;
}

int LoadedSound::SeekFrame(uint64_t frame)
{
    if (const int ready = SeekReady(); ready != SoundFileOk)
        return ready;
    if (kind_ == OggVorbis) {
        const OggVorbisEntries& vorbis = OggVorbisEntries::Get();
        // An index past the end is taken as the end: the frame count is the decoder's total, or 0
        // when that is negative.
        const uint64_t frames = static_cast<uint64_t>(std::max<ogg_int64_t>(vorbis.pcmTotal(&decoder_, -1), 0));
        vorbis.pcmSeek(&decoder_, static_cast<ogg_int64_t>(std::min(frame, frames)));
        return SoundFileOk;
    }
    // The index becomes a byte offset: frame 10 with block align 4 seeks 40 bytes into the data.
    const uint64_t frames = blockAlign_ != 0 ? dataSize_ / blockAlign_ : 0;
    return SeekData(static_cast<int64_t>(std::min(frame, frames) * blockAlign_));
}

void LoadedSound::Close()
{
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    ClearDecoder();
}

void LoadedSound::ClearDecoder()
{
    // No decoder is open, so repeated calls do nothing.
    if (decoderInfo_ == nullptr)
        return;
    const OggVorbisEntries& vorbis = OggVorbisEntries::Get();
    // When the table was emptied after opening, the library call is made directly so the decoder,
    // and the file it owns, are still freed.
    if (vorbis.setUp)
        vorbis.clear(&decoder_);
    else
        ov_clear(&decoder_);
    decoder_ = OggVorbis_File{};
    decoderInfo_ = nullptr;
}

int LoadedSound::ChooseFormat()
{
    // Needs an open WAV file or decoder, since the layout fields are only meaningful then.
    if (file_ == nullptr && decoderInfo_ == nullptr)
        return SoundFileNotOpen;
    const bool eight = bitsPerSample_ == 8;
    const bool sixteen = bitsPerSample_ == 16;
    const bool plain = formatType_ == 1;
    const char* name = nullptr;
    // Ogg output is always 16-bit, so only the channel count decides; 3, 5 and more than 6
    // channels are refused.
    if (kind_ == OggVorbis) {
        switch (channels_) {
        case 1: name = "AL_FORMAT_MONO16"; break;
        case 2: name = "AL_FORMAT_STEREO16"; break;
        case 4: name = "AL_FORMAT_QUAD16"; break;
        case 6: name = "AL_FORMAT_51CHN16"; break;
        default: break;
        }
    } else if (channels_ == 1 && (plain || channelMask_ == 0x4)) {
        name = eight ? "AL_FORMAT_MONO8" : "AL_FORMAT_MONO16";
    } else if (channels_ == 2 && (plain || channelMask_ == 0x3)) {
        name = eight ? "AL_FORMAT_STEREO8" : "AL_FORMAT_STEREO16";
    } else if (sixteen) {
        if (channels_ == 2 && !plain && channelMask_ == 0x30)
            name = "AL_FORMAT_REAR16";
        else if (channels_ == 4 && (plain || channelMask_ == 0x33))
            name = "AL_FORMAT_QUAD16";
        else if (!plain && channels_ == 6 && channelMask_ == 0x3F)
            name = "AL_FORMAT_51CHN16";
        else if (!plain && channels_ == 7 && channelMask_ == 0x13F)
            name = "AL_FORMAT_61CHN16";
        else if (!plain && channels_ == 8 && channelMask_ == 0x63F)
            name = "AL_FORMAT_71CHN16";
    }
    if (name == nullptr)
        return SoundFileUnusable;
    // Format names resolve at run time, so a multichannel format this OpenAL does not offer makes
    // the file unusable.
    const int format = FormatByName(name);
    if (format < 0)
        return format;
    alFormat_ = format;
    return SoundFileOk;
}

void LoadedSound::ResetHeader()
{
    // Only the header and data fields are reset; kind_, alFormat_, the buffers and the chunk size
    // are left.
    formatType_ = 1;
    formatTag_ = 0;
    channels_ = 0;
    sampleRate_ = 0;
    averageBytesPerSecond_ = 0;
    blockAlign_ = 0;
    bitsPerSample_ = 0;
    extraSize_ = 0;
    validBitsPerSample_ = 0;
    channelMask_ = 0;
    std::memset(subFormat_, 0, sizeof(subFormat_));
    dataSize_ = 0;
    duration_ = 0.0;
    dataOffset_ = 0;
}

void LoadedSound::Clear()
{
    // The decoder is not touched here; Close or ClearDecoder frees it.
    std::free(pcm_);
    pcm_ = nullptr;
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    ResetHeader();
}

void LoadedSound::SetChunkSize(uint32_t bytes)
{
    std::free(pcm_);
    // At least one byte is asked for; on allocation failure chunkSize_ becomes 0, so ReadChunk
    // then gives no data.
    pcm_ = static_cast<uint8_t*>(std::malloc(std::max<uint32_t>(bytes, 1)));
    chunkSize_ = pcm_ != nullptr ? bytes : 0;
}

bool LoadedSound::CreateBuffers(uint32_t count)
{
    // Value-initialised names, so a failed generation leaves zeros.
    buffers_ = CORE_NEW unsigned[count]();
    bufferCount_ = count;
    // Discards any pending error so the check below sees only what alGenBuffers raised.
    alGetError();
    alGenBuffers(static_cast<ALsizei>(count), buffers_);
    if (alGetError() == AL_NO_ERROR)
        return true;
    delete[] buffers_;
    buffers_ = nullptr;
    bufferCount_ = 0;
    return false;
}

void LoadedSound::FillBuffer(unsigned buffer, const uint8_t* data, uint32_t bytes) const
{
    // The format and rate come from the header chosen when the file was opened.
    alBufferData(buffer, alFormat_, data, static_cast<ALsizei>(bytes), static_cast<ALsizei>(sampleRate_));
}

uint32_t LoadedSound::ReadChunkInto(unsigned buffer)
{
    uint32_t bytes = 0;
    // ReadChunk's result code is dropped; on any failure bytes stays 0 and the buffer is left as
    // it was.
    ReadChunk(bytes);
    if (bytes != 0)
        FillBuffer(buffer, pcm_, bytes);
    return bytes;
}

void LoadedSound::Release()
{
    if (buffers_ != nullptr) {
        if (bufferCount_ != 0)
            alDeleteBuffers(static_cast<ALsizei>(bufferCount_), buffers_);
        // Discards an error raised by the deletion so it is not reported by a later OpenAL call.
        alGetError();
        delete[] buffers_;
        buffers_ = nullptr;
    }
    bufferCount_ = 0;
    chunkSize_ = 0;
    splitPoint_ = 0.0f;
    fileName_.clear();
    // The decoder is freed before Clear so every part of the record, Ogg or WAV, is released.
    ClearDecoder();
    Clear();
}
