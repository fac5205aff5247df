// The combo box driven by injected input: the list rolling open and
// closing, choosing by click and Enter, Escape and presses elsewhere,
// checked as logs of its state and its SelectedIndexChanged events.
#include "Gui_Button.h"
#include "Gui_ComboBox.h"
#include "Gui_Form.h"
#include "Gui_ListBox.h"
#include "Gui_ScrollBar.h"
#include "Gui_TextBox.h"
#include "GuiTestSupport.h"

#include "Core_MemoryFile.h"
#include "Engine_BitmapFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

constexpr int VkEscape = 27;

// Fixture that builds one form at (100, 100) holding a 200-wide combo box with twelve items,
// "item0" to "item11", and logs every SelectedIndexChanged through Selected into events. SetUp
// ends with a frame, so layout and hover are settled before each test starts.
class ComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new GUI::Form();
        form->SetName("form");
        form->SetPosition({100, 100});
        form->SetControlSize({500, 500});
        combo = new GUI::ComboBox();
        combo->SetName("combo");
        combo->SetPosition({20, 300});
        combo->SetWidth(200);
        form->AddControl(combo);
        world.Hud().AddForm(form);
        // This is read after the combo joins the form, because the closed combo's height must
        // equal this line height and the fully open list must be eight of them.
        lineHeight = combo->GetFont()->GetLineHeight();
        for (int i = 0; i < 12; ++i)
            combo->GetListBox()->AddItem(new GUI::ListItem(("item" + std::to_string(i)).c_str()));
        // The handler is a member function bound to this fixture, so it writes into events for as
        // long as the fixture lives; it is given the list box and the new index.
        combo->SelectedIndexChanged.AddHandler<GUI::MemberFunction2Param<ComboBoxTest, GUI::ListBox*, unsigned int>>(
            this, &ComboBoxTest::Selected);
        world.Frame();
    }

    void Selected(GUI::ListBox* list, unsigned int index)
    {
        // Logs "combo:<index>" only when the list box's user data points back at this combo, so an
        // entry starting with "?" means the event came from a list not tied to it.
        events.push_back(std::string(list->GetUserData() == combo ? "combo" : "?") + ":" + std::to_string(index));
    }

    GUI::NRectangle Absolute(const GUI::Control& control) const { return control.GetRectangle(); }

    // Clicks the middle of the control: left plus half the width, and bottom plus half the height;
    // e.g. a rectangle with bottom 300 and height 20 is clicked at y 310.
    void ClickOn(const GUI::Control& control)
    {
        const GUI::NRectangle area = control.GetRectangle();
        world.ClickAt(area.GetLeft() + area.GetWidth() / 2, area.GetBottom() + area.GetHeight() / 2);
    }

    // How far the list hangs below the drop button, or "closed".
    std::string ListState() const
    {
        if (!combo->GetListBox()->GetOwnVisible())
            return "closed";
        // The list hangs below the drop button, so the button's y minus the list's y grows as the
        // list rolls down. Adding 0.5 before truncating rounds to the nearest pixel, e.g. 12.6
        // becomes "13".
        const float below = combo->GetDropButton()->GetPosition().y - combo->GetListBox()->GetPosition().y;
        return std::to_string(static_cast<int>(below + 0.5f));
    }

    std::string Text() const { return std::string(combo->GetTextBox()->GetText().c_str()); }

    // The press and the release each get their own frame, so the control sees the key go down and
    // come up in separate updates.
    void PressKey(int vk)
    {
        world.Key(vk, true);
        world.Frame();
        world.Key(vk, false);
        world.Frame();
    }

    GuiTest::World world;
    GUI::Form* form = nullptr;
    GUI::ComboBox* combo = nullptr;
    float lineHeight = 0.0f;
    Log events;
};

