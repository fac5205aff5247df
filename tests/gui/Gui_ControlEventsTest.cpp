// Controls driven by injected mouse and keyboard input, checked as event
// logs: clicks and double clicks, capture, modal forms, the tab order, Enter
// and deferred destruction.
#include "Gui_Button.h"
#include "Gui_Form.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Fixture with one form at (100, 100) and two 50 x 50 children, a and b, side by side in its
// client area. Each child's events are logged under its name, and SetUp runs one frame so tests
// start from a laid-out GUI.
class ControlEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new GUI::Form();
        form->SetName("form");
        form->SetPosition({100, 100}); // client area from (108, 108)
        a = AddChild("a", {10, 10});   // (118, 118) to (168, 168)
        b = AddChild("b", {100, 10});  // (208, 118) to (258, 168)
        world.Hud().AddForm(form);
        world.Frame();
    }

    // Children are placed relative to the client area, which starts 8 pixels inside the form: a at
    // (10, 10) lands at (118, 118).
    GUI::Control* AddChild(const char* name, const Math::Vector2D& at)
    {
        auto* child = new GUI::Control(at, {50, 50});
        child->SetName(name);
        form->AddControl(child);
        log.Watch(*child, name);
        return child;
    }

    void MoveTo(float x, float y) { world.Settle(x, y); }
    // The frame time passed to Click is what the double-click cases vary.
    void Click(float dt = 0.016f) { world.Click(dt); }

    GuiTest::World world;
    GuiTest::EventLog log;
    GUI::Form* form = nullptr;
    GUI::Control* a = nullptr;
    GUI::Control* b = nullptr;
};

TEST_F(ControlEvents, EnterHoverMoveAndLeave)
{
    // The hovered control is found at the end of an update: a control acts
    // on a move one frame after it.
    MoveTo(130, 130);
    EXPECT_EQ(log.Take(), (Log{"a:MouseEnter", "a:MouseHover"}));
    // Moving one pixel inside a gives only a move event, with no second enter or hover.
    world.MoveMouse(131, 130);
    world.Frame();
    EXPECT_EQ(log.Take(), (Log{"a:MouseMove3"}));
    // Moving from a to b logs a's last move before its leave, then b's enter and hover, in that
    // order.
    MoveTo(220, 130);
    EXPECT_EQ(log.Take(), (Log{"a:MouseMove3", "a:MouseLeave", "b:MouseEnter", "b:MouseHover"}));
}

TEST_F(ControlEvents, ClickTimingDecidesBetweenClicksAndDoubleClicks)
{
    // Each case clicks a twice. The first click always logs a plain click; the second click's
    // frame time decides whether the pair counts as a double click: 0.3 s apart does, 0.05 s and
    // 0.6 s do not.
    struct Case { float frame; Log second; };
    const Case cases[] = {
        {0.15f, {"a:DoubleClick", "a:MouseDoubleClick"}}, // 0.3 s apart
        {0.025f, {"a:Click", "a:MouseClick"}},            // 0.05 s: too quick
        {0.3f, {"a:Click", "a:MouseClick"}},              // 0.6 s: too slow
    };
    MoveTo(130, 130);
    for (const Case& c : cases) {
        log.Take();
        Click();
        EXPECT_EQ(log.TakeWithoutMotion(), (Log{"a:MouseDown0", "a:Click", "a:MouseClick", "a:MouseUp0"}));
        Click(c.frame);
        // The expected log for the second click is the down event, then the case's click events,
        // then the up event.
        Log expected{"a:MouseDown0"};
        expected.insert(expected.end(), c.second.begin(), c.second.end());
        expected.push_back("a:MouseUp0");
        EXPECT_EQ(log.TakeWithoutMotion(), expected) << c.frame;
        // Four seconds of frames between cases keep a click from one case from pairing with a
        // click in the next.
        for (int i = 0; i < 40; ++i) // let any pending click run out
            world.Frame(0.1f);
    }
}

TEST_F(ControlEvents, TheControlPressedKeepsTheMouseUntilRelease)
{
    MoveTo(130, 130);
    log.Take();
    // a is pressed, then the mouse moves over b and is released there. a keeps the mouse, gets the
    // leave and the up event, and gets no click because the release was outside it.
    world.Button(0, true);
    world.Frame();
    MoveTo(220, 130);
    world.Button(0, false);
    world.Frame();
    EXPECT_EQ(log.TakeWithoutMotion(), (Log{"a:MouseDown0", "a:MouseLeave", "a:MouseUp0"}))
        << "b gets nothing while a holds the mouse; no click outside a";
    // b sees the mouse enter only on the frame after the release.
    world.Frame();
    EXPECT_EQ(log.TakeWithoutMotion(), (Log{"b:MouseEnter"}));
}

TEST_F(ControlEvents, AModalFormBlocksOtherControlsAndBlinks)
{
    // A modal dialog elsewhere on screen takes the input: a click on a reaches nothing, makes the
    // dialog blink, and leaves the dialog as the active form.
    auto* dialog = new GUI::Form();
    dialog->SetPosition({600, 300});
    world.Hud().AddForm(dialog);
    dialog->SetModal(true);
    world.Frame();
    MoveTo(130, 130);
    log.Take();
    Click();
    EXPECT_EQ(log.TakeWithoutMotion(), Log{});
    EXPECT_TRUE(dialog->IsBlinking());
    EXPECT_EQ(world.Hud().GetActiveForm(), dialog);
    EXPECT_FALSE(a->GetFocused());
}

