// Each widget drawn into a real window (under Xvfb with the software
// renderer) on a form's grey client area: its skin frames, icons and
// highlights land on their pixels. Colours are the fills of the default
// skins made by tools/guiskins/make_gui_resources.py.
#include "Engine_BitmapFont.h"
#include "Gui_CheckBox.h"
#include "Gui_Form.h"
#include "Gui_GroupBox.h"
#include "Gui_ListBox.h"
#include "Gui_Paths.h"
#include "Gui_PictureBox.h"
#include "Gui_ProgressBar.h"
#include "Gui_RadioButton.h"
#include "Gui_ScrollBar.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rgb = std::vector<int>;

const Rgb Edge{40, 40, 40};
const Rgb Grey{128, 128, 128};
const Rgb LightGrey{236, 236, 236};
const Rgb Pale{250, 250, 250};
const Rgb Mid{200, 200, 200};
const Rgb Green{60, 160, 60};

class WidgetPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!world.IsOpen())
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        form = new GUI::Form();
        form->SetPosition({50, 50}); // client area from (58, 58)
        form->SetControlSize({700, 500});
        world.Hud().AddForm(form);
        world.MoveMouse(1200, 700); // away from every widget
    }

    // Adds the control at a place of the client area (screen x + 58, y + 58).
    template <class T>
    T* Add(T* control, float x, float y)
    {
        control->SetPosition({x, y});
        form->AddControl(control);
        return control;
    }

    void Draw()
    {
        world.Frame();
        world.FrameAndRender();
    }

    GuiTest::World world{true};
    GUI::Form* form = nullptr;
};

TEST_F(WidgetPixels, ScrollBar)
{
    auto* bar = Add(new GUI::ScrollBar(0), 42, 42); // (100, 100) to (300, 116)
    bar->SetControlSize({200, 16});
    bar->SetValue(50); // the thumb from x = 100 + 16 + 75.6
    Draw();
    EXPECT_EQ(world.Pixel(200, 108), Mid) << "the thumb";
    EXPECT_EQ(world.Pixel(150, 108), Pale) << "the track before it";
    EXPECT_EQ(world.Pixel(260, 108), Pale) << "the track after it";
    EXPECT_EQ(world.Pixel(103, 103), LightGrey) << "the first arrow's face";
    EXPECT_EQ(world.Pixel(100, 100), Edge);
    EXPECT_EQ(world.Pixel(106, 108), (Rgb{30, 30, 30})) << "the left arrow icon";
}

TEST_F(WidgetPixels, ProgressBar)
{
    auto* bar = Add(new GUI::ProgressBar(), 42, 42); // (100, 100) to (300, 124)
    bar->SetControlSize({200, 24});
    bar->SetValue(50); // 13 blocks of 7.7 each: 6 filled, to x = 197
    Draw();
    EXPECT_EQ(world.Pixel(109, 112), Green) << "the first block";
    EXPECT_EQ(world.Pixel(189, 112), Green) << "the sixth block";
    EXPECT_EQ(world.Pixel(250, 112), LightGrey) << "the empty frame";
    EXPECT_EQ(world.Pixel(100, 100), Edge);
}

TEST_F(WidgetPixels, ListBox)
{
    auto* list = Add(new GUI::ListBox(), 42, 42); // from (100, 100)
    const float row = list->GetItemHeight();
    list->SetControlSize({150, 3 * row});
    for (const char* name : {"one", "two", "three", "four", "five"})
        list->AddItem(new GUI::ListItem(name));
    Draw(); // the selected row 0 fills the top row
    const int top = static_cast<int>(100 + 3 * row);
    EXPECT_EQ(world.Pixel(220, top - static_cast<int>(row / 2)), (Rgb{49, 106, 197})) << "the highlight";
    EXPECT_EQ(world.Pixel(220, 100 + static_cast<int>(row / 2)), LightGrey) << "the background";
    // Two rows past the view: the thumb, 10 long, lies under the first
    // arrow at value 0, the track below it.
    const int thumbMiddle = static_cast<int>(top - 1 - 16 - 5);
    EXPECT_EQ(world.Pixel(241, thumbMiddle), Mid) << "the scroll bar's thumb";
    EXPECT_EQ(world.Pixel(241, thumbMiddle - 10), Pale) << "the scroll bar's track";
}

TEST_F(WidgetPixels, CheckBoxAndRadioButton)
{
    auto* box = Add(new GUI::CheckBox(), 42, 42);        // (100, 100) 13 x 13
    auto* other = Add(new GUI::CheckBox(), 82, 42);      // (140, 100), unchecked
    auto* radio = Add(new GUI::RadioButton(), 122, 42);  // (180, 100), checked by the first update
    Add(new GUI::RadioButton(), 162, 42);                // (220, 100)
    box->SetChecked(true);
    Draw();
    EXPECT_EQ(world.Pixel(106, 106), Green);
    EXPECT_NE(world.Pixel(146, 106), Green);
    EXPECT_EQ(world.Pixel(186, 106), Green);
    EXPECT_TRUE(radio->GetChecked());
    EXPECT_NE(world.Pixel(226, 106), Green);
    EXPECT_EQ(world.Pixel(100, 100), Edge);
    EXPECT_FALSE(other->GetChecked());
}

TEST_F(WidgetPixels, PictureBox)
{
    auto* picture = Add(new GUI::PictureBox(), 42, 42); // (100, 100) to (180, 160)
    picture->SetControlSize({80, 60});
    picture->SetPicture(GUI::GetImagePathFromName("White.png"));
    picture->SetModulationColor({1, 0, 0, 1}); // tints the picture, not the frame
    Draw();
    EXPECT_EQ(world.Pixel(140, 130), (Rgb{255, 0, 0})) << "the picture over the centre part";
    EXPECT_EQ(world.Pixel(100, 100), Edge) << "the frame";
    EXPECT_EQ(world.Pixel(190, 130), Grey) << "outside";
}

TEST_F(WidgetPixels, GroupBox)
{
    auto* group = Add(new GUI::GroupBox(), 42, 42); // (100, 100) to (300, 200)
    group->SetControlSize({200, 100});
    group->SetText("Group");
    auto* inside = new GUI::CheckBox();
    inside->SetPosition({20, 20}); // (120, 120)
    group->AddControl(inside);
    inside->SetChecked(true);
    Draw();
    EXPECT_EQ(world.Pixel(101, 150), Edge) << "the left edge";
    EXPECT_EQ(world.Pixel(200, 101), Edge) << "the bottom edge";
    EXPECT_EQ(world.Pixel(200, 150), Grey) << "the open middle";
    EXPECT_EQ(world.Pixel(126, 126), Green) << "a child placed from the group's corner";
    const int frameTop = static_cast<int>(200 - group->GetFont()->GetLineHeight()) - 2;
    EXPECT_EQ(world.Pixel(280, frameTop), Edge) << "the top edge right of the title";
    EXPECT_EQ(world.Pixel(100, 195), Grey) << "above the frame: one line of text";
}

} // namespace
