#include "PAL_PngChunks.h"

#include <cstdint>
#include <cstring>

namespace PAL {

namespace {

constexpr unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Length and type before a chunk's data, checksum after it.
constexpr size_t ChunkHeaderBytes = 8;
constexpr size_t ChunkChecksumBytes = 4;

uint32_t ReadU32BigEndian(const unsigned char* p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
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

} // namespace PAL
