// The GUI drawn into a real window (under Xvfb with the software
// renderer): forms, buttons and the cursor land on their pixels.
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rgb = std::vector<int>;

TEST(GuiPixels, FormButtonAndCursorLandOnTheirPixels)
{
    GuiTest::World world(true);
    if (!world.IsOpen())
        GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
    auto* back = new GUI::Form();
    back->SetPosition({500, 100});
    world.Hud().AddForm(back);
    auto* form = new GUI::Form();
    form->SetPosition({100, 100});
    auto* button = new GUI::Button();
    button->SetPosition({20, 20});
    button->SetControlSize({100, 40}); // (128, 128) to (228, 168)
    form->AddControl(button);
    world.Hud().AddForm(form);
    world.MoveMouse(900, 600);
    world.Frame();
    world.FrameAndRender();

    // The skin frames' fill colours, tinted white: Normal and Focused.
    const Rgb buttonColour = button->GetState() == GUI::ButtonState::Focused ? Rgb{70, 120, 200} : Rgb{90, 140, 220};
    EXPECT_EQ(world.Pixel(178, 148), buttonColour);
    EXPECT_EQ(world.Pixel(300, 340), (Rgb{2, 106, 254})) << "the active form's caption";
    EXPECT_EQ(world.Pixel(600, 340), (Rgb{129, 169, 232})) << "the other form's caption, inactive";
    EXPECT_EQ(world.Pixel(300, 200), (Rgb{128, 128, 128})) << "the client area's picture";
    EXPECT_EQ(world.Pixel(100, 100), (Rgb{0, 17, 40})) << "the frame's dark edge (40, 40, 40), tinted";
    // The arrow cursor: its top-left corner on the mouse, drawn over all.
    EXPECT_EQ(world.Pixel(903, 589), (Rgb{255, 255, 255}));
    EXPECT_EQ(world.Pixel(920, 589), (Rgb{0, 0, 0}));
}

} // namespace
