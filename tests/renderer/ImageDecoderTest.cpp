/*
 * Tests for the image decoder and for what the renderer does with a decoded bitmap. Files come
 * from ImageTestFolder, which writes real PNG, BMP and JPEG files, from hand-built byte streams
 * (HandMadeJpeg, HandMadePng) and from HostileImage. The decoding tests cover which file endings
 * are accepted, exact PNG and BMP pixels, JPEG within a tolerance, reading the size from the
 * header alone, the size limits, damaged or oversized files that are refused, and seeded byte
 * damage. The later tests cover turning rows bottom-up, bleeding colour into transparent pixels,
 * alpha-weighted scaling, power-of-two rounding and texture level sizes.
 */
#include "HostileImageFile.h"
#include "ImageTestFiles.h"
#include "Renderer_ImageDecoder.h"
#include "Renderer_JpegDecoder.h"
#include "Renderer_PowerOfTwo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <random>

#include <sys/resource.h>

using Renderer::Bitmap;
using Renderer::BitmapPixel;
using Renderer::LevelSize;
using Kind = ImageTestFolder::Kind;
using JpegForm = ImageTestFolder::JpegForm;
namespace Jpeg = HandMadeJpeg;
namespace Png = HandMadePng;

namespace {

// Six pixels of distinct colours and alphas (none fully transparent), top
// row first.
const std::vector<uint8_t> kSample = {
    255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 1, 10, 20, 30, 40, 200, 100, 50, 255, 1, 2, 3, 254,
};

Bitmap MakeBitmap(int width, int height, std::vector<uint8_t> pixels)
{
    return Bitmap{width, height, std::move(pixels)};
}

std::vector<uint8_t> Converted(const Bitmap& bitmap)
{
    // The output is as large as the source pixels, since ConvertBitmapRows fills the buffer in
    // place.
    std::vector<uint8_t> out(bitmap.pixels.size());
    Renderer::ConvertBitmapRows(bitmap, out.data());
    return out;
}

std::vector<uint8_t> PixelAt(const std::vector<uint8_t>& rows, int width, int x, int y)
{
    // Four bytes per pixel, rows top first. For width 3 the pixel (1, 1) starts at (1 * 3 + 1) * 4
    // = 16.
    const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
    return {rows.begin() + offset, rows.begin() + offset + 4};
}

// A DC table whose code counts add up to 300, with as many values.
Jpeg::Bytes OverfullHuffmanTable()
{
    // The sixteen counts are the number of codes of each length from 1 to 16. The last two lengths
    // get 150 each, so 300 codes in total where a table holds at most 256.
    Jpeg::Bytes counts(16, 0);
    counts[14] = 150;
    counts[15] = 150;
    return Jpeg::HuffmanTable(0, counts, Jpeg::Bytes(300, 0));
}

// A greyscale width x height JPEG whose every block adds the largest DC
// difference of 8-bit files (category 11, +2047) to the one before it: the
// running DC value, times the quantiser, soon leaves the int range.
Jpeg::Bytes GrowingDcJpeg(int width, int height, uint16_t quantiser, bool sixteenBits)
{
    // For 640 x 640 that is 80 * 80 = 6400 blocks. The running DC reaches 2047 * 6400 =
    // 13,100,800, which times a quantiser of 255 is about 3.3e9, past the int maximum of about
    // 2.1e9. The 64 x 64 case reaches 2047 * 64 * 65535, about 8.6e9. Each block uses 13 bits: one
    // code bit, eleven difference bits and one code bit.
    const int blocks = (width / 8) * (height / 8);
    // Per block: DC code "0", eleven one bits of difference, AC code "0".
    return Jpeg::File({Jpeg::Quantisation(quantiser, sixteenBits), Jpeg::Frame(width, height), Jpeg::OneCodeTables(11),
                       Jpeg::Scan(), Jpeg::Entropy(0x0FFE, 13, blocks)});
}

// A progressive 8 x 8 greyscale JPEG made of `scans` DC scans of one block.
Jpeg::Bytes ManyScansJpeg(int scans)
{
    Jpeg::Bytes file = Jpeg::File({Jpeg::Quantisation(1), Jpeg::Frame(8, 8, 0xC2), Jpeg::OneCodeTables()});
    // Drops the file's last two bytes; the same two bytes, FF D9, are appended again after the
    // scans.
    file.resize(file.size() - 2);
    for (int i = 0; i < scans; ++i) {
        const Jpeg::Bytes scan = Jpeg::Scan(0, 0);
        file.insert(file.end(), scan.begin(), scan.end());
        file.push_back(0x7F); // DC code "0", padded with ones
    }
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

// The most memory this process has held so far, in bytes.
long PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The peak is read as kilobytes, hence the factor 1024. It is a high-water mark that never
    // falls, so a later difference shows only growth above any earlier peak of the process.
    return usage.ru_maxrss * 1024L;
}

// width x height pixels of distinct colours, four bytes each.
std::vector<uint8_t> Pattern(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 7), uint8_t(i * 3), uint8_t(255 - i), uint8_t(100 + i)});
    return rgba;
}

