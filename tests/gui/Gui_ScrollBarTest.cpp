// The scroll bar: its range rules, the thumb's size and place, and the bar
// driven by injected mouse input (arrow and track clicks with their
// auto-repeat, thumb drags), checked as logs of its value changes.
#include "Gui_Form.h"
#include "Gui_GuiImage.h"
#include "Gui_ScrollBar.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using GUI::ScrollBar;
using Changes = std::vector<std::pair<int, float>>;

// Records every ValueChanged of a bar as (frame number, value).
struct ValueLog {
    void Watch(ScrollBar& bar)
    {
        // Every ValueChanged of the bar goes to Changed.
        bar.ValueChanged.AddHandler<GUI::MemberFunction1Param<ValueLog, GUI::Control*>>(this, &ValueLog::Changed);
    }
    // The cast to ScrollBar holds only because Watch subscribes to scroll bars alone.
    void Changed(GUI::Control* control) { changes.emplace_back(frame, static_cast<ScrollBar*>(control)->GetValue()); }
    // Only ScrollBarInput::Frame advances this counter, so frames run by calling world.Frame
    // directly are not counted.
    int frame = 0;
    Changes changes;
};

class ScrollBarInput : public ::testing::Test {
protected:
    // A bar 200 long and 16 thick at (118, 118) of the screen.
    ScrollBar& Place(int32_t orientation)
    {
        // The client area starts at (108, 108), so the bar lies at (118, 118). Orientation 1 makes
        // it 16 by 200 (y 118..318); any other value makes it 200 by 16 (x 118..318).
        form = new GUI::Form();
        form->SetPosition({100, 100}); // client area from (108, 108)
        bar = new ScrollBar(orientation);
        bar->SetPosition({10, 10});
        bar->SetControlSize(orientation == 1 ? Math::Vector2D(16, 200) : Math::Vector2D(200, 16));
        // The value is set before Watch subscribes, so setting up logs no change.
        bar->SetValue(0);
        form->AddControl(bar);
        world.Hud().AddForm(form);
        log.Watch(*bar);
        return *bar;
    }

    void MoveTo(float x, float y)
    {
        // Each move is followed by two counted frames before the test acts.
        world.MoveMouse(x, y);
        Frame();
        Frame();
    }

    void Frame(float dt = 0.016f)
    {
        world.Frame(dt);
        ++log.frame;
    }

    GuiTest::World world;
    GUI::Form* form = nullptr;
    ScrollBar* bar = nullptr;
    ValueLog log;
};

TEST(ScrollBarRange, SettersHoldTheirLimits)
{
    GuiTest::World world;
    struct Case { const char* what; void (ScrollBar::*setter)(float); float argument; float (ScrollBar::*getter)() const; float expected; };
    // Each case uses a fresh default bar with range 0..100, large change 10 and small change 1. A
    // small change above the large one is cut to 10, and a large change below the small one is
    // raised to 1.
    const Case cases[] = {
        {"negative minimum", &ScrollBar::SetMinimum, -5, &ScrollBar::GetMinimum, 0},
        {"zero maximum", &ScrollBar::SetMaximum, 0, &ScrollBar::GetMaximum, 1},
        {"negative maximum", &ScrollBar::SetMaximum, -3, &ScrollBar::GetMaximum, 1},
        {"small above large", &ScrollBar::SetSmallChange, 50, &ScrollBar::GetSmallChange, 10},
        {"large below small", &ScrollBar::SetLargeChange, 0.5f, &ScrollBar::GetLargeChange, 1},
        {"value above the maximum", &ScrollBar::SetValue, 150, &ScrollBar::GetValue, 100},
        {"value below the minimum", &ScrollBar::SetValue, -1, &ScrollBar::GetValue, 0},
    };
    for (const Case& c : cases) {
        ScrollBar bar;
        (bar.*c.setter)(c.argument);
        EXPECT_FLOAT_EQ((bar.*c.getter)(), c.expected) << c.what;
    }
    ScrollBar bar;
    // With range 5 the default large change of 10 is cut to 5.
    bar.SetMaximum(5);
    EXPECT_FLOAT_EQ(bar.GetLargeChange(), 5) << "a smaller range cuts the large change";
}

TEST(ScrollBarRange, ThumbLengthFollowsTheLargeChangeWithAFloorOfEight)
{
    GuiTest::World world;
    ScrollBar bar;
    bar.SetControlSize({200, 16});
    // Two 16-pixel arrows leave a track of 168. Range 100 over large change 10 gives 10 pages, so
    // the thumb is 16.8. With maximum 1000 it would be 1.68, so the floor of 8 applies.
    EXPECT_FLOAT_EQ(bar.GetThumbWidth(), 16.8f) << "track 168 over 10 pages";
    EXPECT_FLOAT_EQ(bar.GetThumbHeight(), 16);
    bar.SetMaximum(1000);
    EXPECT_FLOAT_EQ(bar.GetThumbWidth(), 8);
    bar.SetMaximum(100);
    // 150 is clamped to 100, which puts the thumb at 200 - 16 - 16.8 = 167.2.
    bar.SetValue(150);
    EXPECT_FLOAT_EQ(bar.GetThumbPosition().x, 200 - 16 - 16.8f) << "against the second arrow";

    ScrollBar vertical(1);
    vertical.SetControlSize({16, 200});
    vertical.SetValue(0);
    EXPECT_FLOAT_EQ(vertical.GetThumbHeight(), 16.8f);
    // y grows upward here, so value 0 puts the thumb at the top end of the vertical track and the
    // maximum puts it at y = 16.
    EXPECT_FLOAT_EQ(vertical.GetThumbPosition().y, 200 - 16 - 16.8f) << "value 0 at the top";
    vertical.SetValue(100);
    EXPECT_FLOAT_EQ(vertical.GetThumbPosition().y, 16) << "the maximum at the bottom";
}