TEST_F(ComboBoxTest, TheButtonRollsTheListDownAndClosesIt)
{
    EXPECT_EQ(combo->GetHeight(), lineHeight);
    EXPECT_EQ(ListState(), "closed");
    ClickOn(*combo->GetDropButton());
    ASSERT_TRUE(combo->IsDroppedDown());
    // 60 frames a second at 780 pixels a second: 13 pixels a frame.
    world.Button(0, false);
    // Releasing the button and moving the mouse far off keeps hover and press handling from
    // interfering while the roll-down is stepped.
    world.MoveMouse(900, 50);
    Log log{ListState()};
    // Steps fixed 1/60 s frames until the animation stops, bounded at 30 frames; the log starts
    // with the state before the first step.
    for (int frame = 0; frame < 30 && combo->IsAnimating(); ++frame) {
        world.Frame(1.0f / 60.0f);
        log.push_back(ListState());
    }
    // The fully open list is eight lines; e.g. with a line height of 16 that is 128 pixels, about
    // ten 13-pixel steps.
    const int full = static_cast<int>(8 * lineHeight);
    ASSERT_GE(log.size(), 3u);
    // Only the differences between the second entry and the one before the last are compared; the
    // first step and the final clamped step need not be a whole 13 pixels.
    for (size_t i = 2; i + 1 < log.size(); ++i)
        EXPECT_EQ(std::stoi(log[i]) - std::stoi(log[i - 1]), 13) << i;
    EXPECT_EQ(log.back(), std::to_string(full)) << "stops eight lines down";
    EXPECT_FALSE(combo->IsAnimating());

    // Six 0.1 s frames put 0.6 s between the two clicks on the button, so the second click is not
    // taken as a double click.
    for (int i = 0; i < 6; ++i) // no double click
        world.Frame(0.1f);
    ClickOn(*combo->GetDropButton());
    world.Frame();
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(ListState(), "closed") << "closes at once";
}

TEST_F(ComboBoxTest, ChoosingAnItemByClickFillsTheTextBoxAndCloses)
{
    ClickOn(*combo->GetDropButton());
    // Sixty default frames let the roll-down finish before the click inside the list.
    for (int i = 0; i < 60; ++i)
        world.Frame();
    const GUI::NRectangle list = combo->GetListBox()->GetRectangle();
    const float rowHeight = combo->GetListBox()->GetItemHeight();
    // Events from opening are dropped, so only the selection made by the click is checked.
    events.clear();
    // Forty pixels in from the left and two and a half rows under the list's top edge lands in the
    // middle of a row, away from row borders. The exact item is not asserted, only that one was
    // chosen.
    world.ClickAt(list.GetLeft() + 40, list.GetTop() - 2.5f * rowHeight);
    world.Frame();
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(ListState(), "closed");
    const std::string chosen = Text();
    // rfind starting at position 0 checks for a prefix: it returns 0 only when the text begins
    // with "item".
    EXPECT_EQ(chosen.rfind("item", 0), 0u) << chosen;
    EXPECT_EQ(std::string(combo->GetListBox()->GetSelectedString().c_str()), chosen);
    ASSERT_FALSE(events.empty()) << "the list's selection is passed on";
    EXPECT_EQ(events.back(), "combo:" + std::to_string(combo->GetListBox()->GetSelectedIndex()));
    EXPECT_EQ(combo->GetText(), "") << "the combo's own text is not the shown one";
}

TEST_F(ComboBoxTest, PressesElsewhereCloseTheListButNotOnItsScrollBar)
{
    // Each case opens the list, presses one mouse button in the middle of an area, releases it,
    // and checks whether the list stayed open. Button 0 on the list's scroll bar keeps it open;
    // buttons 0 and 2 at (800, 100), outside the form's 500-wide area from x 100, close it.
    struct Case { const char* where; int button; bool closes; };
    const Case cases[] = {{"scroll bar", 0, false}, {"outside", 0, true}, {"outside", 2, true}};
    for (const Case& c : cases) {
        ClickOn(*combo->GetDropButton());
        for (int i = 0; i < 60; ++i)
            world.Frame();
        ASSERT_TRUE(combo->IsDroppedDown()) << c.where;
        GUI::ScrollBar* bar = combo->GetListBox()->GetScrollBar();
        // The scroll bar case needs a visible bar, which the twelve items in an eight-line list
        // provide.
        ASSERT_TRUE(combo->GetListBox()->IsScrollBarShown());
        const GUI::NRectangle area = std::string(c.where) == "outside" ? GUI::NRectangle(800, 100, 10, 10)
                                                                        : bar->GetRectangle();
        world.MoveMouse(area.GetLeft() + area.GetWidth() / 2, area.GetBottom() + area.GetHeight() / 2);
        // Two frames pass after the move because the hovered control is found at the end of an
        // update, so the press reaches the control under the mouse.
        world.Frame();
        world.Frame();
        world.Button(c.button, true);
        world.Frame();
        world.Button(c.button, false);
        world.Frame();
        EXPECT_EQ(combo->IsDroppedDown(), !c.closes) << c.where << " " << c.button;
        // A list still open is closed here, so the next case starts from a closed combo.
        if (combo->IsDroppedDown()) {
            ClickOn(*combo->GetDropButton());
            world.Frame();
        }
    }
}