// The rows of an image that is not interlaced, filter 0 in front of each.
std::vector<uint8_t> PlainRows(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> rows;
    for (int y = 0; y < height; ++y) {
        // Each row is one filter byte followed by width * 4 pixel bytes. A 3 x 2 image gives 2 *
        // 13 = 26 bytes.
        rows.push_back(0);
        const auto row = rgba.begin() + static_cast<std::ptrdiff_t>(y) * width * 4;
        rows.insert(rows.end(), row, row + width * 4);
    }
    return rows;
}

// The same BMP file with its rows stored top row first, as a negative
// height says.
std::vector<uint8_t> TopDownBmp(std::vector<uint8_t> bmp)
{
    const auto read32 = [&](size_t at) {
        // Reads a little-endian 32-bit field of the header.
        return static_cast<uint32_t>(bmp[at] | bmp[at + 1] << 8 | bmp[at + 2] << 16 | bmp[at + 3] << 24);
    };
    // Header fields at their fixed offsets: 10 holds where the pixels start, 18 the width, 22 the
    // height and 28 the bits per pixel. The input's height must be positive, since it is used as a
    // row count.
    const size_t offset = read32(10);
    const size_t width = read32(18);
    const size_t height = read32(22);
    const size_t bits = static_cast<size_t>(bmp[28] | bmp[29] << 8);
    // Rows are padded to a multiple of four bytes. Width 3 at 24 bits gives 9 bytes, padded to 12;
    // at 32 bits it gives exactly 12.
    const size_t rowBytes = (width * bits / 8 + 3) / 4 * 4;
    const std::vector<uint8_t> rows(bmp.begin() + static_cast<std::ptrdiff_t>(offset), bmp.end());
    // Copies the rows from a snapshot in reverse order, so the stored bottom row comes out first.
    for (size_t y = 0; y < height; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * rowBytes), rowBytes,
                    bmp.begin() + static_cast<std::ptrdiff_t>(offset + y * rowBytes));
    // The negated height is written back little-endian. A height of 2 becomes FE FF FF FF.
    const uint32_t negative = static_cast<uint32_t>(-static_cast<int32_t>(height));
    for (size_t i = 0; i < 4; ++i)
        bmp[22 + i] = static_cast<uint8_t>(negative >> (8 * i));
    return bmp;
}

} // namespace

TEST(ImageDecoder, AcceptsOnlyThreeEndingsInAnyCase)
{
    for (const char* name : {"a.png", "a.PNG", "dir/x.Bmp", "photo.jpg", "PHOTO.JPG"})
        EXPECT_TRUE(Renderer::HasImageFileEnding(name)) << name;
    // ".jpeg" is refused even though ".jpg" is accepted, and so are a name with no dot and an
    // ending that is cut short.
    for (const char* name : {"a.jpeg", "a.gif", "a.png.txt", "png", "", "a.pn"})
        EXPECT_FALSE(Renderer::HasImageFileEnding(name)) << name;
}

TEST(ImageDecoder, PngAndBmpDecodeExactly)
{
    ImageTestFolder folder;
    // Written with four channels, so the exact match includes kSample's alpha, down to alpha 1 and
    // 254.
    folder.WriteImage("sample.png", Kind::Png, 3, 2, kSample);
    folder.WriteImage("sample.BMP", Kind::Bmp, 3, 2, kSample);
    for (const char* name : {"sample.png", "sample.BMP"}) {
        Bitmap bitmap;
        ASSERT_TRUE(Renderer::DecodeImageFile(folder.Path(name), bitmap)) << name;
        EXPECT_EQ(bitmap.width, 3);
        EXPECT_EQ(bitmap.height, 2);
        EXPECT_EQ(bitmap.pixels, kSample) << name;
    }
}

TEST(ImageDecoder, TopDownBmpDecodesAsTheBottomUpOne)
{
    ImageTestFolder folder;
    folder.WriteImage("rgba.bmp", Kind::Bmp, 3, 2, kSample);
    // The trailing 3 writes the file without an alpha channel, so both the 24-bit and the 32-bit
    // row layout get flipped.
    folder.WriteImage("rgb.bmp", Kind::Bmp, 3, 2, kSample, 3);
    for (const char* name : {"rgba.bmp", "rgb.bmp"}) {
        SCOPED_TRACE(name);
        Bitmap bottomUp;
        ASSERT_TRUE(Renderer::DecodeImageFile(folder.Path(name), bottomUp));
        const std::string topDownName = std::string("top_") + name;
        folder.WriteBytes(topDownName, TopDownBmp(folder.ReadBytes(name)));
        Bitmap topDown;
        ASSERT_TRUE(Renderer::DecodeImageFile(folder.Path(topDownName), topDown));
        EXPECT_EQ(topDown.width, 3);
        EXPECT_EQ(topDown.height, 2);
        EXPECT_EQ(topDown.pixels, bottomUp.pixels);
        int width = 0, height = 0;
        // The size read from the header must also follow the negative height.
        ASSERT_TRUE(Renderer::ReadImageFileSize(folder.Path(topDownName), width, height));
        EXPECT_EQ(width, 3);
        EXPECT_EQ(height, 2);
    }
}

