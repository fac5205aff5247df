#pragma once
#include "Core_String.h"

#include <cstdint>
#include <cstdio>
#include <vorbis/vorbisfile.h>

class SoundEngine;
class SoundSource;

/// Result codes of the sound-file operations.
enum SoundFileResult : int {
    SoundFileOk = 0,
    SoundFileCannotOpen = -1,
    SoundFileUnusable = -2,
    SoundFileNotOpen = -13,
    SoundFileNoDecoder = -16,
};

/// The vorbisfile entry points the engine decodes through, and the stream
/// callbacks it hands to the decoder. Filled once by the first sound engine
/// and cleared by an engine's destructor; an Ogg Vorbis file met while it is
/// not filled cannot be opened.
struct OggVorbisEntries {
    bool setUp = false;
    int (*clear)(OggVorbis_File*) = nullptr;
    long (*read)(OggVorbis_File*, char*, int, int, int, int, int*) = nullptr;
    int (*rawSeek)(OggVorbis_File*, ogg_int64_t) = nullptr;
    int (*pcmSeek)(OggVorbis_File*, ogg_int64_t) = nullptr;
    long (*bitrate)(OggVorbis_File*, int) = nullptr;
    ogg_int64_t (*pcmTotal)(OggVorbis_File*, int) = nullptr;
    double (*timeTotal)(OggVorbis_File*, int) = nullptr;
    vorbis_info* (*info)(OggVorbis_File*, int) = nullptr;
    vorbis_comment* (*comment)(OggVorbis_File*, int) = nullptr;
    int (*openCallbacks)(void*, OggVorbis_File*, const char*, long, ov_callbacks) = nullptr;
    ov_callbacks callbacks{};

    /// Fills the table once; later calls do nothing.
    static void SetUp();
    /// Empties the table.
    static void Clear();
    /// The process-wide table.
    static OggVorbisEntries& Get();
};

/// One opened sound file, WAV (RIFF PCM) or Ogg Vorbis, told apart by the
/// last three letters of its name. It reads the header, the whole data or
/// the data chunk by chunk; the sound engine owns it and keeps its OpenAL
/// buffers in it.
class LoadedSound {
public:
    /// File kinds.
    enum Kind : int { Wav = 0, OggVorbis = 1 };

    LoadedSound() = default;
    /// Releases the buffers and closes the file.
    ~LoadedSound();
    LoadedSound(const LoadedSound&) = delete;
    LoadedSound& operator=(const LoadedSound&) = delete;

    /// 0 for a name ending in "wav", 1 for "ogg" (any case), -1 for a name
    /// shorter than three characters, -2 for any other ending.
    static int KindFromName(const char* path);

    /// Closes and clears what was open, reads the file's header and leaves
    /// the file open at the start of its data. A result code.
    int Open(const char* path);
    /// Opens the file, reads its whole data into the PCM block and closes it.
    int ReadAll(const char* path);
    /// Reads the next chunk (at most the chunk size) into the PCM block;
    /// bytesRead is 0 at the end of the data.
    int ReadChunk(uint32_t& bytesRead);
    /// Sets the stream chunk size and makes the PCM block a chunk buffer of
    /// that many bytes.
    void SetChunkSize(uint32_t bytes);
    /// Back to the start of the data.
    int RewindData();
    /// To offset bytes past the start of the data (WAV) or to a byte
    /// position of the Ogg file.
    int SeekData(int64_t offset);
    /// To the sample frame at that index from the start of the data (the
    /// end of the data for an index past it).
    int SeekFrame(uint64_t frame);
    /// Closes the WAV file or the decoder.
    void Close();
    /// Chooses the OpenAL buffer format from the file's layout.
    int ChooseFormat();
    /// Frees the PCM block, closes the file and resets the header.
    void Clear();
    /// Deletes the OpenAL buffers, forgets the name and clears the record.
    void Release();

