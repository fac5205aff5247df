// The display-mode list, its index and the closest-mode search, on lists
// given in place of the display's.
#include "Renderer_DisplayModes.h"

#include <gtest/gtest.h>

#include <vector>

using Renderer::DisplayMode;
using Renderer::DisplayModes;
using Renderer::Resolution;

namespace Renderer {
// Defined in Renderer so that gtest finds it by argument-dependent lookup and prints a failed mode
// as width x height, depth and rate.
void PrintTo(const DisplayMode& mode, std::ostream* out)
{
    *out << mode.width << "x" << mode.height << " " << mode.bitsPerPixel << " bits " << mode.refreshRate << " Hz";
}
} // namespace Renderer

// Traced cases: a request for 1280x720x32 at 70 Hz gets 75, the next rate above, while 85 Hz has
// nothing above and falls back to the largest, 75. In the wide list, 1280x720 gets 1280x768,
// ordering by width and then height. Depth 24 gets 32, depth 8 gets 16 (the lowest that suffices),
// and depth 64 falls back to 32.
TEST(DisplayModes, FindBestModeTakesTheClosestOfferedAtOrAbove)
{
    // Both 1280x768 and 1360x768 appear at 16 and 32 bits, so the depth choice among equal
    // resolutions is exercised.
    const DisplayModes display({{1280, 720, 32, 60},
                                {1280, 720, 32, 75},
                                {1280, 768, 16, 60},
                                {1360, 768, 16, 60},
                                {1280, 768, 32, 60},
                                {1360, 768, 32, 60},
                                {800, 600, 32, 60}});
    // The wide list has no 1280x720, so an exact resolution match is impossible here.
    const DisplayModes wide({{1280, 768, 32, 60}, {1360, 768, 32, 60}});
    struct Case {
        const char* name;
        const DisplayModes& modes;
        DisplayMode request;
        DisplayMode expected;
    };
    const Case cases[] = {
        {"next rate above", display, {1280, 720, 32, 70}, {1280, 720, 32, 75}},
        {"largest rate when none is high enough", display, {1280, 720, 32, 85}, {1280, 720, 32, 75}},
        {"exact", display, {800, 600, 32, 60}, {800, 600, 32, 60}},
        {"next resolution by width then height", wide, {1280, 720, 32, 60}, {1280, 768, 32, 60}},
        {"largest resolution when none is big enough", display, {1920, 1080, 32, 60}, {1360, 768, 32, 60}},
        {"next depth above", display, {1280, 768, 24, 60}, {1280, 768, 32, 60}},
        {"largest depth when none is deep enough", display, {1280, 768, 64, 60}, {1280, 768, 32, 60}},
        {"lowest depth that suffices", display, {1280, 768, 8, 60}, {1280, 768, 16, 60}},
    };
    // An empty list returns 100x100, 16 bits, 60 Hz, as the check after the loop shows.
    for (const Case& c : cases)
        EXPECT_EQ(c.modes.FindBestMode(c.request), c.expected) << c.name;
    // Nothing listed keeps the starting value.
    EXPECT_EQ(DisplayModes(std::vector<DisplayMode>{}).FindBestMode({1280, 720, 32, 60}),
              (DisplayMode{100, 100, 16, 60}));
}

// The duplicate 1280x720x32 at 75 Hz still counts in GetModes (6 entries) but appears once in
// GetRefreshRates. The 32-bit resolutions come out sorted: 1024x600, then 1024x768, then 1280x720.
TEST(DisplayModes, TheIndexIsSortedAndHoldsEachRateOnce)
{
    const DisplayModes modes({{1280, 720, 32, 75},
                              {640, 480, 16, 60},
                              {1280, 720, 32, 60},
                              {1280, 720, 32, 75},
                              {1024, 768, 32, 60},
                              {1024, 600, 32, 60}});
    EXPECT_EQ(modes.GetModes().size(), 6u);
    EXPECT_EQ(modes.GetColorDepths(), (std::vector<int32_t>{16, 32}));
    const std::vector<Resolution> resolutions = modes.GetResolutions(32);
    ASSERT_EQ(resolutions.size(), 3u);
    EXPECT_EQ(resolutions[0], (Resolution{1024, 600}));
    EXPECT_EQ(resolutions[1], (Resolution{1024, 768}));
    EXPECT_EQ(resolutions[2], (Resolution{1280, 720}));
    EXPECT_EQ(modes.GetRefreshRates(32, {1280, 720}), (std::vector<int32_t>{60, 75}));
    // No mode has 24 bits, and 640x480 exists only at 16 bits, so both queries come back empty.
    EXPECT_TRUE(modes.GetResolutions(24).empty());
    EXPECT_TRUE(modes.GetRefreshRates(32, {640, 480}).empty());
    // IsOffered needs all four fields to match: 1024x600x32 exists only at 60 Hz.
    EXPECT_TRUE(modes.IsOffered({1024, 600, 32, 60}));
    EXPECT_FALSE(modes.IsOffered({1024, 600, 32, 75}));
}