TEST(ImageDecoder, PngWithEmptyDataChunksDecodesExactly)
{
    // Empty data chunks are legal PNG, in front of the image data too.
    ImageTestFolder folder;
    folder.WriteImage("sample.png", Kind::Png, 3, 2, kSample);
    std::vector<uint8_t> bytes = folder.ReadBytes("sample.png");
    // A chunk with a zero length field, the "IDAT" type and four CRC bytes.
    const std::vector<uint8_t> emptyData = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    // Finds the first "IDAT" type and steps back four bytes to its length field, so the empty
    // chunk goes in front of the real data.
    const auto firstData = std::search(bytes.begin(), bytes.end(), emptyData.begin() + 4, emptyData.begin() + 8) - 4;
    bytes.insert(firstData, emptyData.begin(), emptyData.end());
    Bitmap bitmap;
    ASSERT_TRUE(Renderer::DecodeImage(bytes.data(), bytes.size(), bitmap));
    EXPECT_EQ(bitmap.width, 3);
    EXPECT_EQ(bitmap.height, 2);
    EXPECT_EQ(bitmap.pixels, kSample);
}

TEST(ImageDecoder, ImagesWithoutAlphaAreOpaque)
{
    ImageTestFolder folder;
    folder.WriteImage("rgb.png", Kind::Png, 3, 2, kSample, 3);
    folder.WriteImage("rgb.bmp", Kind::Bmp, 3, 2, kSample, 3);
    std::vector<uint8_t> opaque = kSample;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    for (const char* name : {"rgb.png", "rgb.bmp"}) {
        Bitmap bitmap;
        ASSERT_TRUE(Renderer::DecodeImageFile(folder.Path(name), bitmap)) << name;
        EXPECT_EQ(bitmap.pixels, opaque) << name;
    }
}

TEST(ImageDecoder, JpegDecodesWithinTolerance)
{
    // A smooth gradient survives JPEG compression closely.
    const int size = 16;
    std::vector<uint8_t> gradient;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            gradient.insert(gradient.end(), {uint8_t(x * 16), uint8_t(y * 16), 128, 255});
    ImageTestFolder folder;
    folder.WriteImage("gradient.jpg", Kind::Jpeg, size, size, gradient, 3);
    Bitmap bitmap;
    ASSERT_TRUE(Renderer::DecodeImageFile(folder.Path("gradient.jpg"), bitmap));
    ASSERT_EQ(bitmap.width, size);
    ASSERT_EQ(bitmap.height, size);
    for (size_t i = 0; i < gradient.size(); ++i)
        EXPECT_NEAR(bitmap.pixels[i], gradient[i], 6) << "byte " << i;
}

TEST(ImageDecoder, BackslashesInNamesAreFolderSeparators)
{
    ImageTestFolder folder;
    std::filesystem::create_directories(folder.Path("Animations"));
    folder.WriteImage("Animations/hero.png", Kind::Png, 3, 2, kSample);
    Bitmap bitmap;
    // The same file named with a backslash must still be found.
    EXPECT_TRUE(Renderer::DecodeImageFile(folder.Path("Animations\\hero.png"), bitmap));
    EXPECT_EQ(bitmap.pixels, kSample);
}

