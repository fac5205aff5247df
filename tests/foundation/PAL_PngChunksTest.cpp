// The chunk walk that every PNG passes before it is decoded.
#include "PAL_PngChunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

const Bytes Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One chunk: big-endian declared length, type, data, a checksum of zeros.
Bytes Chunk(const char* type, size_t dataBytes, uint32_t declared)
{
    Bytes b(8 + dataBytes + 4, 0x55);
    for (int i = 0; i < 4; ++i) {
        b[static_cast<size_t>(i)] = static_cast<unsigned char>(declared >> (24 - 8 * i));
        b[static_cast<size_t>(4 + i)] = static_cast<unsigned char>(type[i]);
        b[8 + dataBytes + static_cast<size_t>(i)] = 0;
    }
    return b;
}

Bytes Png(std::initializer_list<Bytes> chunks)
{
    Bytes b = Signature;
    for (const Bytes& chunk : chunks)
        b.insert(b.end(), chunk.begin(), chunk.end());
    return b;
}

TEST(PALPngChunks, EveryChunkMustLieWithinTheData)
{
    const Bytes header = Chunk("IHDR", 13, 13);
    const Bytes end = Chunk("IEND", 0, 0);
    struct Case { const char* name; Bytes data; bool fits; };
    const Case cases[] = {
        {"whole", Png({header, Chunk("IDAT", 20, 20), end}), true},
        {"bytes after the end", [&] { Bytes b = Png({header, end}); b.push_back(7); return b; }(), true},
        {"data chunk claims 2 GB", Png({header, Chunk("IDAT", 20, 0x7FFFFFFFu), end}), false},
        {"data chunk claims 4 GB", Png({header, Chunk("IDAT", 20, 0xFFFFFFFFu), end}), false},
        {"one byte more than there is", Png({header, Chunk("IDAT", 20, 21)}), false},
        {"no end chunk", Png({header, Chunk("IDAT", 20, 20)}), false},
        {"cut inside a chunk header", [&] { Bytes b = Png({header, end}); b.resize(b.size() - 3); return b; }(), false},
        {"signature only", Signature, false},
        {"not a PNG", Bytes(64, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PAL::PngChunksFit(c.data.data(), c.data.size()), c.fits) << c.name;
    EXPECT_FALSE(PAL::PngChunksFit(nullptr, 0));
}

} // namespace
