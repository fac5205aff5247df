/*
 * Tests the icon decoder on icon files built in memory: a directory of 16-byte entries followed by
 * the image data, each image either a bottom-up bitmap with a 1-bit mask or a PNG written by
 * stb_image_write. PixelAt gives every pixel a colour made from its coordinates, so ExpectPixel
 * can check that decoded images come out top-down in RGBA order. The tests cover the choice among
 * several images, the mask used when alpha is empty, PNG images, and damaged inputs that must fail
 * without changing the result object.
 */
#include "PAL_IconFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

using Bytes = std::vector<unsigned char>;

// Put16 and Put32 write little-endian, for example Put32(b, 40) appends 40, 0, 0, 0.
void Put16(Bytes& b, uint16_t v)
{
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}

void Put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back((v >> (8 * i)) & 0xFF);
}

// Pixel (x, y), top-down, gets a colour that encodes its place.
void PixelAt(int x, int y, unsigned char alpha, unsigned char rgba[4])
{
    // For example, pixel (3, 1) with alpha 255 is (31, 12, 200, 255).
    rgba[0] = static_cast<unsigned char>(10 * x + 1);
    rgba[1] = static_cast<unsigned char>(10 * y + 2);
    rgba[2] = 200;
    rgba[3] = alpha;
}

// A device-independent bitmap image of an icon: header, bottom-up BGRA rows,
// then the 1-bit mask (the first pixel of every row marked transparent).
Bytes MakeBitmap(int w, int h, int bits, unsigned char alpha)
{
    Bytes b;
    // A 40-byte bitmap header; the height is doubled because the height of an icon bitmap counts
    // the colour rows and the mask rows together.
    Put32(b, 40);
    Put32(b, w);
    Put32(b, 2 * h);
    Put16(b, 1);
    Put16(b, bits);
    // The six remaining header fields are all zero.
    for (int i = 0; i < 6; ++i)
        Put32(b, 0);
    // Rows are written from the last to the first because bitmap rows are stored bottom-up, and
    // each pixel is written as B, G, R, A.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            unsigned char p[4];
            PixelAt(x, y, alpha, p);
            b.insert(b.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    // Each mask row is padded to a whole number of 32-bit words: widths 3 and 32 give 4 bytes, and
    // 33 would give 8.
    const int maskRow = ((w + 31) / 32) * 4;
    for (int y = 0; y < h; ++y) {
        // 0x80 sets only the highest bit, which is the leftmost pixel of the row.
        b.push_back(0x80);
        b.insert(b.end(), maskRow - 1, 0);
    }
    return b;
}

Bytes MakePng(int w, int h)
{
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            PixelAt(x, y, 255, &pixels[(static_cast<size_t>(y) * w + x) * 4]);
    int length = 0;
    // stb allocates the PNG buffer, so it is copied into out and then freed with STBIW_FREE.
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), w * 4, w, h, 4, &length);
    Bytes out(png, png + length);
    STBIW_FREE(png);
    return out;
}

struct Image {
    int side;
    int bits;
    Bytes data;
};

Bytes MakeIcon(const std::vector<Image>& images)
{
    Bytes b;
    // The header is a reserved 0, the type 1 for an icon, and the image count; the entries take 16
    // bytes each, so the first image starts at 6 + 16n.
    Put16(b, 0);
    Put16(b, 1);
    Put16(b, static_cast<uint16_t>(images.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
    for (const Image& image : images) {
        // Each entry gives the width, height, two zero bytes, planes, bit count, data size and
        // data offset.
        b.push_back(static_cast<unsigned char>(image.side));
        b.push_back(static_cast<unsigned char>(image.side));
        b.push_back(0);
        b.push_back(0);
        Put16(b, 1);
        Put16(b, static_cast<uint16_t>(image.bits));
        Put32(b, static_cast<uint32_t>(image.data.size()));
        Put32(b, offset);
        offset += static_cast<uint32_t>(image.data.size());
    }
    for (const Image& image : images)
        b.insert(b.end(), image.data.begin(), image.data.end());
    return b;
}

void ExpectPixel(const PAL::IconImage& image, int x, int y, unsigned char alpha)
{
    unsigned char expected[4];
    PixelAt(x, y, alpha, expected);
    const unsigned char* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
    EXPECT_EQ(Bytes(p, p + 4), Bytes(expected, expected + 4)) << "pixel " << x << "," << y;
}

// The icon decodes to the image MakePng(9, 7) makes.
void ExpectDecodesToThePng(const Bytes& icon)
{
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(icon.data(), icon.size(), image));
    EXPECT_EQ(image.width, 9);
    EXPECT_EQ(image.height, 7);
    ExpectPixel(image, 8, 6, 255);
    ExpectPixel(image, 3, 1, 255);
}

} // namespace