TEST(ImageDecoder, RefusesWrongEndingsMissingFilesAndGarbage)
{
    ImageTestFolder folder;
    // The content is a valid PNG, so this file is refused only because of its ending.
    folder.WriteImage("real.jpeg", Kind::Png, 3, 2, kSample);
    folder.WriteBytes("garbage.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    folder.WriteBytes("empty.bmp", {});
    for (const char* name : {"real.jpeg", "garbage.png", "empty.bmp", "missing.png"}) {
        Bitmap bitmap;
        EXPECT_FALSE(Renderer::DecodeImageFile(folder.Path(name), bitmap)) << name;
        // A refused decode leaves the bitmap empty.
        EXPECT_EQ(bitmap.width, 0) << name;
        EXPECT_TRUE(bitmap.pixels.empty()) << name;
    }
}

TEST(ImageDecoder, RefusesHugeImagesBeforeAllocating)
{
    // A valid small PNG whose header then claims 100000 x 100000 pixels.
    ImageTestFolder folder;
    folder.WriteImage("small.png", Kind::Png, 3, 2, kSample);
    std::vector<uint8_t> bytes = folder.ReadBytes("small.png");
    ASSERT_GT(bytes.size(), 24u);
    const uint8_t huge[4] = {0x00, 0x01, 0x86, 0xA0};
    // IHDR fields follow the 8-byte signature, the 4-byte length and the 4-byte type, so the width
    // starts at byte 16 and the height at byte 20.
    std::copy(huge, huge + 4, bytes.begin() + 16); // IHDR width
    std::copy(huge, huge + 4, bytes.begin() + 20); // IHDR height
    Bitmap bitmap;
    EXPECT_FALSE(Renderer::DecodeImage(bytes.data(), bytes.size(), bitmap));
    // A null buffer of zero bytes is refused too.
    EXPECT_FALSE(Renderer::DecodeImage(nullptr, 0, bitmap));

    // The same small PNG whose data chunk claims 2 GB: refused before the
    // decoder reserves room for it.
    bytes = folder.ReadBytes("small.png");
    // The end of the literal minus one leaves out the terminating null from the search.
    const auto idat = std::search(bytes.begin(), bytes.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, bytes.end());
    // The four bytes before the type are the length field. Filled with 0x7F they read
    // 2,139,062,143.
    std::fill(idat - 4, idat, uint8_t{0x7F});
    EXPECT_FALSE(Renderer::DecodeImage(bytes.data(), bytes.size(), bitmap));
}

TEST(ImageDecoder, PngDataIsInflatedLittleFurtherThanItsRowsNeed)
{
    // Images whose data inflates to what their rows need decode exactly,
    // interlaced ones (whose rows need more than the decoder first reserves)
    // and ones cut into many data chunks too, and so do ones whose data goes
    // on up to 64 KiB past their rows; data that inflates far past that is
    // refused, a megabyte of it that would inflate to 160 MB without the
    // memory for them ever being taken.
    const std::vector<uint8_t> wide = Pattern(64, 32), odd = Pattern(13, 11);
    // Appends zeros to the rows before they are stored, so the stream inflates past what the rows
    // need.
    auto withZerosAfter = [](std::vector<uint8_t> rows, size_t zeros) {
        rows.resize(rows.size() + zeros, 0);
        return rows;
    };
    const std::vector<uint8_t> small = PlainRows(3, 2, kSample), interlaced = Png::InterlacedRows(13, 11, odd);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int width, height;
        // An empty pixels vector means the decode must fail and leave width and height at zero.
        std::vector<uint8_t> pixels; // empty: refused
    };
    // Png::File takes width, height, bit depth 8, colour type 6 (RGBA), the interlace flag, the
    // data stream and, where given, the chunk size. In the "a row past" case, 257 bytes is exactly
    // one filtered row of width 64 (1 + 64 * 4). Together the cases place the accepted limit
    // somewhere from 64 KiB up to below 256 KiB past the rows.
    const Case cases[] = {
        {"in chunks of 1000 bytes", Png::File(64, 32, 8, 6, 0, Png::StoredStream(PlainRows(64, 32, wide)), 1000),
         64, 32, wide},
        {"interlaced", Png::File(3, 2, 8, 6, 1, Png::StoredStream(Png::InterlacedRows(3, 2, kSample))), 3, 2,
         kSample},
        {"interlaced, in chunks of 100 bytes", Png::File(13, 11, 8, 6, 1, Png::StoredStream(interlaced), 100), 13,
         11, odd},
        {"one byte past the rows", Png::File(3, 2, 8, 6, 0, Png::StoredStream(withZerosAfter(small, 1))), 3, 2,
         kSample},
        {"a row past the rows, in chunks of 1000 bytes",
         Png::File(64, 32, 8, 6, 0, Png::StoredStream(withZerosAfter(PlainRows(64, 32, wide), 257)), 1000), 64, 32,
         wide},
        {"interlaced, 1 KiB past the rows",
         Png::File(13, 11, 8, 6, 1, Png::StoredStream(withZerosAfter(interlaced, 1024))), 13, 11, odd},
        {"64 KiB past the rows", Png::File(3, 2, 8, 6, 0, Png::StoredStream(withZerosAfter(small, 64 * 1024))), 3,
         2, kSample},
        {"256 KiB past the rows", Png::File(3, 2, 8, 6, 0, Png::StoredStream(withZerosAfter(small, 256 * 1024))), 0,
         0, {}},
        {"1 x 1 in 1 MB of data", HostileImage::InflatingPng(1 << 20), 0, 0, {}},
    };
    const long peakBefore = PeakResidentBytes();
    for (const Case& c : cases) {
        Bitmap bitmap;
        // The decode must succeed exactly when pixels are expected.
        EXPECT_EQ(Renderer::DecodeImage(c.bytes.data(), c.bytes.size(), bitmap), !c.pixels.empty()) << c.what;
        EXPECT_EQ(bitmap.width, c.width) << c.what;
        EXPECT_EQ(bitmap.height, c.height) << c.what;
        EXPECT_EQ(bitmap.pixels, c.pixels) << c.what;
    }
    // All the cases together may raise the process peak by less than 64 MiB, far below the 160 MB
    // the inflating file would need.
    EXPECT_LT(PeakResidentBytes() - peakBefore, 64L << 20);
}

