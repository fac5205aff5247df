#include "ImageTestFiles.h"
#include "Renderer_ImageDecoder.h"
#include "Renderer_PowerOfTwo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

using Renderer::Bitmap;
using Renderer::BitmapPixel;
using Renderer::LevelSize;
using Kind = ImageTestFolder::Kind;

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
    std::vector<uint8_t> out(bitmap.pixels.size());
    Renderer::ConvertBitmapRows(bitmap, out.data());
    return out;
}

std::vector<uint8_t> PixelAt(const std::vector<uint8_t>& rows, int width, int x, int y)
{
    const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
    return {rows.begin() + offset, rows.begin() + offset + 4};
}

} // namespace

TEST(ImageDecoder, AcceptsOnlyThreeEndingsInAnyCase)
{
    for (const char* name : {"a.png", "a.PNG", "dir/x.Bmp", "photo.jpg", "PHOTO.JPG"})
        EXPECT_TRUE(Renderer::HasImageFileEnding(name)) << name;
    for (const char* name : {"a.jpeg", "a.gif", "a.png.txt", "png", "", "a.pn"})
        EXPECT_FALSE(Renderer::HasImageFileEnding(name)) << name;
}

TEST(ImageDecoder, PngAndBmpDecodeExactly)
{
    ImageTestFolder folder;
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
    EXPECT_TRUE(Renderer::DecodeImageFile(folder.Path("Animations\\hero.png"), bitmap));
    EXPECT_EQ(bitmap.pixels, kSample);
}

TEST(ImageDecoder, RefusesWrongEndingsMissingFilesAndGarbage)
{
    ImageTestFolder folder;
    folder.WriteImage("real.jpeg", Kind::Png, 3, 2, kSample);
    folder.WriteBytes("garbage.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    folder.WriteBytes("empty.bmp", {});
    for (const char* name : {"real.jpeg", "garbage.png", "empty.bmp", "missing.png"}) {
        Bitmap bitmap;
        EXPECT_FALSE(Renderer::DecodeImageFile(folder.Path(name), bitmap)) << name;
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
    std::copy(huge, huge + 4, bytes.begin() + 16); // IHDR width
    std::copy(huge, huge + 4, bytes.begin() + 20); // IHDR height
    Bitmap bitmap;
    EXPECT_FALSE(Renderer::DecodeImage(bytes.data(), bytes.size(), bitmap));
    EXPECT_FALSE(Renderer::DecodeImage(nullptr, 0, bitmap));

    // The same small PNG whose data chunk claims 2 GB: refused before the
    // decoder reserves room for it.
    bytes = folder.ReadBytes("small.png");
    const auto idat = std::search(bytes.begin(), bytes.end(), std::begin("IDAT"), std::end("IDAT") - 1);
    ASSERT_NE(idat, bytes.end());
    std::fill(idat - 4, idat, uint8_t{0x7F});
    EXPECT_FALSE(Renderer::DecodeImage(bytes.data(), bytes.size(), bitmap));
}

TEST(ImageDecoder, ReadsAnImageFilesSizeFromItsHeader)
{
    ImageTestFolder folder;
    folder.WriteImage("wide.png", Kind::Png, 3, 2, kSample);
    folder.WriteImage("wide.BMP", Kind::Bmp, 3, 2, kSample);
    folder.WriteImage("wide.jpg", Kind::Jpeg, 3, 2, kSample, 3);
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
    for (const char* name : {"wide.png", "wide.BMP", "wide.jpg", "Animations\\wide.png"}) {
        int width = 0, height = 0;
        ASSERT_TRUE(Renderer::ReadImageFileSize(folder.Path(name), width, height)) << name;
        EXPECT_EQ(width, 3) << name;
        EXPECT_EQ(height, 2) << name;
    }
    for (const char* name : {"wide.jpeg", "garbage.png", "empty.bmp", "missing.png", "huge.png"}) {
        int width = -1, height = -1;
        EXPECT_FALSE(Renderer::ReadImageFileSize(folder.Path(name), width, height)) << name;
        EXPECT_EQ(width, -1) << name;
        EXPECT_EQ(height, -1) << name;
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
    folder.WriteBytes("cut.png", std::vector<uint8_t>(whole.begin(), idat + 6));
    std::vector<uint8_t> claiming = whole;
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
    EXPECT_EQ(Converted(bitmap), expected);
}

TEST(ImageDecoder, TransparentPixelsBleedFromOpaqueNeighbours)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> pixels; // 3 x 3, centre examined
        std::vector<uint8_t> centre;
    };
    const std::vector<uint8_t> clear = {9, 9, 9, 0};
    auto grid = [&](std::vector<std::vector<uint8_t>> cells) {
        std::vector<uint8_t> pixels;
        for (auto& cell : cells)
            pixels.insert(pixels.end(), cell.begin(), cell.end());
        return pixels;
    };
    const std::vector<uint8_t> red = {255, 0, 0, 255}, blue = {0, 0, 255, 128};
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
    const Bitmap down = Renderer::ScaleBitmap(tinted, 2, 2);
    ASSERT_EQ(down.pixels.size(), 16u);
    for (size_t i = 0; i < down.pixels.size(); i += 4) {
        EXPECT_NEAR(down.pixels[i], 40, 1);
        EXPECT_NEAR(down.pixels[i + 1], 80, 1);
        EXPECT_NEAR(down.pixels[i + 2], 120, 1);
        EXPECT_EQ(down.pixels[i + 3], 255);
    }
    const Bitmap pair = MakeBitmap(2, 1, {255, 0, 0, 255, 0, 255, 0, 0});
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
    EXPECT_EQ(Renderer::NextPowerOfTwo(0), 1);
    EXPECT_EQ(Renderer::NextPowerOfTwo(1), 2);
    EXPECT_EQ(Renderer::NextPowerOfTwo(300), 512);
    EXPECT_EQ(Renderer::NextPowerOfTwo(512), 1024);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(0), 1);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(1), 1);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(300), 256);
    EXPECT_EQ(Renderer::PreviousPowerOfTwo(256), 128);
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
