// The list box: its items and scroll bar, and rows selected by injected
// mouse presses, hover and the arrow keys, checked as logs of its
// SelectedIndexChanged events.
#include "Gui_Form.h"
#include "Gui_ListBox.h"
#include "Gui_ScrollBar.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GUI::ListBox;
using GUI::ListItem;
using Indices = std::vector<unsigned int>;

constexpr int VkUp = 38;
constexpr int VkDown = 40;

class ListBoxTest : public ::testing::Test {
protected:
    // A list of count items "item0" ... four rows high at (118, 118).
    void SetUp() override
    {
        form = new GUI::Form();
        form->SetPosition({100, 100}); // client area from (108, 108)
        list = new ListBox();
        list->SetPosition({10, 10});
        form->AddControl(list);
        world.Hud().AddForm(form);
        rowHeight = list->GetItemHeight();
        list->SetControlSize({120, 4 * rowHeight});
        list->SelectedIndexChanged.AddHandler<GUI::MemberFunction2Param<ListBoxTest, ListBox*, unsigned int>>(
            this, &ListBoxTest::Selected);
        world.Frame();
    }

    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            list->AddItem(new ListItem(("item" + std::to_string(i)).c_str()));
    }

    void Selected(ListBox*, unsigned int index) { selections.push_back(index); }

    // The y of the middle of the visible row (0 at the top).
    float RowY(int visibleRow) const { return 118 + 4 * rowHeight - (visibleRow + 0.5f) * rowHeight; }

    void PressAt(float x, float y) { world.ClickAt(x, y); }

    void Tap(int virtualKey)
    {
        world.Key(virtualKey, true);
        world.Frame();
        world.Key(virtualKey, false);
        world.Frame();
    }

    GuiTest::World world;
    GUI::Form* form = nullptr;
    ListBox* list = nullptr;
    float rowHeight = 0;
    Indices selections;
};

TEST_F(ListBoxTest, ItemsSelectionAndTheScrollBar)
{
    ASSERT_GT(rowHeight, 0);
    Fill(1);
    EXPECT_EQ(list->GetSelectedString(), "item0") << "index 0 is selected from the start";
    Fill(3);
    EXPECT_FALSE(list->IsScrollBarShown()) << "four rows fit";
    Fill(6);
    EXPECT_TRUE(list->IsScrollBarShown());
    EXPECT_TRUE(list->GetScrollBar()->GetOwnVisible());
    EXPECT_FLOAT_EQ(list->GetScrollBar()->GetMaximum(), 6);
    EXPECT_EQ(list->GetItem(10), nullptr);

    // Removing the selected last item leaves the index past the end.
    PressAt(150, RowY(3));
    list->GetScrollBar()->SetValue(6);
    PressAt(150, RowY(3));
    EXPECT_EQ(list->GetSelectedIndex(), 9u);
    list->RemoveItem(list->GetItem(9));
    EXPECT_EQ(list->GetSelectedIndex(), 9u);
    EXPECT_EQ(list->GetSelectedString(), "");
    EXPECT_EQ(list->GetSelectedData(), nullptr);
    world.Frame(); // drawing a highlight on the empty row reads no item

    list->ClearItems();
    EXPECT_EQ(list->GetSelectedIndex(), 0u);
    EXPECT_FALSE(list->IsScrollBarShown());
    EXPECT_FALSE(list->GetScrollBar()->GetOwnVisible());
}

TEST_F(ListBoxTest, MousePressesSelectTheRowUnderTheMouse)
{
    Fill(10);
    list->GetScrollBar()->SetValue(2.7f);
    struct Case { int visibleRow; float x; Indices fired; unsigned int selected; };
    const Case cases[] = {
        {2, 150, {4}, 4},   // the third visible row below first row 2
        {2, 150, {4}, 4},   // the same row again fires again
        {0, 150, {2}, 2},
        {1, 230, {}, 2},    // over the scroll bar: the list gets nothing
    };
    for (const Case& c : cases) {
        selections.clear();
        PressAt(c.x, RowY(c.visibleRow));
        EXPECT_EQ(selections, c.fired) << c.visibleRow;
        EXPECT_EQ(list->GetSelectedIndex(), c.selected) << c.visibleRow;
    }

    list->ClearItems();
    Fill(2);
    selections.clear();
    PressAt(150, RowY(3));
    EXPECT_TRUE(selections.empty()) << "below the last item nothing is selected";
    EXPECT_EQ(list->GetSelectedIndex(), 0u);
}

TEST_F(ListBoxTest, HoverSelectFollowsEveryMove)
{
    Fill(4);
    list->SetHoverSelect(true);
    world.MoveMouse(150, RowY(1));
    world.Frame();
    world.Frame();
    selections.clear();
    for (const float dx : {1.0f, 2.0f, 3.0f}) {
        world.MoveMouse(150 + dx, RowY(1));
        world.Frame();
    }
    world.MoveMouse(150, RowY(3));
    world.Frame();
    EXPECT_EQ(selections, (Indices{1, 1, 1, 3}));
}

TEST_F(ListBoxTest, ArrowKeysMoveTheSelectionOfAFocusedListAndScrollIt)
{
    Fill(6);
    auto* other = new GUI::Control({200, 10}, {40, 40}); // (308, 118) on screen
    form->AddControl(other);
    PressAt(320, 130); // the focus goes to the other control
    ASSERT_FALSE(list->GetFocused());
    Tap(VkDown);
    EXPECT_EQ(list->GetSelectedIndex(), 0u) << "an unfocused list ignores the keys";
    PressAt(150, RowY(3)); // focuses the list and selects row 3
    ASSERT_TRUE(list->GetFocused());
    selections.clear();
    struct Step { int key; unsigned int selected; float scroll; };
    const Step steps[] = {
        {VkDown, 4, 1}, // past the last visible row: scrolls by one
        {VkDown, 5, 2},
        {VkDown, 5, 2}, // at the last item
        {VkUp, 4, 2},
        {VkUp, 3, 2},
        {VkUp, 2, 2},
        {VkUp, 1, 1},   // above the first visible row: scrolls back
    };
    for (const Step& step : steps) {
        Tap(step.key);
        EXPECT_EQ(list->GetSelectedIndex(), step.selected);
        EXPECT_FLOAT_EQ(list->GetScrollBar()->GetValue(), step.scroll) << step.selected;
    }
    EXPECT_TRUE(selections.empty()) << "keys fire no SelectedIndexChanged";
}

TEST_F(ListBoxTest, ItemDataIsForgottenWhenItsObjectIsDestroyed)
{
    auto* data = new GUI::Control({0, 0}, {1, 1});
    Core::ObjectPtr hold(data);
    auto* item = new ListItem("with data", data);
    list->AddItem(item);
    EXPECT_EQ(list->GetSelectedData(), data);
    hold.Reset();
    EXPECT_EQ(item->GetData(), nullptr);
    EXPECT_EQ(list->GetSelectedData(), nullptr);
}

} // namespace
