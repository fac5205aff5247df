// The text widgets drawn into a real window (under Xvfb with the software
// renderer): skin, text and caret land on their pixels.
#include "Gui_Button.h"
#include "Gui_Caret.h"
#include "Gui_ComboBox.h"
#include "Gui_Form.h"
#include "Gui_Label.h"
#include "Gui_ListBox.h"
#include "Gui_TextBox.h"
#include "Gui_TextEdit.h"
#include "GuiTestSupport.h"

#include "Engine_BitmapFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rgb = std::vector<int>;
// The fill of the widgets' light skin parts. It is compared as a whole RGB triple against what
// world.Pixel returns.
const Rgb Light{236, 236, 236};
// The text colour that every test sets through SetTextModulationColor(1, 0, 0, 1), so red pixels
// can only come from drawn text.
const Rgb Red{255, 0, 0};

// How many pixels of the colour lie in the rectangle (GUI pixels).
int Count(GuiTest::World& world, const GUI::NRectangle& area, const Rgb& colour)
{
    int count = 0;
    // Scans the half-open box from left up to right and from bottom up to top, since y grows
    // upward here and the bottom is the smaller value. Edges are truncated to whole pixels, so a
    // box with left 10.7 and right 13.7 checks x = 10, 11 and 12.
    for (int y = static_cast<int>(area.GetBottom()); y < static_cast<int>(area.GetTop()); ++y)
        for (int x = static_cast<int>(area.GetLeft()); x < static_cast<int>(area.GetRight()); ++x)
            count += world.Pixel(x, y) == colour ? 1 : 0;
    return count;
}

// Each test gets a world with a window and one 500 x 300 form placed at (100, 100), which holds
// the widgets under test.
class TextPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a window there are no pixels to read, so the test is skipped rather than failed.
        if (!world.IsOpen())
            GTEST_SKIP() << "needs a display (the tests run under Xvfb)";
        form = new GUI::Form();
        form->SetPosition({100, 100});
        form->SetControlSize({500, 300});
        world.Hud().AddForm(form);
    }

    // The pixel tests pass true here, while the behaviour tests build their World without it.
    GuiTest::World world{true};
    GUI::Form* form = nullptr;
};

TEST_F(TextPixels, TextBoxDrawsSkinTextAndCaret)
{
    auto* box = new GUI::TextBox();
    box->SetPosition({20, 20});
    box->SetWidth(200);
    box->SetTextModulationColor(Math::Color(1, 0, 0, 1));
    form->AddControl(box);
    const GUI::NRectangle& area = box->GetRectangle();
    // Clicks inside the box, 100 pixels in and 5 up from its bottom-left corner, so the keys that
    // follow reach it.
    world.ClickAt(area.GetLeft() + 100, area.GetBottom() + 5);
    // W is pressed and released in separate frames and then pressed again, so two keystrokes
    // register. The text comes out lower case because no shift is held.
    world.Key('W', true);
    world.Frame();
    world.Key('W', false);
    world.Frame();
    world.Key('W', true);
    world.FrameAndRender(); // typed twice, the caret lit by the held key
    world.Key('W', false);
    ASSERT_EQ(box->GetText(), "ww");

    // The caret's x marks where the typed text ends. The text rectangle runs from 3 pixels inside
    // the left edge up to it, with 3 pixels trimmed at the top and at the bottom.
    const float caretX = box->GetCaret()->GetPosition().x;
    const GUI::NRectangle text(area.GetLeft() + 3, area.GetBottom() + 3, caretX - area.GetLeft() - 3,
                               area.GetHeight() - 6);
    EXPECT_GT(Count(world, text, Red), 5) << "the text, in the text colour";
    // A point 20 pixels in from the right edge lies past the two glyphs, so it shows the light
    // skin and no text.
    EXPECT_EQ(world.Pixel(static_cast<int>(area.GetRight()) - 20, static_cast<int>(area.GetBottom()) + 6), Light);
    // The caret is checked on a 2 x 4 block that starts 2 pixels above its y, and all 8 of those
    // pixels must be black.
    const GUI::NRectangle caret(caretX, box->GetCaret()->GetPosition().y + 2, 2, 4);
    EXPECT_EQ(Count(world, caret, Rgb{0, 0, 0}), 8) << "the caret's black bar";
    // A 40-pixel-wide strip that starts 5 pixels right of the box must hold no red, so no text is
    // drawn past the box.
    EXPECT_EQ(Count(world, GUI::NRectangle(area.GetRight() + 5, area.GetBottom(), 40, area.GetHeight()), Red), 0);
}

TEST_F(TextPixels, LabelDrawsItsTextAndOnRequestItsBackground)
{
    // The window is read once: one label alone, one disabled on its
    // background.
    auto* plain = new GUI::Label();
    auto* backed = new GUI::Label();
    // Both labels get the same text and colour. Only the second one is changed afterwards.
    for (GUI::Label* label : {plain, backed}) {
        label->SetText("Label text");
        label->SetTextModulationColor(Math::Color(1, 0, 0, 1));
        form->AddControl(label);
    }
    plain->SetPosition({20, 100});
    backed->SetPosition({20, 160});
    // The second label draws its background and is disabled. Its text should then show grey
    // instead of red, over light pixels.
    backed->SetShowOnlyText(false);
    backed->SetEnabled(false);
    // One frame lays the labels out, and a second frame renders them before the pixels are read.
    world.Frame();
    world.FrameAndRender();

    EXPECT_GT(Count(world, plain->GetRectangle(), Red), 5);
    // No light pixels means the first label drew no background behind its text.
    EXPECT_EQ(Count(world, plain->GetRectangle(), Light), 0) << "the text alone";
    EXPECT_GT(Count(world, backed->GetRectangle(), Light), 20) << "the background behind the text";
    EXPECT_EQ(Count(world, backed->GetRectangle(), Red), 0) << "disabled text is grey";
    EXPECT_GT(Count(world, backed->GetRectangle(), Rgb{172, 168, 153}), 5);
}

