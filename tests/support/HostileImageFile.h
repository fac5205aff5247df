#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Hand-made greyscale JPEG files, put together segment by segment so that a
// test holds exactly the damage it looks at. One component (id 1) using
// quantisation table 0 and Huffman tables 0.
namespace HandMadeJpeg {

using Bytes = std::vector<uint8_t>;

/// Start of image, the parts, end of image.
Bytes File(std::initializer_list<Bytes> parts);

/// A marker segment: marker, big-endian length, body.
Bytes Segment(uint8_t marker, const Bytes& body);

/// Quantisation table 0 with every entry value (16-bit entries when
/// sixteenBits).
Bytes Quantisation(uint16_t value, bool sixteenBits = false);

/// Frame header of a greyscale width x height image; marker 0xC0 for a
/// baseline file, 0xC2 for a progressive one.
Bytes Frame(int width, int height, uint8_t marker = 0xC0);

/// Huffman table 0 of the class (0 DC, 1 AC): counts of codes of each
/// length from 1 to 16, then the values.
Bytes HuffmanTable(int tableClass, const Bytes& counts, const Bytes& values);

/// Scan header for the component with spectral selection start..end.
Bytes Scan(uint8_t start = 0, uint8_t end = 63);

/// Entropy-coded data: the low `bits` bits of pattern, repeated, padded
/// with ones and with a zero stuffed after every 0xFF byte.
Bytes Entropy(uint32_t pattern, int bits, int repeats);

/// Huffman tables 0 with one code of one bit each: DC difference category
/// dcValue, and an end of block.
Bytes OneCodeTables(uint8_t dcValue = 0);

} // namespace HandMadeJpeg

// Hand-made PNG files, put together chunk by chunk with real checksums.
namespace HandMadePng {

using Bytes = std::vector<uint8_t>;

/// A PNG of a width x height image of the bit depth, colour type and
/// interlace method whose image data is the zlib stream, cut into data
/// chunks of at most chunkBytes each.
Bytes File(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, uint8_t interlace,
           const Bytes& stream, size_t chunkBytes = 1u << 20);

/// A zlib stream holding data uncompressed, in stored blocks.
Bytes StoredStream(const Bytes& data);

/// A zlib stream of about `bytes` bytes that inflates to zeros, about 160
/// times as many of them as the stream's own bytes.
Bytes ZerosStream(size_t bytes);

/// Filtered rows of 8-bit RGBA pixels (top row first) in the seven passes of
/// an interlaced image, filter 0 in front of each row.
Bytes InterlacedRows(int width, int height, const Bytes& rgba);

} // namespace HandMadePng

// Small files whose headers claim images far past the decoder's limits.
namespace HostileImage {

/// A JPEG of 740 bytes whose frame claims 16384 x 4096 pixels.
std::vector<uint8_t> HugeJpeg();

/// A 24-bit BMP of 4 KB whose header claims width x height pixels
/// (negative height: rows stored top-down).
std::vector<uint8_t> BmpOf4KB(int32_t width, int32_t height);

/// A PNG of 67 bytes whose header claims 16384 x 4096 pixels of 16-bit
/// RGBA: a decoder that believed it would reserve 537 MB.
std::vector<uint8_t> HugePng();

/// A PNG of about compressedBytes whose header claims a 1 x 1 grey image
/// and whose image data inflates to about 160 times as many zeros: a
/// decoder that inflated it whole would take that much memory.
std::vector<uint8_t> InflatingPng(size_t compressedBytes);

} // namespace HostileImage
