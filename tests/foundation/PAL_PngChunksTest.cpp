// The chunk walk that every PNG passes before it is decoded.
#include "PAL_PngChunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Every image the tests build starts with these eight bytes, while the "not a PNG" case passes 64
// zero bytes and expects both walks to reject it.
const Bytes Signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// One chunk: big-endian declared length, type, data, a checksum of zeros.
Bytes Chunk(const char* type, size_t dataBytes, uint32_t declared)
{
    // The chunk is 4 length bytes plus 4 type bytes, then dataBytes of 0x55 filler, then 4
    // checksum bytes. For example, Chunk("IDAT", 20, 20) is 32 bytes long.
    Bytes b(8 + dataBytes + 4, 0x55);
    for (int i = 0; i < 4; ++i) {
        // Shifts of 24, 16, 8 and 0 store the most significant byte first, so declared 21 becomes
        // 00 00 00 15. The declared length is taken apart from dataBytes so a case can claim more
        // data than the chunk carries.
        b[static_cast<size_t>(i)] = static_cast<unsigned char>(declared >> (24 - 8 * i));
        b[static_cast<size_t>(4 + i)] = static_cast<unsigned char>(type[i]);
        b[8 + dataBytes + static_cast<size_t>(i)] = 0;
    }
    return b;
}

// Chunks are appended in the order given, with no checks, so cases can put chunks in any order,
// leave out the header or the end chunk, or add chunks after the end.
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
    // "bytes after the end" expects a trailing byte after IEND to be accepted. "one byte more than
    // there is" needs 21 + 12 = 33 bytes for its last chunk but has only 32, and it also lacks
    // IEND. Cutting 3 bytes leaves 9 of the end chunk's 12. 0xFFFFFFFF plus the 12 framing bytes
    // does not fit in 32 bits.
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
    // A null pointer with size zero is expected to give false.
    EXPECT_FALSE(PAL::PngChunksFit(nullptr, 0));
}

// A header chunk declaring width x height, bit depth and colour type.
Bytes Header(uint32_t width, uint32_t height, unsigned char depth, unsigned char colourType)
{
    // The 13 data bytes start at index 8, after length and type. Width fills bytes 8–11, height
    // 12–15, depth 16 and colour type 17. Bytes 18–20 keep the 0x55 filler.
    Bytes b = Chunk("IHDR", 13, 13);
    for (int i = 0; i < 4; ++i) {
        b[static_cast<size_t>(8 + i)] = static_cast<unsigned char>(width >> (24 - 8 * i));
        b[static_cast<size_t>(12 + i)] = static_cast<unsigned char>(height >> (24 - 8 * i));
    }
    b[16] = depth;
    b[17] = colourType;
    return b;
}

