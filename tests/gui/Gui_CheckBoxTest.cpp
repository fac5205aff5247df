// Check boxes and radio buttons driven by injected mouse and keyboard
// input: toggling, exclusivity within a group, their state frames, and the
// first radio button checked by its container's first update.
#include "Gui_CheckBox.h"
#include "Gui_Form.h"
#include "Gui_RadioButton.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The control events of the boxes it watches, with CheckedChanged among
// them in the order they came.
struct CheckLog : GuiTest::EventLog {
    void WatchChecks(GUI::CheckControl& box, const std::string& name)
    {
        Watch(box, name);
        box.CheckedChanged.AddHandler<GUI::MemberFunction1Param<CheckLog, GUI::Control*>>(this, &CheckLog::Checked);
    }
    void Checked(GUI::Control* control) { Add(control, "CheckedChanged"); }
    // The check events alone, then forgets everything.
    Log TakeChecks()
    {
        Log out;
        for (const std::string& entry : Take())
            if (entry.find(":CheckedChanged") != std::string::npos)
                out.push_back(entry);
        return out;
    }
};

class CheckBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = new GUI::Form();
        form->SetPosition({100, 100}); // client area from (108, 108)
        world.Hud().AddForm(form);
    }

    template <class T>
    T* Add(const char* name, float x)
    {
        auto* box = new T();
        box->SetName(name);
        box->SetPosition({x, 10}); // (108 + x, 118) on screen, 13 x 13
        form->AddControl(box);
        log.WatchChecks(*box, name);
        return box;
    }

    void MoveOnto(float x) { world.Settle(108 + x + 6, 124); }
    void Click(float dt = 0.016f) { world.Click(dt); }

    // The events since the last call without motion, entering and leaving.
    Log Take()
    {
        Log out;
        for (const std::string& entry : log.TakeWithoutMotion())
            if (entry.find("MouseEnter") == std::string::npos && entry.find("MouseLeave") == std::string::npos)
                out.push_back(entry);
        return out;
    }

    GuiTest::World world;
    GUI::Form* form = nullptr;
    CheckLog log;
};

TEST_F(CheckBoxes, AClickTogglesACheckBoxAndFiresCheckedChangedFirst)
{
    GUI::CheckBox* box = Add<GUI::CheckBox>("box", 10);
    EXPECT_EQ(box->GetControlSize(), Math::Vector2D(13, 13));
    EXPECT_FALSE(box->GetChecked());
    EXPECT_EQ(box->GetFrame(), 1u);
    world.Frame();
    MoveOnto(10);
    Take();
    struct Step { bool checked; uint32_t frame; };
    const Step steps[] = {{true, 8}, {false, 3}, {true, 8}};
    for (const Step& step : steps) {
        Click();
        EXPECT_EQ(box->GetChecked(), step.checked);
        EXPECT_EQ(box->GetFrame(), step.frame) << "mouse over, in the new state";
        EXPECT_EQ(Take(), (Log{"box:MouseDown0", "box:CheckedChanged", "box:Click", "box:MouseClick", "box:MouseUp0"}));
        for (int i = 0; i < 40; ++i) // no double click with the next one
            world.Frame(0.1f);
        Take();
    }

    // A second click 0.3 s later is a double click: no toggle.
    Click();
    Click(0.15f);
    EXPECT_FALSE(box->GetChecked()) << "toggled once";

    Take();
    box->SetChecked(true);
    EXPECT_TRUE(box->GetChecked());
    EXPECT_TRUE(Take().empty()) << "SetChecked fires nothing";
}

TEST_F(CheckBoxes, EnterTogglesAFocusedCheckBoxWithoutChangingItsFrame)
{
    GUI::CheckBox* box = Add<GUI::CheckBox>("box", 10);
    world.Frame(); // the first update gives the box the focus
    ASSERT_TRUE(box->GetFocused());
    const uint32_t before = box->GetFrame();
    world.Key(GuiTest::VkReturn, true);
    world.Frame();
    world.Key(GuiTest::VkReturn, false);
    world.Frame();
    EXPECT_TRUE(box->GetChecked());
    EXPECT_EQ(log.TakeChecks(), (Log{"box:CheckedChanged"}));
    EXPECT_EQ(box->GetFrame(), before);
}

TEST_F(CheckBoxes, RadioButtonsCheckExclusivelyAmongTheirSiblings)
{
    GUI::RadioButton* a = Add<GUI::RadioButton>("a", 10);
    GUI::RadioButton* b = Add<GUI::RadioButton>("b", 40);
    GUI::CheckBox* other = Add<GUI::CheckBox>("other", 70);
    GUI::RadioButton* c = Add<GUI::RadioButton>("c", 100);
    a->SetEnabled(false);
    other->SetChecked(true);
    world.Frame();
    EXPECT_EQ(log.TakeChecks(), (Log{"b:CheckedChanged"})) << "the first update checks the first enabled one";
    EXPECT_TRUE(b->GetChecked());

    struct Step { float x; Log fired; bool a, b, c; };
    const Step steps[] = {
        {100, {"c:CheckedChanged"}, false, false, true}, // b is unchecked silently
        {100, {}, false, false, true},                   // already checked: nothing
        {40, {"b:CheckedChanged"}, false, true, false},
        {10, {}, false, true, false},                    // a disabled button ignores the mouse
    };
    for (const Step& step : steps) {
        MoveOnto(step.x);
        Click();
        for (int i = 0; i < 40; ++i)
            world.Frame(0.1f);
        EXPECT_EQ(log.TakeChecks(), step.fired) << step.x;
        EXPECT_EQ((std::vector<bool>{a->GetChecked(), b->GetChecked(), c->GetChecked()}),
                  (std::vector<bool>{step.a, step.b, step.c})) << step.x;
    }
    EXPECT_TRUE(other->GetChecked()) << "a check box is not in the group";
    EXPECT_EQ(a->GetFrame(), 2u);

    b->SetChecked(false);
    EXPECT_FALSE(a->GetChecked() || b->GetChecked() || c->GetChecked()) << "none checked";
    EXPECT_TRUE(log.TakeChecks().empty());

    GUI::RadioButton alone;
    alone.SetChecked(true);
    EXPECT_TRUE(alone.GetChecked()) << "a button without a parent is its own group";
}

} // namespace