TEST_F(ControlEvents, TabSkipsUnusableStopsAndEnterClicksTheFocusedOnes)
{
    // A separate form gets three tab stops with indexes 0 to 2. s1 is disabled, so Tab must pass
    // over it, and the close button's Enter click is switched off, so Enter reaches only the panel
    // and the focused stop.
    auto* panel = new GUI::Form();
    world.Hud().AddForm(panel);
    std::vector<GUI::Control*> stops;
    for (const char* name : {"s0", "s1", "s2"}) {
        auto* stop = new GUI::Control({0, 0}, {10, 10});
        stop->SetTabIndex(static_cast<int32_t>(stops.size()));
        panel->AddControl(stop);
        log.Watch(*stop, name);
        stops.push_back(stop);
    }
    log.Watch(*panel, "panel");
    panel->GetCloseButton()->SetEnterClicks(false);
    stops[1]->SetEnabled(false);
    world.Frame();
    // Writes each stop's focus as a digit, e.g. "100" when only s0 has it.
    auto focused = [&] {
        std::string out;
        for (GUI::Control* stop : stops)
            out += stop->GetFocused() ? '1' : '0';
        return out;
    };
    EXPECT_EQ(focused(), "100") << "the first usable stop is selected on the first update";
    std::vector<std::string> seen;
    for (int i = 0; i < 2; ++i) {
        world.Key(GuiTest::VkTab, true);
        world.Frame();
        world.Key(GuiTest::VkTab, false);
        world.Frame();
        seen.push_back(focused());
    }
    // Starting from s0, Tab skips the disabled s1 to reach s2, then wraps back to s0.
    EXPECT_EQ(seen, (std::vector<std::string>{"001", "100"}));

    world.Key(GuiTest::VkReturn, true);
    world.Frame();
    world.Key(GuiTest::VkReturn, false);
    world.Frame();
    EXPECT_EQ(log.TakeWithoutMotion(), (Log{"panel:Click", "s0:Click"}))
        << "the active form is focused too";
    // With s0's Enter click switched off, only the panel's click remains.
    stops[0]->SetEnterClicks(false);
    world.Key(GuiTest::VkReturn, true);
    world.Frame();
    EXPECT_EQ(log.TakeWithoutMotion(), (Log{"panel:Click"}));
}

TEST_F(ControlEvents, DisablingTheSelectedStopMovesTheSelection)
{
    // Tab index 0 makes a the stop selected on the next frame. Disabling it moves the selection to
    // b at once, with no frame in between.
    a->SetTabIndex(0);
    world.Frame();
    ASSERT_TRUE(a->GetFocused());
    a->SetEnabled(false);
    EXPECT_TRUE(b->GetFocused());
    EXPECT_TRUE(a->GetFocused()) << "a disabled control keeps its flag";
}

TEST_F(ControlEvents, TabOrderSortsByIndexKeepingTies)
{
    auto* parent = new GUI::Control({0, 0}, {10, 10});
    const Core::ObjectPtr keep(parent);
    GUI::Control* children[3];
    for (GUI::Control*& child : children) {
        child = new GUI::Control({0, 0}, {1, 1});
        parent->AddControl(child);
    }
    EXPECT_EQ(children[0]->GetTabIndex(), 0);
    EXPECT_EQ(children[2]->GetTabIndex(), 1);
    EXPECT_EQ(children[1]->GetTabIndex(), 2);
}

TEST_F(ControlEvents, DestructionWaitsForTheEndOfTheUpdate)
{
    MoveTo(130, 130);
    log.Take();
    // Destroy is deferred. a still gets its hover in this frame and is dropped from the HUD's
    // registered controls, but it stays in the form's list until the form's next update.
    a->Destroy();
    world.Frame();
    EXPECT_EQ(log.Take(), (Log{"a:MouseHover"})) << "still updated in the frame it was destroyed in";
    const auto& registered = world.Hud().GetRegisteredControls();
    EXPECT_EQ(std::count(registered.begin(), registered.end(), a), 0);
    EXPECT_EQ(form->GetControlsCount(), 3u) << "its parent drops it at its next update";
    world.Frame();
    EXPECT_EQ(form->GetControlsCount(), 2u);
    EXPECT_EQ(form->GetControl("a"), nullptr);
}

TEST_F(ControlEvents, AHandlerAddedTwiceRunsOnce)
{
    // a is watched a second time under another name; a single click must log exactly one click
    // under each name.
    log.Watch(*a, "again");
    MoveTo(130, 130);
    Click();
    const Log entries = log.TakeWithoutMotion();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "a:Click"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "again:Click"), 1);
}

TEST_F(ControlEvents, ButtonsShowTheirStates)
{
    // The button is placed right of b and sized after AddControl, giving it the area from (258,
    // 118) to (318, 148).
    auto* button = new GUI::Button();
    button->SetPosition({150, 10});
    form->AddControl(button);
    button->SetControlSize({60, 30}); // (258, 118) to (318, 148)
    world.Frame();
    std::vector<GUI::ButtonState> states;
    MoveTo(280, 130);
    states.push_back(button->GetState());
    world.Button(0, true);
    world.Frame();
    states.push_back(button->GetState());
    world.Button(0, false);
    world.Frame();
    states.push_back(button->GetState());
    // Moving away leaves the button Focused because the click gave it focus; disabling it then
    // shows Disabled.
    MoveTo(1000, 600);
    states.push_back(button->GetState());
    button->SetEnabled(false);
    states.push_back(button->GetState());
    using S = GUI::ButtonState;
    EXPECT_EQ(states, (std::vector<S>{S::MouseOver, S::Pressed, S::MouseOver, S::Focused, S::Disabled}))
        << "the click gave the button the focus flag, so it rests Focused";
}

} // namespace
