// GUI rectangles: the inclusive edges, validity, intersection and clipping
// with texture coordinates, and their saved forms.
#include "Core_MemoryFile.h"
#include "Gui_TRectangle.h"

#include <gtest/gtest.h>

namespace {

using GUI::NRectangle;
using GUI::TRectangle;

TEST(Rectangles, InsideCountsEveryEdge)
{
    // The arguments read as left, bottom, width and height, so the rectangle spans x 10..40 and y
    // 20..60. Points exactly on any edge count as inside, and points 0.001 beyond an edge do not.
    const NRectangle r(10.0f, 20.0f, 30.0f, 40.0f);
    struct Case { float x, y; bool inside; };
    const Case cases[] = {
        {10.0f, 20.0f, true},  {40.0f, 60.0f, true},    {40.001f, 30.0f, false},
        {20.0f, 60.001f, false}, {9.999f, 30.0f, false}, {25.0f, 19.999f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.IsInside(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(Rectangles, IntersectionWritesEvenWhenNotValid)
{
    struct Case { NRectangle a, b, expected; bool valid; };
    // Intersect always writes left = the larger left and bottom = the larger bottom, with width
    // and height running up to the smaller right and top. In the last case the left is 20 and the
    // right is min(10, 25) = 10, so the width is -10; likewise the height is 10 - 30 = -20. A
    // width under 1, as with 0.5 or a shared edge of width 0, makes the result not valid.
    const Case cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, true},
        {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 1}, true},
        {{0, 0, 0.5f, 10}, {0, 0, 10, 10}, {0, 0, 0.5f, 10}, false},
        {{0, 0, 10, 10}, {10, 0, 10, 10}, {10, 0, 0, 10}, false}, // a shared edge
        {{0, 0, 10, 10}, {20, 30, 5, 5}, {20, 30, -10, -20}, false},
    };
    for (const Case& c : cases) {
        // Out is pre-filled with 99s, which shows it is overwritten even when the result is not
        // valid.
        NRectangle out(99, 99, 99, 99);
        EXPECT_EQ(NRectangle::Intersect(out, c.a, c.b), c.valid);
        EXPECT_EQ(out, c.expected) << out.GetLeft() << " " << out.GetBottom() << " " << out.GetWidth() << " "
                                   << out.GetHeight();
    }
}

TEST(Rectangles, ClippingCutsTextureCoordinatesInProportion)
{
    TRectangle out;
    // Wholly inside: unchanged.
    ASSERT_TRUE(TRectangle::Clip(out, TRectangle(10, 10, 20, 20), NRectangle(0, 0, 100, 100)));
    EXPECT_EQ(out.GetTexCoord(0), Math::Vector2D(0, 0));
    EXPECT_EQ(out.GetTexCoord(2), Math::Vector2D(1, 1));
    // The left half cut away.
    ASSERT_TRUE(TRectangle::Clip(out, TRectangle(0, 0, 100, 10), NRectangle(50, 0, 100, 10)));
    EXPECT_EQ(out.GetLeft(), 50.0f);
    EXPECT_EQ(out.GetTexCoord(0).x, 0.5f);
    EXPECT_EQ(out.GetTexCoord(3).x, 0.5f);
    EXPECT_EQ(out.GetTexCoord(1).x, 1.0f);
    // A mirrored rectangle keeps its mirroring: the top quarter cut away.
    TRectangle mirrored(0, 0, 10, 100);
    mirrored.SetTexCoord(0, {1, 1});
    mirrored.SetTexCoord(1, {0, 1});
    mirrored.SetTexCoord(2, {0, 0});
    mirrored.SetTexCoord(3, {1, 0});
    // Clipping the height from 100 to 75 moves corner 3's v a quarter of the way from 0 towards
    // corner 0's 1, giving 0.25. Corner 0 is unchanged, so the mirrored order survives.
    ASSERT_TRUE(TRectangle::Clip(out, mirrored, NRectangle(0, 0, 10, 75)));
    EXPECT_EQ(out.GetTexCoord(0), Math::Vector2D(1, 1));
    EXPECT_EQ(out.GetTexCoord(3), Math::Vector2D(1, 0.25f));
    // Nothing valid left: false, out untouched (no division by a zero width).
    const TRectangle before = out;
    // A zero-width source or a disjoint clip area returns false and leaves out as it was.
    EXPECT_FALSE(TRectangle::Clip(out, TRectangle(0, 0, 0, 10), NRectangle(0, 0, 100, 100)));
    EXPECT_FALSE(TRectangle::Clip(out, TRectangle(0, 0, 10, 10), NRectangle(20, 20, 5, 5)));
    EXPECT_EQ(out, before);
    EXPECT_EQ(out.GetTexCoord(3), before.GetTexCoord(3));
}

TEST(Rectangles, SavedFormsReadBackFieldByField)
{
    TRectangle written(1.5f, -2.0f, 300.0f, 4.25f);
    written.SetTexCoord(2, {0.75f, 0.5f});
    Core::MemoryFile file;
    GUI::WriteRectangle(file, NRectangle(7, 8, 9, 10));
    GUI::WriteTexturedRectangle(file, written);
    // 16 bytes for the plain rectangle and 48 for the textured one match four and twelve 4-byte
    // floats.
    EXPECT_EQ(file.GetLength(), 16 + 48);
    NRectangle plain;
    TRectangle textured;
    // Reads in the same order as the writes. HasReadFailed stays false because exactly the written
    // bytes are read.
    GUI::ReadRectangle(file, plain);
    GUI::ReadTexturedRectangle(file, textured);
    EXPECT_EQ(plain, NRectangle(7, 8, 9, 10));
    EXPECT_EQ(textured, written);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(textured.GetTexCoord(i), written.GetTexCoord(i)) << i;
    EXPECT_FALSE(file.HasReadFailed());
}

} // namespace