TEST_F(ComboBoxTest, EnterCopiesTheSelectionAndEscapeCloses)
{
    // Clicking the text box focuses the combo. Enter then copies the list's selected item, item0
    // here, into the text box even though the list was never opened.
    ClickOn(*combo->GetTextBox());
    ASSERT_TRUE(combo->GetFocused());
    PressKey(GuiTest::VkReturn);
    EXPECT_EQ(Text(), "item0") << "even with the list closed";

    ClickOn(*combo->GetDropButton());
    world.Frame();
    ASSERT_TRUE(combo->IsDroppedDown());
    PressKey(VkEscape);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(ListState(), "closed");
}

TEST_F(ComboBoxTest, TextItemsAndSizes)
{
    // SetText writes into the text box while the combo's own text stays empty; ClearItems empties
    // both the list and the text box.
    combo->SetText("shown");
    EXPECT_EQ(Text(), "shown");
    EXPECT_EQ(combo->GetText(), "");
    combo->ClearItems();
    EXPECT_EQ(combo->GetListBox()->GetItemsCount(), 0u);
    EXPECT_EQ(Text(), "");

    combo->SetWidth(300);
    // Widening to 300 puts the drop button 17 pixels in from the right edge (300 - 17 = 283) and
    // stretches the list and the text box to the full width.
    EXPECT_EQ(combo->GetDropButton()->GetPosition().x, 283.0f);
    EXPECT_EQ(combo->GetListBox()->GetWidth(), 300.0f);
    EXPECT_EQ(combo->GetTextBox()->GetWidth(), 300.0f);
    EXPECT_EQ(combo->GetHeight(), lineHeight);
    EXPECT_EQ(combo->GetListBox()->GetHeight(), 8 * lineHeight);
    // The height stays at one line: SetHeight(200) leaves GetHeight at lineHeight.
    combo->SetHeight(200);
    EXPECT_EQ(combo->GetHeight(), lineHeight);
}

TEST_F(ComboBoxTest, SavedComboLoadsBackAndStillOpens)
{
    // Round trip: the whole HUD is saved, cleared and loaded from a copy of the bytes, then saved
    // again, and the two saves must match byte for byte.
    combo->SetText("kept");
    Core::MemoryFile saved;
    world.Hud().Save(saved);
    // The saved forms are held in kept across Clear, so their objects stay alive while the copy is
    // loaded.
    const std::vector<Core::ObjectPtr> kept = world.Hud().GetForms();
    world.Hud().Clear();
    Core::MemoryFile file(saved.GetData(), saved.GetLength());
    ASSERT_TRUE(world.Hud().Load(file));
    auto* loaded = dynamic_cast<GUI::ComboBox*>(world.Hud().GetForm("form")->GetControl("combo"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTextBox()->GetText(), "kept");
    EXPECT_EQ(loaded->GetListBox()->GetItemsCount(), 12u);
    Core::MemoryFile again;
    world.Hud().Save(again);
    EXPECT_EQ(std::string(again.GetData(), again.GetData() + again.GetLength()),
              std::string(saved.GetData(), saved.GetData() + saved.GetLength()));
    // combo now points at the loaded control, so the fixture's helpers read that control from here
    // on.
    combo = loaded;
    world.Frame();
    // Opening the loaded combo with its drop button shows the button's handlers are connected
    // after loading.
    ClickOn(*loaded->GetDropButton());
    EXPECT_TRUE(loaded->IsDroppedDown()) << "the handlers are attached again";
}

} // namespace
