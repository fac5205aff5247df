#include "PAL_PngChunks.h"

#include <cstdint>
#include <cstring>

namespace PAL {

namespace {

constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length and type before a chunk's data, checksum after it.
constexpr size_t ChunkHeaderBytes = 8;
constexpr size_t ChunkChecksumBytes = 4;

// Deflate's largest output per input byte: a 258-byte match coded in two bits.
constexpr uint64_t MaxInflation = 1032;
constexpr size_t HeaderDataBytes = 13;

uint32_t ReadU32BigEndian(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Samples per pixel of a colour type; 0 for an unknown one.
uint64_t SamplesPerPixel(unsigned colourType)
{
    switch (colourType) {
    case 0: // grey
    case 3: // palette index
        return 1;
    case 4: // grey and alpha
        return 2;
    case 2: // red, green, blue
        return 3;
    case 6: // red, green, blue, alpha
        return 4;
    default:
        return 0;
    }
}

// True when capacityBits of inflated data can hold every pixel's bits of the
// image the header declares, rows and interlace passes counted as one run
// (their padding and filter bytes only add to what is needed).
bool CanHoldPixels(uint64_t capacityBits, const unsigned char* header)
{
    const uint64_t width = ReadU32BigEndian(header);
    const uint64_t height = ReadU32BigEndian(header + 4);
    const uint64_t bitsPerPixel = header[8] * SamplesPerPixel(header[9]);
    if (width == 0 || height == 0 || bitsPerPixel == 0)
        return false;
    return capacityBits / (width * bitsPerPixel) >= height;
}

// Calls visit(offset, declared length) for each chunk of data that passes
// PngChunksFit, "IEND" included.
template <class Visit>
void ForEachChunk(const unsigned char* data, size_t size, Visit visit)
{
    for (size_t at = sizeof Signature; size - at >= ChunkHeaderBytes + ChunkChecksumBytes;) {
        const size_t length = ReadU32BigEndian(data + at);
        visit(at, length);
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
            return;
        at += ChunkHeaderBytes + length + ChunkChecksumBytes;
    }
}

} // namespace

bool IsPngData(const unsigned char* data, size_t size)
{
    return data != nullptr && size >= sizeof Signature && std::memcmp(data, Signature, sizeof Signature) == 0;
}

bool PngChunksFit(const unsigned char* data, size_t size)
{
    if (!IsPngData(data, size))
        return false;
    size_t at = sizeof Signature;
    while (size - at >= ChunkHeaderBytes + ChunkChecksumBytes) {
        const uint64_t length = ReadU32BigEndian(data + at);
        if (length > size - at - ChunkHeaderBytes - ChunkChecksumBytes)
            return false;
        const bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
        at += ChunkHeaderBytes + static_cast<size_t>(length) + ChunkChecksumBytes;
        if (end)
            return true;
    }
    return false;
}

bool PngDataCanHoldImage(const unsigned char* data, size_t size)
{
    if (!PngChunksFit(data, size))
        return false;
    const unsigned char* header = nullptr;
    uint64_t imageDataBytes = 0;
    ForEachChunk(data, size, [&](size_t at, size_t length) {
        const unsigned char* type = data + at + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && header == nullptr && length == HeaderDataBytes)
            header = data + at + ChunkHeaderBytes;
        else if (std::memcmp(type, "IDAT", 4) == 0)
            imageDataBytes += length;
    });
    return header != nullptr && CanHoldPixels(imageDataBytes * MaxInflation * 8, header);
}

std::vector<unsigned char> WithoutEmptyImageDataChunks(const unsigned char* data, size_t size)
{
    if (!PngChunksFit(data, size))
        return {};
    auto isEmptyImageData = [&](size_t at, size_t length) {
        return length == 0 && std::memcmp(data + at + 4, "IDAT", 4) == 0;
    };
    bool anyEmpty = false;
    ForEachChunk(data, size, [&](size_t at, size_t length) { anyEmpty = anyEmpty || isEmptyImageData(at, length); });
    if (!anyEmpty)
        return {};
    std::vector<unsigned char> kept(data, data + sizeof Signature);
    ForEachChunk(data, size, [&](size_t at, size_t length) {
        if (!isEmptyImageData(at, length))
            kept.insert(kept.end(), data + at, data + at + ChunkHeaderBytes + length + ChunkChecksumBytes);
    });
    return kept;
}

} // namespace PAL