TEST(ImageDecoder, ReadsAnImageFilesSizeFromItsHeader)
{
    ImageTestFolder folder;
    folder.WriteImage("wide.png", Kind::Png, 3, 2, kSample);
    folder.WriteImage("wide.BMP", Kind::Bmp, 3, 2, kSample);
    folder.WriteImage("wide.jpg", Kind::Jpeg, 3, 2, kSample, 3);
    // A PNG under a ".jpeg" ending, refused here as in decoding.
    folder.WriteImage("wide.jpeg", Kind::Png, 3, 2, kSample);
    std::filesystem::create_directories(folder.Path("Animations"));
    folder.WriteImage("Animations/wide.png", Kind::Png, 3, 2, kSample);
    folder.WriteBytes("garbage.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    folder.WriteBytes("empty.bmp", {});
    std::vector<uint8_t> huge = folder.ReadBytes("wide.png");
    const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(side, side + 4, huge.begin() + 16);
    std::copy(side, side + 4, huge.begin() + 20);
    folder.WriteBytes("huge.png", huge);
    folder.WriteBytes("huge.jpg", HostileImage::HugeJpeg());
    folder.WriteBytes("huge.bmp", HostileImage::BmpOf4KB(16384, 4096));
    // An overfull Huffman table followed by a frame header is refused even when only the size is
    // read.
    folder.WriteBytes("overfull.jpg", Jpeg::File({OverfullHuffmanTable(), Jpeg::Frame(8, 8)}));
    for (const char* name : {"wide.png", "wide.BMP", "wide.jpg", "Animations\\wide.png"}) {
        int width = 0, height = 0;
        ASSERT_TRUE(Renderer::ReadImageFileSize(folder.Path(name), width, height)) << name;
        EXPECT_EQ(width, 3) << name;
        EXPECT_EQ(height, 2) << name;
    }
    for (const char* name :
         {"wide.jpeg", "garbage.png", "empty.bmp", "missing.png", "huge.png", "huge.jpg", "huge.bmp", "overfull.jpg"}) {
        // On failure the out-parameters keep the -1 they held.
        int width = -1, height = -1;
        EXPECT_FALSE(Renderer::ReadImageFileSize(folder.Path(name), width, height)) << name;
        EXPECT_EQ(width, -1) << name;
        EXPECT_EQ(height, -1) << name;
    }
}

TEST(ImageDecoder, LimitsAreFourThousandPixelsSquareAndSixteenThousandASide)
{
    struct Case {
        int width, height;
        bool fits;
    };
    // The area limit is 4096 * 4096 = 16,777,216 pixels and the side limit is 16384. So 16384 x
    // 1024 fills the area exactly, while 16384 x 1025 passes it by one row. 4097 x 4096 passes the
    // area, 16385 x 1 passes the side, and zero or negative sides never fit.
    const Case cases[] = {{4096, 4096, true},   {4097, 4096, false}, {16384, 1024, true}, {16385, 1, false},
                          {16384, 1025, false}, {1, 16384, true},    {0, 5, false},       {5, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Renderer::FitsImageLimits(c.width, c.height), c.fits) << c.width << " x " << c.height;
}

TEST(ImageDecoder, FilesClaimingHugeImagesAreRefusedFromTheirHeaders)
{
    // Each claims 16384 x 4096 pixels in a few bytes: refused before any
    // pixel is decoded (the images within the limits decode, damaged or not).
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
    };
    // The last case's height is INT32_MIN, whose magnitude, 2147483648, no int32 holds.
    const Case cases[] = {
        {"JPEG of 740 bytes", HostileImage::HugeJpeg(), false},
        {"BMP of 4 KB", HostileImage::BmpOf4KB(16384, 4096), false},
        {"BMP of 4 KB, top-down", HostileImage::BmpOf4KB(16384, -4096), false},
        {"PNG of 67 bytes, 16-bit RGBA", HostileImage::HugePng(), false},
        {"BMP of 4 KB within the limits", HostileImage::BmpOf4KB(64, 48), true},
        {"BMP of 4 KB within the limits, top-down", HostileImage::BmpOf4KB(64, -48), true},
        {"BMP of 4 KB, top-down with the lowest height", HostileImage::BmpOf4KB(64, INT32_MIN), false},
    };
    for (const Case& c : cases) {
        Bitmap bitmap;
        EXPECT_EQ(Renderer::DecodeImage(c.bytes.data(), c.bytes.size(), bitmap), c.decodes) << c.what;
        // This also binds a refusal: pixels are empty, so width * height must come out as zero.
        EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(bitmap.width) * bitmap.height * 4) << c.what;
    }
}

TEST(ImageDecoder, DamagedJpegTablesAndDataAreHandledWithinTheDecoder)
{
    // Huffman code counts that add up past 256 (the most values a table
    // holds), before or after the frame header, are refused; DC differences
    // that pile up past what a coefficient holds, with 8-bit or 16-bit
    // quantisers, decode to some picture of the declared size.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool decodes;
        int width, height;
    };
    const Case cases[] = {
        {"counts past 256 before the frame",
         Jpeg::File({Jpeg::Quantisation(1), OverfullHuffmanTable(), Jpeg::Frame(8, 8), Jpeg::Scan(),
                     Jpeg::Bytes(8, 0)}),
         false, 0, 0},
        {"counts past 256 after the frame",
         Jpeg::File({Jpeg::Quantisation(1), Jpeg::Frame(8, 8), OverfullHuffmanTable(), Jpeg::Scan(),
                     Jpeg::Bytes(8, 0)}),
         false, 0, 0},
        {"growing DC, 8-bit quantiser", GrowingDcJpeg(640, 640, 255, false), true, 640, 640},
        {"growing DC, 16-bit quantiser", GrowingDcJpeg(64, 64, 65535, true), true, 64, 64},
        {"as many scans as allowed", ManyScansJpeg(Renderer::MaxJpegScans), true, 8, 8},
        {"one scan more", ManyScansJpeg(Renderer::MaxJpegScans + 1), false, 0, 0},
        {"cut after the frame header", Jpeg::File({Jpeg::Quantisation(1), Jpeg::Frame(8, 8)}), false, 0, 0},
    };
    for (const Case& c : cases) {
        Bitmap bitmap;
        EXPECT_EQ(Renderer::DecodeImage(c.bytes.data(), c.bytes.size(), bitmap), c.decodes) << c.what;
        EXPECT_EQ(bitmap.width, c.width) << c.what;
        EXPECT_EQ(bitmap.height, c.height) << c.what;
        // The pixel count follows the expected size, so every refused case leaves no pixels.
        EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(c.width) * c.height * 4) << c.what;
    }
}

