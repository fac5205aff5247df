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

// Bytes of a run of rows of `width` pixels of bitsPerPixel each, a filter
// byte in front of each row; none when the run has no pixel.
uint64_t RowRunBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel)
{
    if (width == 0 || height == 0)
        return 0;
    const uint64_t rowBytes = 1 + (width * bitsPerPixel + 7) / 8;
    return rowBytes > UINT64_MAX / height ? UINT64_MAX : rowBytes * height;
}

// Bytes the image data of the image a header declares inflates to.
uint64_t InflatedBytes(const unsigned char* header)
{
    const uint64_t width = ReadU32BigEndian(header);
    const uint64_t height = ReadU32BigEndian(header + 4);
    const uint64_t bitsPerPixel = header[8] * SamplesPerPixel(header[9]);
    const unsigned interlace = header[12];
    if (bitsPerPixel == 0 || interlace > 1)
        return 0;
    if (interlace == 0)
        return RowRunBytes(width, height, bitsPerPixel);
    // The seven passes: first column and row, then the step between them.
    static constexpr uint64_t Passes[7][4]
        = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    for (const auto& [x0, y0, dx, dy] : Passes) {
        const uint64_t columns = width > x0 ? (width - x0 + dx - 1) / dx : 0;
        const uint64_t rows = height > y0 ? (height - y0 + dy - 1) / dy : 0;
        const uint64_t bytes = RowRunBytes(columns, rows, bitsPerPixel);
        total = bytes > UINT64_MAX - total ? UINT64_MAX : total + bytes;
    }
    return total;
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

uint64_t PngInflatedBytes(const unsigned char* data, size_t size)
{
    if (!PngChunksFit(data, size))
        return 0;
    const unsigned char* header = nullptr;
    ForEachChunk(data, size, [&](size_t at, size_t length) {
        if (header == nullptr && length == HeaderDataBytes && std::memcmp(data + at + 4, "IHDR", 4) == 0)
            header = data + at + ChunkHeaderBytes;
    });
    return header != nullptr ? InflatedBytes(header) : 0;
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
