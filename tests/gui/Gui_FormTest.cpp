// Forms: their frame and client area, the close button's size, dragging by
// the caption, modality and the attention blink.
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// AddForm creates a default form at the given position, adds it to the HUD and runs a frame so its
// layout is current before the checks.
class Forms : public ::testing::Test {
protected:
    GUI::Form* AddForm(const Math::Vector2D& at)
    {
        auto* form = new GUI::Form();
        form->SetPosition(at);
        world.Hud().AddForm(form);
        world.Frame();
        return form;
    }

    GuiTest::World world;
};

TEST_F(Forms, ANewFormHasItsFrameAndClientArea)
{
    GUI::Form* form = AddForm({100, 50});
    // A default form is 256 square. Its client area is 8 pixels in from each side (256 - 16 = 240
    // wide) and 216 high, leaving 40 pixels of height for the frame and caption.
    EXPECT_EQ(form->GetControlSize(), Math::Vector2D(256, 256));
    EXPECT_EQ(form->GetClientRectangle(), GUI::NRectangle(108, 58, 240, 216));
    auto* child = new GUI::Control({0, 0}, {10, 10});
    form->AddControl(child);
    EXPECT_EQ(child->GetAbsolutePosition(), Math::Vector2D(108, 58)) << "at the inside corner of the frame";
    const GUI::NRectangle& close = form->GetCloseButton()->GetRectangle();
    // The close button sits 2 pixels in from the form's right and top edges; its top at 50 + 256 -
    // 2 shows y grows upward.
    EXPECT_EQ(close.GetRight(), 100.0f + 256.0f - 2.0f);
    EXPECT_EQ(close.GetTop(), 50.0f + 256.0f - 2.0f);
}

TEST_F(Forms, TheCloseButtonFollowsTheCaptionHeightWithinLimits)
{
    GUI::Form* form = AddForm({0, 0});
    struct Case { float caption, side; };
    // Each case sets a caption height and expects a square close button of the given side. 10
    // gives 8 and 3 gives 2, while both 40 and 32 give 20.
    const Case cases[] = {{10, 8}, {3, 2}, {40, 20}, {32, 20}};
    for (const Case& c : cases) {
        form->SetCaptionHeight(c.caption);
        EXPECT_EQ(form->GetCloseButton()->GetControlSize(), Math::Vector2D(c.side, c.side)) << c.caption;
    }
}

TEST_F(Forms, DraggingTheCaptionMovesTheForm)
{
    struct Case { Math::Vector2D press; bool showOnlyControls; Math::Vector2D moved; };
    // A press at y 290 lies on the caption of a form spanning y 50 to 306, and a (30, -10) drag
    // moves the form from (100, 50) to (130, 40). A press in the client area, or any press with
    // SetShowOnlyControls on, leaves the form in place.
    const Case cases[] = {
        {{150, 290}, false, {130, 40}}, // on the caption: moves by (30, -10)
        {{150, 150}, false, {100, 50}}, // on the client area
        {{150, 290}, true, {100, 50}},
    };
    for (const Case& c : cases) {
        world.Hud().Clear();
        GUI::Form* form = AddForm({100, 50});
        form->SetShowOnlyControls(c.showOnlyControls);
        world.MoveMouse(c.press.x, c.press.y);
        // Two frames before the press let the HUD find the hovered form.
        world.Frame();
        world.Frame();
        world.Button(0, true);
        world.Frame();
        world.MoveMouse(c.press.x + 30, c.press.y - 10);
        world.Frame();
        world.Button(0, false);
        world.Frame();
        EXPECT_EQ(form->GetPosition(), c.moved) << c.press.y << " " << c.showOnlyControls;
    }
}

TEST_F(Forms, OneModalFormAtATime)
{
    GUI::Form* a = AddForm({0, 0});
    GUI::Form* b = AddForm({300, 0});
    // Making b modal takes modality from a. Clearing a's flag afterwards leaves b modal; clearing
    // b's leaves no modal form and no active form.
    a->SetModal(true);
    b->SetModal(true);
    EXPECT_FALSE(a->GetModal());
    EXPECT_EQ(world.Hud().GetModalForm(), b);
    a->SetModal(false);
    EXPECT_EQ(world.Hud().GetModalForm(), b) << "a was not the modal form";
    b->SetModal(false);
    EXPECT_EQ(world.Hud().GetModalForm(), nullptr);
    EXPECT_EQ(world.Hud().GetActiveForm(), nullptr);
}

TEST_F(Forms, TheBlinkAlternatesEveryTenthOfASecondForEightTenths)
{
    AddForm({0, 0});
    GUI::Form* dialog = AddForm({300, 300});
    dialog->SetModal(true);
    world.Frame();
    ASSERT_EQ(world.Hud().GetActiveForm(), dialog);
    // Twenty 0.06 s frames compare the frame colour's blue with the active modulation colour,
    // giving one letter per frame. After about 0.8 s the blink ends and the frame stays in the
    // active colour.
    dialog->StartBlink();
    const Math::Color active = dialog->GetModulationColor();
    std::string phases;
    for (int i = 0; i < 20; ++i) {
        world.Frame(0.06f);
        phases += dialog->GetFrameColor().b == active.b ? 'A' : 'I';
    }
    EXPECT_EQ(phases, "IAAIIAAIIAAIIAAAAAAA");
    EXPECT_FALSE(dialog->IsBlinking());
}

} // namespace