TEST(ScrollBarRange, AnEmptyRangeNeverDividesByZero)
{
    GuiTest::World world;
    ScrollBar bar;
    bar.SetControlSize({200, 16});
    bar.SetMaximum(1);
    // With range 0 the large change is 0 and the thumb fills all 168 pixels. Any value is clamped
    // to 1, and the thumb starts right after the first arrow at 16.
    bar.SetMinimum(1); // range 0: both changes become 0
    EXPECT_FLOAT_EQ(bar.GetLargeChange(), 0);
    EXPECT_FLOAT_EQ(bar.GetThumbWidth(), 168) << "the thumb fills the track";
    bar.SetValue(7);
    EXPECT_FLOAT_EQ(bar.GetValue(), 1);
    EXPECT_FLOAT_EQ(bar.GetThumbPosition().x, 16);
    bar.SetMinimum(50); // above the maximum: a negative range
    EXPECT_TRUE(std::isfinite(bar.GetThumbWidth()) && std::isfinite(bar.GetThumbPosition().x));
}

TEST_F(ScrollBarInput, HoldingTheTrackRepeatsUntilTheThumbReachesTheMouse)
{
    Place(0);
    // The bar spans x 118..318. At value 0 the thumb covers 134..150.8, so x = 250 lies on the
    // track after it.
    MoveTo(250, 126); // on the track after the thumb
    log.changes.clear();
    // The frame counter is reset after MoveTo's frames, so logged frames count from the press.
    log.frame = 0;
    world.Button(0, true);
    const float dt = 1.0f / 64.0f; // exact in binary: no drift in the timer
    for (int i = 0; i < 70; ++i)
        Frame(dt);
    world.Button(0, false);
    Frame(dt);
    // The press in frame 0, then 35 frames (0.55 s) later, then every 4
    // frames (0.0625 s, the first frame past 0.05 s); the thumb covers
    // x = 250 at 70.
    EXPECT_EQ(log.changes, (Changes{{0, 10}, {35, 20}, {39, 30}, {43, 40}, {47, 50}, {51, 60}, {55, 70}}));
    EXPECT_FLOAT_EQ(bar->GetValue(), 70);
}

TEST_F(ScrollBarInput, ArrowsStepByTheSmallChangeAndTheFirstTrackPieceGoesBack)
{
    Place(0);
    bar->SetValue(50);
    struct Case { float x; float value; };
    // Each case starts from the value left by the one before it. At 310, on the second arrow
    // (302..318), 50 becomes 51. At 125, on the first arrow, 51 becomes 50. At 140 the thumb
    // starts at 134 + 75.6 = 209.6, so the track before it takes off the large change: 50 becomes
    // 40.
    const Case cases[] = {{310, 51}, {125, 50}, {140, 40}};
    for (const Case& c : cases) {
        MoveTo(c.x, 126);
        log.changes.clear();
        world.Button(0, true);
        Frame();
        world.Button(0, false);
        Frame();
        ASSERT_EQ(log.changes.size(), 1u) << c.x;
        EXPECT_FLOAT_EQ(log.changes[0].second, c.value) << c.x;
    }
}

TEST_F(ScrollBarInput, DraggingAVerticalThumbDownIncreasesTheValue)
{
    Place(1);
    // Value 0: the thumb lies from y = 285.2 to 302 under the first arrow.
    MoveTo(126, 295);
    log.changes.clear();
    world.Button(0, true);
    Frame();
    EXPECT_TRUE(bar->IsDragging());
    struct Step { float y; float value; };
    // The thumb travels 200 - 32 - 16.8 = 151.2 pixels over the range.
    const Step steps[] = {{295 - 15.12f, 10}, {295 - 75.6f, 50}, {295 - 400, 100}, {295 + 30, 0}};
    for (const Step& step : steps) {
        world.MoveMouse(126, step.y);
        Frame();
        EXPECT_NEAR(bar->GetValue(), step.value, 0.7f) << step.y;
    }
    EXPECT_EQ(log.changes.size(), 4u) << "one change per frame the mouse moved in";
    Frame();
    EXPECT_EQ(log.changes.size(), 4u) << "a still mouse changes nothing";
    world.Button(0, false);
    Frame();
    EXPECT_FALSE(bar->IsDragging());
}

TEST_F(ScrollBarInput, ADisabledBarIgnoresTheMouseAndShowsItsDisabledFrames)
{
    Place(0);
    // Disabled, the bar must ignore a full press and release on its second arrow.
    bar->SetEnabled(false);
    MoveTo(310, 126);
    world.Button(0, true);
    Frame();
    world.Button(0, false);
    Frame();
    EXPECT_TRUE(log.changes.empty());
    EXPECT_FLOAT_EQ(bar->GetValue(), 0);
    // Each piece's image is read as a GuiImage to get the frame it shows.
    auto frameOf = [&](ScrollBar::Piece piece) { return bar->GetPieceImage(piece).GetAs<GUI::GuiImage>()->GetFrame(); };
    EXPECT_EQ(frameOf(ScrollBar::FirstArrow), 3u);
    EXPECT_EQ(frameOf(ScrollBar::SecondArrow), 7u);
    EXPECT_EQ(frameOf(ScrollBar::TrackBefore), 15u);
    EXPECT_FLOAT_EQ(bar->GetPieceImage(ScrollBar::TrackBefore).GetAs<GUI::GuiImage>()->GetWidth(), 168)
        << "one track piece over the whole track";
}

} // namespace