TEST(ImageDecoder, JpegFilesOfEveryCommonFormDecode)
{
    // A smooth picture in each form an encoder writes comes back close to
    // what was written; grey files give equal red, green and blue, and
    // CMYK files (stored inverted, as Adobe's are) give each colour
    // channel times black.
    const int width = 24, height = 16;
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {uint8_t(40 + x * 6), uint8_t(200 - y * 8), uint8_t(90 + x * 2 + y * 2),
                                     uint8_t(230 - x)});
    const std::pair<JpegForm, const char*> forms[] = {
        {JpegForm::Baseline, "baseline"},       {JpegForm::Subsampled, "4:2:0"},
        {JpegForm::Progressive, "progressive"}, {JpegForm::Grey, "grey"},
        {JpegForm::RestartMarkers, "restarts"}, {JpegForm::Arithmetic, "arithmetic coding"},
        {JpegForm::Cmyk, "CMYK"}};
    ImageTestFolder folder;
    for (const auto& [form, formName] : forms) {
        // The 4:2:0 form keeps colour at half resolution, so it gets the wider tolerance.
        const int tolerance = form == JpegForm::Subsampled ? 12 : 6;
        SCOPED_TRACE(formName);
        folder.WriteJpeg("form.jpg", form, width, height, rgba);
        Bitmap bitmap;
        ASSERT_TRUE(Renderer::DecodeImageFile(folder.Path("form.jpg"), bitmap));
        ASSERT_EQ(bitmap.width, width);
        ASSERT_EQ(bitmap.height, height);
        int worst = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const uint8_t* in = &rgba[i];
            const uint8_t* out = &bitmap.pixels[i];
            for (int c = 0; c < 3; ++c) {
                // Grey files are compared with the input's red byte, in all three channels. CMYK
                // files are compared with channel times black / 255: red 40 with black 230 gives
                // 40 * 230 / 255 = 36.
                const int expected = form == JpegForm::Grey ? in[0]
                    : form == JpegForm::Cmyk                ? in[c] * in[3] / 255
                                                            : in[c];
                worst = std::max(worst, std::abs(out[c] - expected));
            }
            // The decoded alpha is always opaque, whatever the form.
            EXPECT_EQ(out[3], 255);
        }
        EXPECT_LE(worst, tolerance);
        int w = 0, h = 0;
        EXPECT_TRUE(Renderer::ReadImageFileSize(folder.Path("form.jpg"), w, h));
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }
}

TEST(ImageDecoder, DamagedBytesAnywhereNeverFault)
{
    // Seeded damage to small real files of each format: overwritten bytes,
    // cut ends. The decoder refuses the file or gives a whole picture; the
    // sanitizer build watches every read and write on the way.
    ImageTestFolder folder;
    std::vector<uint8_t> pixels;
    for (int i = 0; i < 12 * 10; ++i)
        pixels.insert(pixels.end(), {uint8_t(i * 7), uint8_t(i * 3), uint8_t(255 - i), uint8_t(100 + i)});
    folder.WriteImage("seed.png", Kind::Png, 12, 10, pixels);
    folder.WriteImage("seed.bmp", Kind::Bmp, 12, 10, pixels);
    folder.WriteJpeg("seed.jpg", JpegForm::Subsampled, 12, 10, pixels);
    folder.WriteJpeg("seedp.jpg", JpegForm::Progressive, 12, 10, pixels);
    folder.WriteBytes("inflating.png", HostileImage::InflatingPng(2048));
    // A fixed seed makes the damage the same on every run.
    std::mt19937 random(20240611);
    for (const char* name : {"seed.png", "seed.bmp", "seed.jpg", "seedp.jpg", "inflating.png"}) {
        const std::vector<uint8_t> original = folder.ReadBytes(name);
        ASSERT_FALSE(original.empty()) << name;
        for (int round = 0; round < 300; ++round) {
            std::vector<uint8_t> bytes = original;
            // One to four bytes are overwritten in each round.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < changes; ++k)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
            if (round % 10 == 0)
                bytes.resize(random() % bytes.size());
            Bitmap bitmap;
            // Only successful decodes are checked: their size must be within the limits and their
            // buffer must match it.
            if (Renderer::DecodeImage(bytes.data(), bytes.size(), bitmap)) {
                EXPECT_TRUE(Renderer::FitsImageLimits(bitmap.width, bitmap.height)) << name << " " << round;
                EXPECT_EQ(bitmap.pixels.size(), static_cast<size_t>(bitmap.width) * bitmap.height * 4)
                    << name << " " << round;
            }
        }
    }
}

