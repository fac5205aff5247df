/*
 * Checks how Renderer::Surface builds its RGBA pixels. It reads decodable image files with the
 * bottom row stored first, and raw surface files whose header of four little-endian 32-bit values
 * (format, width, height, pitch) comes before the pixels. It also covers the sized constructor.
 * Anything unreadable or implausible gives the 256 x 256 test pattern instead. DecodeTextureLevels
 * is checked too. The helpers write files through ImageTestFolder and read surfaces back with
 * Pixel and Bytes.
 */
#include "HostileImageFile.h"
#include "ImageTestFiles.h"
#include "Renderer_Surface.h"
#include "Renderer_TextureDecoder.h"

#include <gtest/gtest.h>

#include <climits>

using Kind = ImageTestFolder::Kind;

namespace {

std::vector<uint8_t> Pixel(const Renderer::Surface& surface, int row, int column)
{
    // Rows are taken as width * 4 bytes apart, not GetPitch, so this holds for a raw file whose
    // stored pitch differs; row 1, column 2 of a 256-wide surface is at (256 + 2) * 4 = 1032.
    const uint8_t* p = surface.GetPixels() + (static_cast<size_t>(row) * surface.GetWidth() + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> Bytes(const Renderer::Surface& surface)
{
    // All width * height * 4 bytes, bottom row first for image files.
    return {surface.GetPixels(),
            surface.GetPixels() + static_cast<size_t>(surface.GetWidth()) * surface.GetHeight() * 4};
}

std::vector<uint8_t> LittleEndian(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    // Each value becomes four bytes, lowest first; 1 gives 1, 0, 0, 0.
    for (int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    return bytes;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool IsTestPattern(const Renderer::Surface& surface)
{
    // Recognises the fallback by its size, its pitch of 1024 (256 * 4), format 0 and three probed
    // pixels: black at the first, 3, 3, 3 at row 1, column 2, and white at row 255.
    return surface.GetWidth() == 256 && surface.GetHeight() == 256 && surface.GetPitch() == 1024
        && surface.GetFormat() == 0 && Pixel(surface, 0, 0) == std::vector<uint8_t>{0, 0, 0, 255}
    && Pixel(surface, 1, 2) == std::vector<uint8_t>{3, 3, 3, 255}
    && Pixel(surface, 255, 0) == std::vector<uint8_t>{255, 255, 255, 255};
}

} // namespace

TEST(Surface, ImageFilesAreStoredBottomUp)
{
    // Top row black, bottom row white: the surface starts with white.
    ImageTestFolder folder;
    // Two black pixels and then two white ones, top row first, as image files hold them.
    const std::vector<uint8_t> image = {0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    folder.WriteImage("two.png", Kind::Png, 2, 2, image);
    folder.WriteImage("two.bmp", Kind::Bmp, 2, 2, image);
    for (const char* name : {"two.png", "two.bmp"}) {
        Core::ObjectPtr surfacePtr(new Renderer::Surface(Core::String(folder.Path(name).c_str())));
        const auto& surface = *surfacePtr.GetAs<Renderer::Surface>();
        EXPECT_EQ(surface.GetWidth(), 2) << name;
        EXPECT_EQ(surface.GetHeight(), 2) << name;
        EXPECT_EQ(surface.GetPitch(), 8) << name;
        EXPECT_EQ(Bytes(surface),
                  (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}))
            << name;
    }
}

TEST(Surface, EmptyOrMissingNamesGiveTheTestPattern)
{
    ImageTestFolder folder;
    // An empty name, a missing image and a missing raw file each fall back to the test pattern.
    for (const std::string& name : {std::string(), folder.Path("missing.png"), folder.Path("missing.raw")}) {
        Core::ObjectPtr surface(new Renderer::Surface(Core::String(name.c_str())));
        EXPECT_TRUE(IsTestPattern(*surface.GetAs<Renderer::Surface>())) << name;
    }
}

TEST(Surface, RawSurfaceFilesAreReadAsTheyStand)
{
    ImageTestFolder folder;
    const std::vector<uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The pitch is kept as read; any name that is not a decodable image.
    folder.WriteBytes("plain.sur", Concat(LittleEndian({0, 3, 1, 99}), pixels));
    // The name ends in .png but the bytes are a raw surface 1 wide and 3 high; the two bytes past
    // its 12 pixel bytes are ignored.
    folder.WriteBytes("raw.png", Concat(Concat(LittleEndian({0, 1, 3, 4}), pixels), {0xEE, 0xEE}));
    std::filesystem::create_directories(folder.Path("Sub"));
    folder.WriteBytes("Sub/inner.dat", Concat(LittleEndian({2, 1, 1, 4}), {9, 8, 7, 6}));

    Core::ObjectPtr plain(new Renderer::Surface(Core::String(folder.Path("plain.sur").c_str())));
    const auto& p = *plain.GetAs<Renderer::Surface>();
    EXPECT_EQ(p.GetWidth(), 3);
    EXPECT_EQ(p.GetHeight(), 1);
    EXPECT_EQ(p.GetPitch(), 99);
    EXPECT_EQ(Bytes(p), pixels);

    Core::ObjectPtr raw(new Renderer::Surface(Core::String(folder.Path("raw.png").c_str())));
    EXPECT_EQ(raw.GetAs<Renderer::Surface>()->GetHeight(), 3);
    EXPECT_EQ(Bytes(*raw.GetAs<Renderer::Surface>()), pixels);

    // A backslash in the path still reaches the file written under Sub/.
    Core::ObjectPtr inner(new Renderer::Surface(Core::String(folder.Path("Sub\\inner.dat").c_str())));
    EXPECT_EQ(inner.GetAs<Renderer::Surface>()->GetFormat(), 2);
    EXPECT_EQ(Bytes(*inner.GetAs<Renderer::Surface>()), (std::vector<uint8_t>{9, 8, 7, 6}));
}

TEST(Surface, HostileRawHeadersGiveTheTestPattern)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<uint8_t> eightPixels(32, 7);
    // In the overflow cases the sides multiply to 2^32 pixels (65536 * 65536) or 2^32 bytes (32768
    // * 32768 * 4), which wrap in 32 bits; 3 x 3 needs 36 pixel bytes but only 32 follow; 7 bytes
    // are fewer than the header.
    const Case cases[] = {
        {"negative width", Concat(LittleEndian({0, -2, 4, -8}), eightPixels)},
        {"negative height", Concat(LittleEndian({0, 2, -4, 8}), eightPixels)},
        {"zero width", Concat(LittleEndian({0, 0, 4, 0}), eightPixels)},
        {"huge sides", Concat(LittleEndian({0, INT_MAX, INT_MAX, 4}), eightPixels)},
        {"product overflows 32 bits", Concat(LittleEndian({0, 65536, 65536, 262144}), eightPixels)},
        {"byte count overflows 32 bits", Concat(LittleEndian({0, 32768, 32768, 131072}), eightPixels)},
        {"pixel block longer than the file", Concat(LittleEndian({0, 3, 3, 12}), eightPixels)},
        {"short header", {1, 0, 0, 0, 2, 0, 0}},
        {"empty file", {}},
    };
    ImageTestFolder folder;
    for (const Case& c : cases) {
        // Each case overwrites the same file, so each surface reads only its own case.
        folder.WriteBytes("hostile.raw", c.bytes);
        Core::ObjectPtr surface(new Renderer::Surface(Core::String(folder.Path("hostile.raw").c_str())));
        EXPECT_TRUE(IsTestPattern(*surface.GetAs<Renderer::Surface>())) << c.what;
    }
}

TEST(Surface, ImagesClaimingHugeSizesGiveTheTestPattern)
{
    // A few bytes that claim 16384 x 4096 pixels, and a 1 x 1 image whose
    // data inflates to 10 MB, are damaged images like any other: the
    // surface is the grey test pattern.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"huge.jpg", HostileImage::HugeJpeg()},
        {"huge.bmp", HostileImage::BmpOf4KB(16384, 4096)},
        {"huge.png", HostileImage::HugePng()},
        {"inflating.png", HostileImage::InflatingPng(64 * 1024)},
    };
    ImageTestFolder folder;
    for (const Case& c : cases) {
        // Each case has its own name, so the extension selects the decoder that meets the damaged
        // data.
        folder.WriteBytes(c.name, c.bytes);
        Core::ObjectPtr surface(new Renderer::Surface(Core::String(folder.Path(c.name).c_str())));
        EXPECT_TRUE(IsTestPattern(*surface.GetAs<Renderer::Surface>())) << c.name;
    }
}

TEST(Surface, SizedSurfaceIsZeroed)
{
    // A sized surface has pitch width * 4, here 12, and 3 * 2 * 4 = 24 zero bytes.
    Core::ObjectPtr surfacePtr(new Renderer::Surface(3, 2, 0));
    const auto& surface = *surfacePtr.GetAs<Renderer::Surface>();
    EXPECT_EQ(surface.GetPitch(), 12);
    EXPECT_EQ(Bytes(surface), std::vector<uint8_t>(24, 0));
}

TEST(TextureDecoder, LevelsFromAnImageFile)
{
    const int width = 300, height = 200;
    std::vector<uint8_t> image;
    for (int i = 0; i < width * height; ++i)
        image.insert(image.end(), {30, 60, 90, 255});
    ImageTestFolder folder;
    folder.WriteImage("wide.png", Kind::Png, width, height, image);
    int32_t decodedWidth = -1, decodedHeight = -1;
    std::vector<Core::ObjectPtr> levels;
    // With mipmaps and a limit of 2048 the 300 x 200 image gives nine square levels, 256 halving
    // down to 1, while the sizes reported are the image's own.
    ASSERT_TRUE(Renderer::DecodeTextureLevels(Core::String(folder.Path("wide.png").c_str()), true, false,
                                              2048, decodedWidth, decodedHeight, levels));
    EXPECT_EQ(decodedWidth, 300);
    EXPECT_EQ(decodedHeight, 200);
    ASSERT_EQ(levels.size(), 9u);
    int expectedSide = 256;
    for (const Core::ObjectPtr& levelPtr : levels) {
        const auto& level = *levelPtr.GetAs<Renderer::Surface>();
        EXPECT_EQ(level.GetWidth(), expectedSide);
        EXPECT_EQ(level.GetHeight(), expectedSide);
        const std::vector<uint8_t> corner = Pixel(level, 0, 0);
        // Resampling may round, so colour channels may be off by one step; alpha must stay 255.
        EXPECT_NEAR(corner[0], 30, 1);
        EXPECT_NEAR(corner[2], 90, 1);
        EXPECT_EQ(corner[3], 255);
        expectedSide /= 2;
    }
}

TEST(TextureDecoder, LevelZeroAtImageSizeKeepsExactPixelsBottomUp)
{
    // Top row red, then green; bottom row blue, then a transparent pixel whose colour 9, 9, 9 is
    // not kept.
    const std::vector<uint8_t> image = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 0};
    ImageTestFolder folder;
    folder.WriteImage("four.png", Kind::Png, 2, 2, image);
    int32_t w = 0, h = 0;
    std::vector<Core::ObjectPtr> levels;
    ASSERT_TRUE(Renderer::DecodeTextureLevels(Core::String(folder.Path("four.png").c_str()), false, false,
                                              2048, w, h, levels));
    ASSERT_EQ(levels.size(), 1u);
    // Bottom row first; the transparent pixel bleeds from its three neighbours.
    EXPECT_EQ(Bytes(*levels[0].GetAs<Renderer::Surface>()),
              (std::vector<uint8_t>{0, 0, 255, 255, 85, 85, 85, 0, 255, 0, 0, 255, 0, 255, 0, 255}));
}

TEST(TextureDecoder, FailsWithoutLevelsForNonImages)
{
    ImageTestFolder folder;
    // The header of a 1 x 1 raw surface followed by four zero bytes: readable as a surface but not
    // as an image, so no levels result.
    folder.WriteBytes("raw.png", LittleEndian({0, 1, 1, 4, 0}));
    for (const char* name : {"raw.png", "missing.jpg", "picture.jpeg"}) {
        // Width and height start at 5, so the test shows that a failure sets them to 0.
        int32_t w = 5, h = 5;
        std::vector<Core::ObjectPtr> levels;
        EXPECT_FALSE(Renderer::DecodeTextureLevels(Core::String(folder.Path(name).c_str()), true, true, 64, w,
                                                   h, levels));
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, 0);
        EXPECT_TRUE(levels.empty());
    }
}
