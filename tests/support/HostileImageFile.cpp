/*
 * Builds byte images of PNG and JPEG files piece by piece, plus small files whose headers claim
 * huge images. PNG pieces go through PutChunk, which frames each chunk with its big-endian length
 * and a CRC-32. The zlib streams carry their own Adler-32 or four zero bytes, and ZerosStream
 * writes its deflate bits through BitWriter. JPEG pieces are marker segments that File wraps
 * between start and end of image, in the order the caller lists them.
 */
#include "HostileImageFile.h"

#include <algorithm>
#include <cstddef>

namespace HandMadePng {

namespace {

void Put32(Bytes& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// This is the bitwise reflected CRC-32 used by PNG. The mask 0u - (crc & 1u) is all ones when the
// low bit is set and zero otherwise, so no branch is needed.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Both sums are reduced modulo 65521 after each byte, so neither can overflow.
uint32_t Adler32(const Bytes& data)
{
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void PutChunk(Bytes& bytes, const char* type, const uint8_t* data, size_t size)
{
    Put32(bytes, static_cast<uint32_t>(size));
    // The CRC covers the type and the data but not the length, so its start is remembered before
    // the type goes in.
    const size_t typeAt = bytes.size();
    bytes.insert(bytes.end(), type, type + 4);
    bytes.insert(bytes.end(), data, data + size);
    Put32(bytes, Crc32(bytes.data() + typeAt, 4 + size));
}

// Writes bits into a byte stream, first bit lowest, as deflate does.
class BitWriter {
public:
    explicit BitWriter(Bytes& bytes) : bytes_(bytes) {}
    void Put(uint32_t value, int count)
    {
        for (int i = 0; i < count; ++i) {
            // used_ counts the bits already filled in the last byte. At 0 a fresh zero byte is
            // started, so the two zlib header bytes already in the vector are never touched.
            if (used_ == 0)
                bytes_.push_back(0);
            bytes_.back() = static_cast<uint8_t>(bytes_.back() | (((value >> i) & 1u) << used_));
            used_ = (used_ + 1) % 8;
        }
    }
    // A Huffman code goes first bit highest.
    void PutCode(uint32_t code, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            Put((code >> i) & 1u, 1);
    }

private:
    Bytes& bytes_;
    int used_ = 0;
};

} // namespace

Bytes File(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace,
           const Bytes& stream, size_t chunkBytes)
{
    Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {depth, colourType, 0, 0, interlace});
    PutChunk(bytes, "IHDR", header.data(), header.size());
    // An empty stream gives no data chunk at all. A 2.5 MiB stream with the default size gives
    // chunks of 1 MiB, 1 MiB and 0.5 MiB.
    for (size_t at = 0; at < stream.size(); at += chunkBytes)
        PutChunk(bytes, "IDAT", stream.data() + at, std::min(chunkBytes, stream.size() - at));
    PutChunk(bytes, "IEND", nullptr, 0);
    return bytes;
}

Bytes StoredStream(const Bytes& data)
{
    Bytes stream = {0x78, 0x01};
    size_t at = 0;
    // A do-while, so that empty data still yields one final stored block of length 0.
    do {
        // Stored blocks hold at most 65535 bytes: 70000 bytes become a block of 65535 marked not
        // last and one of 4465 marked last.
        const size_t length = std::min<size_t>(65535, data.size() - at);
        const bool last = at + length == data.size();
        stream.insert(stream.end(), {static_cast<uint8_t>(last ? 1 : 0), static_cast<uint8_t>(length),
                                     static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(~length),
                                     static_cast<uint8_t>(~length >> 8)});
        stream.insert(stream.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < data.size());
    Put32(stream, Adler32(data));
    return stream;
}

Bytes ZerosStream(size_t bytes)
{
    // One block of fixed codes: a literal zero, then copies of 258 bytes
    // from one byte back (13 bits each), then the end of the block.
    Bytes stream = {0x78, 0x01};
    BitWriter bits(stream);
    bits.Put(1, 1); // last block
    bits.Put(1, 2); // fixed codes
    bits.PutCode(0x30, 8); // literal 0
    // Each copy costs 13 bits, and about 16 bytes are kept for the headers, literal and trailer.
    // With 1000 bytes, 984 * 8 / 13 = 605 copies yield 1 + 605 * 258 = 156091 zeros in a 992-byte
    // stream; sizes of 16 or less still get one copy.
    const size_t copies = bytes > 16 ? (bytes - 16) * 8 / 13 : 1;
    for (size_t i = 0; i < copies; ++i) {
        bits.PutCode(0xC5, 8); // length 258
        bits.PutCode(0, 5);    // distance 1
    }
    bits.PutCode(0, 7); // end of block
    Put32(stream, 0); // checksum: never reached by a decoder that stops in time
    return stream;
}

Bytes InterlacedRows(int width, int height, const Bytes& rgba)
{
    static const int passes[7][4]
        = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    Bytes rows;
    for (const auto& [x0, y0, dx, dy] : passes) {
        // A pass with no pixel in the image is left out entirely, without even a filter byte: a 1
        // x 1 image keeps only the first pass.
        if (x0 >= width || y0 >= height)
            continue;
        for (int y = y0; y < height; y += dy) {
            rows.push_back(0);
            for (int x = x0; x < width; x += dx) {
                const auto pixel = rgba.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 4;
                rows.insert(rows.end(), pixel, pixel + 4);
            }
        }
    }
    return rows;
}

} // namespace HandMadePng

namespace HandMadeJpeg {

Bytes File(std::initializer_list<Bytes> parts)
{
    Bytes bytes = {0xFF, 0xD8};
    for (const Bytes& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    bytes.insert(bytes.end(), {0xFF, 0xD9});
    return bytes;
}

Bytes Segment(uint8_t marker, const Bytes& body)
{
    // The length counts its own two bytes but not the marker, so a 5-byte body gives length 7.
    const size_t length = body.size() + 2;
    Bytes bytes = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes Quantisation(uint16_t value, bool sixteenBits)
{
    // The high nibble 1 asks for 16-bit entries and the low nibble 0 names table 0.
    Bytes body = {static_cast<uint8_t>(sixteenBits ? 0x10 : 0x00)};
    for (int i = 0; i < 64; ++i) {
        if (sixteenBits)
            body.push_back(static_cast<uint8_t>(value >> 8));
        body.push_back(static_cast<uint8_t>(value));
    }
    return Segment(0xDB, body);
}

Bytes Frame(int width, int height, uint8_t marker)
{
    return Segment(marker, {8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                            static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width), 1, 1, 0x11, 0});
}

Bytes HuffmanTable(int tableClass, const Bytes& counts, const Bytes& values)
{
    Bytes body = {static_cast<uint8_t>(tableClass << 4)};
    body.insert(body.end(), counts.begin(), counts.end());
    body.insert(body.end(), values.begin(), values.end());
    return Segment(0xC4, body);
}

Bytes Scan(uint8_t start, uint8_t end)
{
    return Segment(0xDA, {1, 1, 0x00, start, end, 0});
}

Bytes Entropy(uint32_t pattern, int bits, int repeats)
{
    Bytes bytes;
    uint32_t pending = 0;
    int pendingBits = 0;
    // Bits gather most significant first. Each full byte is flushed, and a 0xFF byte is followed
    // by a stuffed zero.
    auto put = [&](uint32_t bit) {
        pending = (pending << 1) | bit;
        if (++pendingBits < 8)
            return;
        bytes.push_back(static_cast<uint8_t>(pending));
        if (pending == 0xFF)
            bytes.push_back(0);
        pending = 0;
        pendingBits = 0;
    };
    for (int r = 0; r < repeats; ++r)
        for (int b = bits - 1; b >= 0; --b)
            put((pattern >> b) & 1);
    // Padding uses ones: pattern 0b10 of 2 bits repeated 3 times gives 101010, padded to 10101011,
    // the single byte 0xAB.
    while (pendingBits != 0)
        put(1);
    return bytes;
}

Bytes OneCodeTables(uint8_t dcValue)
{
    const Bytes oneCode = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes tables = HuffmanTable(0, oneCode, {dcValue});
    const Bytes ac = HuffmanTable(1, oneCode, {0x00});
    tables.insert(tables.end(), ac.begin(), ac.end());
    return tables;
}

} // namespace HandMadeJpeg

namespace HostileImage {

std::vector<uint8_t> HugeJpeg()
{
    using namespace HandMadeJpeg;
    return File({Quantisation(1), Frame(16384, 4096), OneCodeTables(), Scan(), Bytes(600, 0)});
}

std::vector<uint8_t> BmpOf4KB(int32_t width, int32_t height)
{
    // Every byte starts as 0x40, so the pixel data and the header fields from offset 38 to 53,
    // which are not written below, keep that value.
    std::vector<uint8_t> bytes(4096, 0x40);
    auto put32 = [&](size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 4096);
    put32(6, 0);
    put32(10, 54); // pixels right after the headers
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    // Planes and bit count are two 16-bit fields written together: 1 in the low half and 24 in the
    // high half.
    put32(26, 1 | (24 << 16)); // one plane, 24 bits a pixel
    put32(30, 0);              // not compressed
    put32(34, 0);
    return bytes;
}

std::vector<uint8_t> HugePng()
{
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    auto chunk = [&](const char* type, std::vector<uint8_t> data) {
        const uint32_t length = static_cast<uint32_t>(data.size());
        bytes.insert(bytes.end(), {static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
                                   static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
        bytes.insert(bytes.end(), type, type + 4);
        bytes.insert(bytes.end(), data.begin(), data.end());
        // Laid out as PutChunk does, except that the four checksum bytes are zero.
        bytes.insert(bytes.end(), 4, 0); // checksum, not checked
    };
    chunk("IHDR", {0, 0, 0x40, 0, 0, 0, 0x10, 0, 16, 6, 0, 0, 0});
    chunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x18, 0x05, 0xA3, 0x60, 0x14, 0x0C});
    chunk("IEND", {});
    return bytes;
}

std::vector<uint8_t> InflatingPng(size_t compressedBytes)
{
    // A 1 x 1, 8-bit greyscale image that is not interlaced, whose stream goes in data chunks of
    // up to 1 MiB.
    return HandMadePng::File(1, 1, 8, 0, 0, HandMadePng::ZerosStream(compressedBytes));
}

} // namespace HostileImage