TEST(ImageDecoder, ReadsTheSizeWithoutTheRestOfTheFile)
{
    // Only the header counts: a PNG cut off inside its data, and one whose
    // data chunk claims 2 GB, still tell their size (decoding them fails).
    ImageTestFolder folder;
    folder.WriteImage("whole.png", Kind::Png, 3, 2, kSample);
    const std::vector<uint8_t> whole = folder.ReadBytes("whole.png");
    const auto idat = std::search(whole.begin(), whole.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, whole.end());
    // Keeps the four type bytes and two bytes of data after them.
    folder.WriteBytes("cut.png", std::vector<uint8_t>(whole.begin(), idat + 6));
    std::vector<uint8_t> claiming = whole;
    // Overwrites the data chunk's length field, the four bytes before its type.
    std::fill(claiming.begin() + (idat - whole.begin()) - 4, claiming.begin() + (idat - whole.begin()), 0x7F);
    folder.WriteBytes("claiming.png", claiming);
    for (const char* name : {"cut.png", "claiming.png"}) {
        int width = 0, height = 0;
        EXPECT_TRUE(Renderer::ReadImageFileSize(folder.Path(name), width, height)) << name;
        EXPECT_EQ(width, 3) << name;
        EXPECT_EQ(height, 2) << name;
        Bitmap bitmap;
        EXPECT_FALSE(Renderer::DecodeImageFile(folder.Path(name), bitmap)) << name;
    }
}

