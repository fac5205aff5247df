// The progress bar: its blocks and how many of them a value fills.
#include "Gui_ProgressBar.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

using GUI::ProgressBar;

TEST(ProgressBar, OneBlockPerSixteenPixelsOfTheInnerWidth)
{
    GuiTest::World world;
    struct Case { float width; size_t blocks; };
    const Case cases[] = {{64, 4}, {200, 13}, {18, 1}, {19, 2}, {2, 0}, {0, 0}, {-30, 0}};
    for (const Case& c : cases) {
        ProgressBar bar;
        int sizeChanged = 0;
        struct Counter {
            int* count;
            void Count(GUI::Control*) { ++*count; }
        } counter{&sizeChanged};
        bar.SizeChanged.AddHandler<GUI::MemberFunction1Param<Counter, GUI::Control*>>(&counter, &Counter::Count);
        bar.SetWidth(c.width);
        EXPECT_EQ(bar.GetBlockCount(), c.blocks) << c.width;
        EXPECT_EQ(sizeChanged, 0) << "a progress bar never fires SizeChanged";
    }
}

TEST(ProgressBar, TheValueFillsWholeSteps)
{
    GuiTest::World world;
    struct Case { float minimum, maximum, value; size_t filled; };
    const Case cases[] = {
        {0, 100, 0, 0}, {0, 100, 24, 0}, {0, 100, 25, 1}, {0, 100, 50, 2}, {0, 100, 99, 3}, {0, 100, 100, 4},
        {50, 150, 50, 0}, {50, 150, 100, 2},
        {100, 100, 100, 0}, // an empty range has no step: no block, no division by zero
        {0, -10, 0, 0},     // a negative range
    };
    for (const Case& c : cases) {
        ProgressBar bar; // 64 wide: 4 blocks
        bar.SetMinimum(c.minimum);
        bar.SetMaximum(c.maximum);
        bar.SetValue(c.value);
        EXPECT_EQ(bar.GetFilledBlockCount(), c.filled) << c.minimum << ".." << c.maximum << " at " << c.value;
        world.Frame(); // drawing reads only the blocks there are
    }
}

TEST(ProgressBar, ValueClampsButTheRangeSettersDoNot)
{
    GuiTest::World world;
    ProgressBar bar;
    bar.SetValue(150);
    EXPECT_FLOAT_EQ(bar.GetValue(), 100);
    bar.SetValue(-5);
    EXPECT_FLOAT_EQ(bar.GetValue(), 0);
    bar.SetValue(100);
    bar.SetMaximum(10); // the value stays above the maximum
    EXPECT_FLOAT_EQ(bar.GetValue(), 100);
    EXPECT_EQ(bar.GetFilledBlockCount(), 4u) << "ten steps' worth, cut to the four blocks there are";
}

} // namespace
