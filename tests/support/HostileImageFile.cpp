#include "HostileImageFile.h"

#include <cstddef>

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
    const size_t length = body.size() + 2;
    Bytes bytes = {0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)};
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

Bytes Quantisation(uint16_t value, bool sixteenBits)
{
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
        bytes.insert(bytes.end(), 4, 0); // checksum, not checked
    };
    chunk("IHDR", {0, 0, 0x40, 0, 0, 0, 0x10, 0, 16, 6, 0, 0, 0});
    chunk("IDAT", {0x78, 0x9C, 0x63, 0x60, 0x18, 0x05, 0xA3, 0x60, 0x14, 0x0C});
    chunk("IEND", {});
    return bytes;
}

} // namespace HostileImage