TEST(ImageDecoder, RowsAreStoredBottomUp)
{
    // Top row black, bottom row white: the converted rows start with white.
    const Bitmap bitmap
        = MakeBitmap(2, 2, {0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255});
    const std::vector<uint8_t> expected
        = {255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    // The converted buffer starts with the source's bottom row.
    EXPECT_EQ(Converted(bitmap), expected);
}

TEST(ImageDecoder, TransparentPixelsBleedFromOpaqueNeighbours)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> pixels; // 3 x 3, centre examined
        std::vector<uint8_t> centre;
    };
    // A transparent pixel with its own colour, which must not be mixed into its neighbours.
    const std::vector<uint8_t> clear = {9, 9, 9, 0};
    auto grid = [&](std::vector<std::vector<uint8_t>> cells) {
        std::vector<uint8_t> pixels;
        for (auto& cell : cells)
            pixels.insert(pixels.end(), cell.begin(), cell.end());
        return pixels;
    };
    const std::vector<uint8_t> red = {255, 0, 0, 255}, blue = {0, 0, 255, 128};
    // An "opaque" neighbour here is any with alpha above zero, so the half-transparent blue
    // counts. Red and blue average to (255 + 0) / 2 = 127 in both red and blue. Only a centre with
    // alpha zero is changed, and its alpha stays zero. A centre with alpha 1 keeps its colour.
    const Case cases[] = {
        {"one red neighbour",
         grid({clear, clear, clear, clear, {50, 60, 70, 0}, red, clear, clear, clear}),
         {255, 0, 0, 0}},
        {"red and blue neighbours",
         grid({blue, clear, clear, clear, {50, 60, 70, 0}, clear, clear, clear, red}),
         {127, 0, 127, 0}},
        {"no opaque neighbour",
         grid({clear, clear, clear, clear, {50, 60, 70, 0}, clear, clear, clear, clear}),
         {50, 60, 70, 0}},
        {"opaque pixel untouched",
         grid({red, red, red, red, {50, 60, 70, 1}, red, red, red, red}),
         {50, 60, 70, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> rows = Converted(MakeBitmap(3, 3, c.pixels));
        EXPECT_EQ(PixelAt(rows, 3, 1, 1), c.centre) << c.what;
    }
}

TEST(ImageDecoder, BleedingReadsTheSourceNotEarlierResults)
{
    // Row of three: opaque green, transparent, transparent. The middle one
    // takes green; the last one sees only the (transparent) middle one in
    // the source and keeps its colour. Outside positions do not count.
    const Bitmap bitmap = MakeBitmap(3, 1, {0, 200, 0, 255, 1, 1, 1, 0, 7, 8, 9, 0});
    const std::vector<uint8_t> expected = {0, 200, 0, 255, 0, 200, 0, 0, 7, 8, 9, 0};
    EXPECT_EQ(Converted(bitmap), expected);
}

TEST(ImageDecoder, EdgePixelsCountOutsideAsTransparent)
{
    // Corner pixel of a 2 x 2 image with its three neighbours opaque: only
    // they count, outside positions add nothing to the mean.
    const Bitmap bitmap = MakeBitmap(2, 2, {0, 0, 0, 0, 30, 0, 0, 255, 0, 60, 0, 255, 0, 0, 90, 255});
    // Pixel (0, 0) is the source's top-left one. The mean is taken over its three opaque
    // neighbours only: red (30 + 0 + 0) / 3 = 10, green 60 / 3 = 20, blue 90 / 3 = 30.
    const BitmapPixel pixel = Renderer::BleedTransparentPixel(bitmap, 0, 0);
    EXPECT_EQ(pixel.red, 10);
    EXPECT_EQ(pixel.green, 20);
    EXPECT_EQ(pixel.blue, 30);
    EXPECT_EQ(pixel.alpha, 0);
}

TEST(ImageDecoder, ScalingWeightsColoursByAlpha)
{
    // Uniform colour stays uniform; a transparent neighbour's colour does
    // not leak into the opaque one's.
    const Bitmap uniform = MakeBitmap(4, 4, std::vector<uint8_t>(64, 0));
    Bitmap tinted = uniform;
    for (size_t i = 0; i < tinted.pixels.size(); i += 4) {
        tinted.pixels[i] = 40;
        tinted.pixels[i + 1] = 80;
        tinted.pixels[i + 2] = 120;
        tinted.pixels[i + 3] = 255;
    }
    // Scales the 4 x 4 opaque picture, in which every pixel is (40, 80, 120, 255), down to 2 x 2.
    const Bitmap down = Renderer::ScaleBitmap(tinted, 2, 2);
    ASSERT_EQ(down.pixels.size(), 16u);
    for (size_t i = 0; i < down.pixels.size(); i += 4) {
        EXPECT_NEAR(down.pixels[i], 40, 1);
        EXPECT_NEAR(down.pixels[i + 1], 80, 1);
        EXPECT_NEAR(down.pixels[i + 2], 120, 1);
        EXPECT_EQ(down.pixels[i + 3], 255);
    }
    const Bitmap pair = MakeBitmap(2, 1, {255, 0, 0, 255, 0, 255, 0, 0});
    // An opaque red pixel and a fully transparent green one. The colour comes only from the red
    // one, while alpha is the plain mean, 255 / 2, near 128.
    const Bitmap one = Renderer::ScaleBitmap(pair, 1, 1);
    EXPECT_GT(one.pixels[0], 250);
    EXPECT_LT(one.pixels[1], 5);
    EXPECT_NEAR(one.pixels[3], 128, 2);
}

TEST(ImageDecoder, SameSizeScalingCopies)
{
    const Bitmap source = MakeBitmap(3, 2, kSample);
    EXPECT_EQ(Renderer::ScaleBitmap(source, 3, 2).pixels, kSample);
}

TEST(PowerOfTwo, Functions)
{
    EXPECT_TRUE(Renderer::IsPowerOfTwo(1));
    EXPECT_TRUE(Renderer::IsPowerOfTwo(1024));
    EXPECT_FALSE(Renderer::IsPowerOfTwo(0));
    EXPECT_FALSE(Renderer::IsPowerOfTwo(384));
    // NextPowerOfTwo is strictly greater than its argument, so 512 gives 1024. PreviousPowerOfTwo
    // is strictly smaller but never below 1, so 256 gives 128 and both 0 and 1 give 1.
    EXPECT_EQ(Renderer::NextPowerOfTwo(0), 1);
    EXPECT_EQ(Renderer::NextPowerOfTwo(1), 2);
    EXPECT_EQ(Renderer::NextPowerOfTwo(300), 512);
    EXPECT_EQ(Renderer::NextPowerOfTwo(512), 1024);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(0), 1);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(1), 1);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(300), 256);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(256), 128);
    // The closer power wins: 200 is 56 below 256 and 72 above 128. Ties round up: 384 lies midway
    // between 256 and 512, and 3 between 2 and 4.
    const int nearest[][2] = {{384, 512}, {300, 256}, {200, 256}, {0, 1}, {1, 1}, {3, 4}, {64, 64}};
    for (const auto& c : nearest)
        EXPECT_EQ(Renderer::NearestPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(TextureLevels, SizesFollowTheRoundingAndHalvingRules)
{
    struct Case {
        int width, height;
        bool npot, mipmaps;
        int maxSize;
        std::vector<std::pair<int, int>> levels;
    };
    // Without npot each side is rounded to its nearest power of two, so 300 x 200 becomes 256 x
    // 256. With npot the sides are kept and each halving rounds down (75 to 37, 25 to 12), with a
    // side that reaches 1 staying at 1 until both do. A side above maxSize is capped (4096 to
    // 2048). A 1 x 1 texture has only its one level.
    const Case cases[] = {
        {300, 200, false, false, 2048, {{256, 256}}},
        {300,
         200,
         false,
         true,
         2048,
         {{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
        {300,
         200,
         true,
         true,
         2048,
         {{300, 200}, {150, 100}, {75, 50}, {37, 25}, {18, 12}, {9, 6}, {4, 3}, {2, 1}, {1, 1}}},
        {4096, 64, false, false, 2048, {{2048, 64}}},
        {8, 2, true, true, 2048, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {1, 1, false, true, 2048, {{1, 1}}},
    };
    for (const Case& c : cases) {
        const LevelSize zero = Renderer::ComputeLevelZeroSize(c.width, c.height, c.npot, c.maxSize);
        std::vector<std::pair<int, int>> levels;
        for (const LevelSize& level : Renderer::ComputeLevelSizes(zero, c.mipmaps))
            levels.emplace_back(level.width, level.height);
        EXPECT_EQ(levels, c.levels) << c.width << " x " << c.height << (c.npot ? " npot" : "")
                                    << (c.mipmaps ? " mipmaps" : "");
    }
}