TEST(PALIconFile, TakesTheLargest32BitBitmapTopDown)
{
    // The 32-pixel image has 8 bits per pixel and is passed over, so the 6x6 32-bit image wins
    // over the 4x4 one; its alpha of 128 comes through.
    const Bytes icon = MakeIcon({
        {4, 32, MakeBitmap(4, 4, 32, 255)},
        {32, 8, MakeBitmap(32, 32, 8, 255)},
        {6, 32, MakeBitmap(6, 6, 32, 128)},
    });
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(icon.data(), icon.size(), image));
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, 6);
    ASSERT_EQ(image.rgba.size(), 6u * 6u * 4u);
    // The top-left pixel decodes as (0, 0), which shows that the bottom-up rows were flipped.
    ExpectPixel(image, 0, 0, 128);
    ExpectPixel(image, 5, 0, 128);
    ExpectPixel(image, 2, 5, 128);
}

TEST(PALIconFile, UsesTheMaskWhenAlphaIsEmpty)
{
    // Every alpha byte is 0, so alpha comes from the mask: column 0 has its mask bit set and gets
    // 0, and every other pixel gets 255.
    const Bytes icon = MakeIcon({{3, 32, MakeBitmap(3, 3, 32, 0)}});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(icon.data(), icon.size(), image));
    ExpectPixel(image, 0, 1, 0);
    ExpectPixel(image, 1, 1, 255);
    ExpectPixel(image, 2, 2, 255);
}

TEST(PALIconFile, DecodesPngImages)
{
    // The 9x7 PNG is the image decoded, not the 4x4 bitmap.
    ExpectDecodesToThePng(MakeIcon({{4, 32, MakeBitmap(4, 4, 32, 255)}, {0, 32, MakePng(9, 7)}}));
}

TEST(PALIconFile, PngImagesWithEmptyDataChunksDecode)
{
    // An empty data chunk in front of the image data is legal PNG: the
    // image decodes as without it.
    Bytes png = MakePng(9, 7);
    // A whole chunk: a zero length, the type IDAT and a four-byte checksum, with no data.
    const Bytes emptyData = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    // The search finds the "IDAT" type, and stepping back 4 bytes reaches that chunk's length
    // field, so the empty chunk goes in whole before the first data chunk.
    const auto firstData = std::search(png.begin(), png.end(), emptyData.begin() + 4, emptyData.begin() + 8) - 4;
    png.insert(firstData, emptyData.begin(), emptyData.end());
    ExpectDecodesToThePng(MakeIcon({{0, 32, png}}));
}

TEST(PALIconFile, RefusesDamagedFilesWithoutTouchingTheResult)
{
    const Bytes good = MakeIcon({{4, 32, MakeBitmap(4, 4, 32, 255)}});
    Bytes truncatedImage = good;
    // The 4x4 bitmap is 40 header bytes, 64 pixel bytes and 16 mask bytes, so cutting 80 bytes
    // leaves only its header.
    truncatedImage.resize(good.size() - 80);
    Bytes hugeCount = good;
    // The image count becomes 65535, far more entries than the file holds.
    hugeCount[4] = 0xFF;
    hugeCount[5] = 0xFF;
    Bytes offsetPastEnd = good;
    // Byte 21 is the high byte of the first entry's offset field (the entry starts at 6 and its
    // offset at +12), pushing the offset far past the end.
    offsetPastEnd[6 + 12 + 3] = 0x7F;
    Bytes notAnIcon = good;
    notAnIcon[2] = 2; // a cursor file
    Bytes hugeBitmap = good;
    hugeBitmap[22 + 4 + 2] = 0x10; // width 4 + 1M
    const Bytes only8Bit = MakeIcon({{4, 8, MakeBitmap(4, 4, 8, 255)}});
    // A PNG image whose data chunk claims 2 GB.
    Bytes png = MakePng(9, 7);
    const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, png.end());
    std::fill(idat - 4, idat, 0x7F);
    const Bytes hugePngChunk = MakeIcon({{0, 32, png}});
    const Bytes cases[] = {truncatedImage, hugeCount, offsetPastEnd, notAnIcon, hugeBitmap, only8Bit, hugePngChunk,
                           Bytes(3, 0)};
    for (const Bytes& bytes : cases) {
        PAL::IconImage image;
        // width is preset to 77 so that any write to the result on failure would show.
        image.width = 77;
        EXPECT_FALSE(PAL::DecodeIconFile(bytes.data(), bytes.size(), image));
        EXPECT_EQ(image.width, 77);
        EXPECT_TRUE(image.rgba.empty());
    }
    PAL::IconImage image;
    EXPECT_FALSE(PAL::LoadIconFile("/nonexistent/GameIcon.ico", image));
}