    /// Length of the data in seconds.
    double GetDuration() const { return duration_; }
    /// The header as read: kind (Kind), format type (1 plain, 2
    /// extensible), the WAV format tag and the sample layout.
    int GetKind() const { return kind_; }
    int GetFormatType() const { return formatType_; }
    uint16_t GetFormatTag() const { return formatTag_; }
    uint16_t GetChannels() const { return channels_; }
    uint32_t GetSampleRate() const { return sampleRate_; }
    uint32_t GetAverageBytesPerSecond() const { return averageBytesPerSecond_; }
    uint16_t GetBlockAlign() const { return blockAlign_; }
    uint16_t GetBitsPerSample() const { return bitsPerSample_; }
    uint32_t GetChannelMask() const { return channelMask_; }
    /// Bytes of PCM data.
    uint32_t GetDataSize() const { return dataSize_; }
    /// The PCM block: the whole data after ReadAll, else the chunk buffer.
    const uint8_t* GetData() const { return pcm_; }
    /// The path that was opened (empty until an open succeeded).
    const Core::String& GetFileName() const { return fileName_; }
    /// The OpenAL buffer format.
    int GetALFormat() const { return alFormat_; }
    /// The OpenAL buffer names and their count.
    const unsigned* GetBuffers() const { return buffers_; }
    uint32_t GetBufferCount() const { return bufferCount_; }
    /// Bytes per stream chunk.
    uint32_t GetChunkSize() const { return chunkSize_; }
    /// 0, or the intro's fraction of a two-part sound.
    float GetSplitPoint() const { return splitPoint_; }
    /// True while a WAV file or an Ogg Vorbis decoder is open.
    bool IsOpen() const { return file_ != nullptr || decoderInfo_ != nullptr; }

    /// Makes count OpenAL buffers for the sound; false on an OpenAL error.
    bool CreateBuffers(uint32_t count);
    /// Uploads bytes of PCM into one of the sound's OpenAL buffers, in the
    /// sound's format and rate.
    void FillBuffer(unsigned buffer, const uint8_t* data, uint32_t bytes) const;
    /// Reads the next chunk into the OpenAL buffer and returns its size
    /// (0 at the end of the data, when the buffer is left as it was).
    uint32_t ReadChunkInto(unsigned buffer);

    /// Decodes Ogg Vorbis into buffer until it is full or the stream ends;
    /// the number of bytes decoded.
    uint32_t Decode(uint8_t* buffer, uint32_t size);

private:
    friend class SoundEngine;
    friend class SoundSource;

    int OpenWav(const char* path);
    int OpenOggVorbis(const char* path);
    int ReadWavChunks();
    bool TakeFormatChunk(const uint8_t* bytes);
    bool HasUsableWavLayout() const;
    // SoundFileOk when the sound is open and, for Ogg Vorbis, the decoder is
    // at hand; else why a seek cannot be made.
    int SeekReady() const;
    int ReadAllWav();
    int ReadAllOggVorbis();
    void ClearDecoder();
    void ResetHeader();

    int32_t kind_ = Wav;
    int32_t formatType_ = 1;
    uint16_t formatTag_ = 0;
    uint16_t channels_ = 0;
    uint32_t sampleRate_ = 0;
    uint32_t averageBytesPerSecond_ = 0;
    uint16_t blockAlign_ = 0;
    uint16_t bitsPerSample_ = 0;
    uint16_t extraSize_ = 0;
    uint16_t validBitsPerSample_ = 0;
    uint32_t channelMask_ = 0;
    uint8_t subFormat_[16] = {};
    uint8_t* pcm_ = nullptr;
    uint32_t dataSize_ = 0;
    double duration_ = 0.0;
    std::FILE* file_ = nullptr;
    int64_t dataOffset_ = 0;
    OggVorbis_File decoder_{};
    vorbis_info* decoderInfo_ = nullptr;
    Core::String fileName_;
    int32_t alFormat_ = 0;
    unsigned* buffers_ = nullptr;
    uint32_t bufferCount_ = 0;
    uint32_t chunkSize_ = 0;
    float splitPoint_ = 0.0f;
};