TEST_F(TextPixels, TextEditDrawsSkinSelectionTextAndScrollBars)
{
    auto* edit = new GUI::TextEdit();
    edit->SetPosition({20, 20});
    edit->SetControlSize({300, 150});
    edit->SetTextModulationColor(Math::Color(1, 0, 0, 1));
    edit->SetText("WWWW\nWWWW\nWWWW");
    edit->SetSelection(4, 4); // the second line
    form->AddControl(edit);
    world.Frame();
    world.FrameAndRender();

    const GUI::NRectangle area = edit->GetRectangle();
    // The rows are counted down from the top edge, one line height each. The first row holds line
    // one and the next row holds line two, and 60 pixels of width cover the start of each line.
    const float lineHeight = edit->GetFont()->GetLineHeight();
    const GUI::NRectangle first(area.GetLeft() + 1, area.GetTop() - lineHeight, 60, lineHeight);
    const GUI::NRectangle second(area.GetLeft() + 1, area.GetTop() - 2 * lineHeight, 60, lineHeight);
    EXPECT_GT(Count(world, first, Red), 5) << "the text, in the text colour";
    EXPECT_GT(Count(world, second, Rgb{0, 0, 255}), 20) << "the selection behind the second line";
    EXPECT_EQ(Count(world, first, Rgb{0, 0, 255}), 0);
    // The point 150 pixels in and 80 up lies past the three short lines, so it shows the editor's
    // light background.
    EXPECT_EQ(world.Pixel(static_cast<int>(area.GetLeft()) + 150, static_cast<int>(area.GetBottom()) + 80), Light);
    // The scroll bars' edges inside the editor's background.
    const Rgb edge{40, 40, 40};
    // The edge colour found 16 pixels in from the right and 15 pixels up from the bottom marks the
    // two scroll bars drawn inside the editor.
    EXPECT_EQ(world.Pixel(static_cast<int>(area.GetRight()) - 16, static_cast<int>(area.GetBottom()) + 80), edge)
        << "the vertical bar's edge";
    EXPECT_EQ(world.Pixel(static_cast<int>(area.GetLeft()) + 100, static_cast<int>(area.GetBottom()) + 15), edge)
        << "the horizontal bar's edge";
    EXPECT_EQ(Count(world, GUI::NRectangle(area.GetRight() + 4, area.GetBottom(), 30, area.GetHeight()), Red), 0);
}

TEST_F(TextPixels, ComboBoxShowsItsTextAndTheOpenedList)
{
    // The window is read once: one combo box closed, one opened.
    auto* closed = new GUI::ComboBox();
    auto* opened = new GUI::ComboBox();
    closed->SetPosition({20, 250});
    opened->SetPosition({260, 250});
    for (GUI::ComboBox* combo : {closed, opened}) {
        combo->SetWidth(200);
        combo->SetTextModulationColor(Math::Color(1, 0, 0, 1));
        combo->GetListBox()->AddItem(new GUI::ListItem("WWW"));
        combo->SetText("WWW");
        form->AddControl(combo);
    }
    // The first frame lays the boxes out, so the drop button's rectangle is current before it is
    // clicked.
    world.Frame();
    const GUI::NRectangle& button = opened->GetDropButton()->GetRectangle();
    world.ClickAt(button.GetLeft() + 8, button.GetBottom() + 4);
    // Thirty frames run after the click before the dropped-down state is asserted.
    for (int i = 0; i < 30; ++i)
        world.Frame();
    // The mouse is moved to (1000, 50), away from both boxes, before the frames that are drawn.
    world.MoveMouse(1000, 50);
    world.Frame();
    world.FrameAndRender();
    ASSERT_TRUE(opened->IsDroppedDown());

    for (GUI::ComboBox* combo : {closed, opened}) {
        const GUI::NRectangle& area = combo->GetRectangle();
        EXPECT_GT(Count(world, GUI::NRectangle(area.GetLeft(), area.GetBottom(), 60, area.GetHeight()), Red), 5)
            << "the chosen text in the text box";
    }
    // Samples a point 100 pixels in and 60 pixels below each box's bottom edge, where an opened
    // list is drawn.
    const auto below = [&](GUI::ComboBox* combo) {
        const GUI::NRectangle& area = combo->GetRectangle();
        return world.Pixel(static_cast<int>(area.GetLeft()) + 100, static_cast<int>(area.GetBottom()) - 60);
    };
    // The parentheses keep the braced Rgb a single macro argument.
    EXPECT_EQ(below(closed), (Rgb{128, 128, 128})) << "the form's client area under a closed list";
    EXPECT_EQ(below(opened), Light) << "the list's background under an opened one";
}

} // namespace