TEST(PALPngChunks, ImageDataMustBeAbleToHoldTheImage)
{
    // Deflate gives at most 1032 bytes per byte: 10 bytes of data hold at
    // most 10320 bytes, so 2580 RGBA pixels of 8 bits.
    const Bytes end = Chunk("IEND", 0, 0);
    // Declared length equals the bytes carried, so each copy adds exactly 10 compressed bytes to
    // the image data.
    const Bytes tenBytes = Chunk("IDAT", 10, 10);
    struct Case { const char* name; Bytes data; bool holds; };
    // The true cases all come to 10320 pixel bytes per 10 data bytes: 1290 pixels of 8 bytes,
    // 82560 one-bit pixels, and 129 x 20 pixels of 4 bytes (516 a row). Two bits for 41281 pixels
    // is 82562 bits, which rounds up to 10321 bytes. The two IDAT chunks after IEND in "data after
    // the end" are expected not to count.
    const Case cases[] = {
        {"exactly enough", Png({Header(2580, 1, 8, 6), tenBytes, end}), true},
        {"one pixel more", Png({Header(2581, 1, 8, 6), tenBytes, end}), false},
        {"data in two chunks", Png({Header(5160, 1, 8, 6), tenBytes, tenBytes, end}), true},
        {"sixteen bits a channel", Png({Header(1290, 1, 16, 6), tenBytes, end}), true},
        {"grey of one bit", Png({Header(82560, 1, 1, 0), tenBytes, end}), true},
        {"palette of two bits", Png({Header(41281, 1, 2, 3), tenBytes, end}), false},
        {"grey and alpha over rows", Png({Header(129, 20, 16, 4), tenBytes, end}), true},
        {"a few bytes claiming 16384 x 4096", Png({Header(16384, 4096, 16, 6), tenBytes, end}), false},
        {"largest sides PNG allows", Png({Header(0x7FFFFFFF, 0x7FFFFFFF, 16, 6), tenBytes, end}), false},
        {"no image data", Png({Header(1, 1, 8, 6), end}), false},
        {"unknown colour type", Png({Header(1, 1, 8, 5), tenBytes, end}), false},
        {"zero width", Png({Header(0, 1, 8, 6), tenBytes, end}), false},
        {"no header", Png({tenBytes, end}), false},
        {"short header", Png({Chunk("IHDR", 12, 12), tenBytes, end}), false},
        {"data after the end", Png({Header(2581, 1, 8, 6), end, tenBytes, tenBytes}), false},
        {"a chunk past the data", Png({Header(1, 1, 8, 6), Chunk("IDAT", 10, 11)}), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PAL::PngDataCanHoldImage(c.data.data(), c.data.size()), c.holds) << c.name;
    EXPECT_FALSE(PAL::PngDataCanHoldImage(nullptr, 0));
}

// The header with the interlace method set.
Bytes Interlaced(Bytes header, unsigned char method)
{
    // Header leaves these three bytes at the 0x55 filler, so each is set here before the interlace
    // method is read.
    header[18] = 0; // compression
    header[19] = 0; // filter
    header[20] = method;
    return header;
}

TEST(PALPngChunks, InflatedImageDataIsEveryRowsFilterByteAndPixels)
{
    const Bytes data = Chunk("IDAT", 10, 10);
    const Bytes end = Chunk("IEND", 0, 0);
    struct Case { const char* name; Bytes header; uint64_t bytes; };
    // Each row counts one filter byte plus its pixel bytes rounded up. A 9-pixel one-bit row is 9
    // bits, so 2 bytes + 1. A 5-pixel RGB row at 16 bits is 5 * 6 = 30 bytes + 1. The largest
    // sides give about 2^31 * 2^31 * 8 = 2^65 bytes, beyond 64 bits, and are expected to saturate
    // at UINT64_MAX. An unreadable header gives 0.
    const Case cases[] = {
        {"3 x 2 RGBA", Interlaced(Header(3, 2, 8, 6), 0), 2 * (1 + 12)},
        {"9 x 1 grey of one bit", Interlaced(Header(9, 1, 1, 0), 0), 1 + 2},
        {"5 x 3 RGB of 16 bits", Interlaced(Header(5, 3, 16, 2), 0), 3 * (1 + 30)},
        // Seven passes of 1, 1, 2, 4, 8, 16 and 32 pixels in 15 rows.
        {"8 x 8 grey, interlaced", Interlaced(Header(8, 8, 8, 0), 1), 64 + 15},
        // Passes 1, 4, 6 and 7 hold pixels: 1, 1, 1 and 3 in a row each.
        {"3 x 2 RGBA, interlaced", Interlaced(Header(3, 2, 8, 6), 1), 4 * 1 + 6 * 4},
        {"largest sides PNG allows: past 64 bits", Interlaced(Header(0x7FFFFFFF, 0x7FFFFFFF, 16, 6), 0), UINT64_MAX},
        {"largest sides, interlaced", Interlaced(Header(0x7FFFFFFF, 0x7FFFFFFF, 16, 6), 1), UINT64_MAX},
        {"unknown interlace method", Interlaced(Header(3, 2, 8, 6), 2), 0},
        {"unknown colour type", Interlaced(Header(3, 2, 8, 5), 0), 0},
        {"short header", Chunk("IHDR", 12, 12), 0},
    };
    for (const Case& c : cases) {
        // Only the header changes between cases: every case gets the same ten-byte IDAT chunk and
        // the same end chunk.
        const Bytes png = Png({c.header, data, end});
        EXPECT_EQ(PAL::PngInflatedBytes(png.data(), png.size()), c.bytes) << c.name;
    }
    EXPECT_EQ(PAL::PngInflatedBytes(nullptr, 0), 0u);
}

TEST(PALPngChunks, EmptyImageDataChunksAreLeftOut)
{
    const Bytes header = Header(1, 1, 8, 6);
    const Bytes data = Chunk("IDAT", 10, 10);
    const Bytes empty = Chunk("IDAT", 0, 0);
    const Bytes end = Chunk("IEND", 0, 0);
    struct Case { const char* name; Bytes data; Bytes kept; };
    // An empty vector is expected both when no chunk is empty and when the walk fails, as in
    // "damaged". Otherwise the result is the input with zero-length IDAT chunks removed and
    // everything after IEND dropped.
    const Case cases[] = {
        {"none empty", Png({header, data, end}), {}},
        {"empty before the data", Png({header, empty, data, end}), Png({header, data, end})},
        {"empty ones around the data", Png({header, empty, data, empty, data, empty, end}),
         Png({header, data, data, end})},
        {"bytes after the end stay out", [&] { Bytes b = Png({header, empty, data, end}); b.push_back(1); return b; }(),
         Png({header, data, end})},
        {"damaged", Png({header, empty, Chunk("IDAT", 10, 11)}), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PAL::WithoutEmptyImageDataChunks(c.data.data(), c.data.size()), c.kept) << c.name;
}

} // namespace
