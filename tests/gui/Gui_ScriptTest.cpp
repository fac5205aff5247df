// Scripts build and use a GUI through the GUI's script classes and the
// library "GUI".
#include "Gui_Button.h"
#include "Gui_ComboBox.h"
#include "Gui_Form.h"
#include "Gui_ListBox.h"
#include "Gui_ScriptClasses.h"
#include "Gui_TextBox.h"
#include "GuiTestSupport.h"
#include "Internal_RenderQueue.h"
#include "Lua_LibraryScripts.h"
#include "Lua_ScriptEngine.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

namespace {

class GuiScripts : public ::testing::Test {
protected:
    // The engine is started before its main state is taken. The library scripts run before the GUI
    // classes are registered, and the Hud is pushed as the global "hud" that every script here
    // uses. TearDown shuts the engine down after each test.
    void SetUp() override
    {
        Script::InitEngine();
        L = Script::MainState();
        Script::RunLibraryScripts(L);
        GUI::RegisterScriptClasses(L);
        world.Hud().PushToScript(L);
        lua_setglobal(L, "hud");
    }
    void TearDown() override { Script::ShutdownEngine(); }

    // Runs code; returns the error message or "(no error)".
    std::string Run(const std::string& code)
    {
        // On any outcome the stack is emptied, so every call starts on an empty stack and an error
        // message is copied out before it is popped.
        std::string message = "(no error)";
        if (luaL_dostring(L, code.c_str()) != 0)
            message = lua_tostring(L, -1);
        lua_settop(L, 0);
        return message;
    }

    GuiTest::World world;
    lua_State* L = nullptr;
};

TEST_F(GuiScripts, AScriptBuildsAWholeGuiThatDrawsAndTakesClicks)
{
    // The script builds a form holding one button and shows it. Both checks inside run in Lua: a
    // new button gets "DefaultButtonSkin", and AddControl makes the form its parent.
    ASSERT_EQ(Run("form = Form.new()\n"
                  "form:SetName('main'); form:SetText('Main'); form:SetPosition(100, 100)\n"
                  "ok = Button.new(CreatePoint(20, 30), CreateSize(80, 30))\n"
                  "ok:SetText('OK'); ok:SetName('ok')\n"
                  "form:AddControl(ok)\n"
                  "hud:AddForm(form)\n"
                  "assert(ok:GetSkin() == 'DefaultButtonSkin')\n"
                  "assert(ok:GetParent():GetName() == 'main')\n"),
              "(no error)");
    world.Frame();
    // After one frame the render queue must hold at least the number of screen objects given by
    // the message's count of frame and button parts.
    EXPECT_GE(world.Queue().GetScreenObjects().size(), 4u * 9u + 9u) << "the frame's and the button's parts";
    world.Hud().Render();
    // (108, 108) is the form's client origin: the button covers (128, 138)
    // to (208, 168).
    world.ClickAt(150, 150);
    // hud:GetForm takes an index or a name. An index past the end or a table gives nil rather than
    // an error.
    EXPECT_EQ(Run("assert(ok:GetFocused(), 'focused by the click')\n"
                  "assert(hud:GetForm(0):GetName() == 'main')\n"
                  "assert(hud:GetForm('main'):GetText() == 'Main')\n"
                  "assert(hud:GetForm(7) == nil and hud:GetForm({}) == nil)\n"),
              "(no error)");
}

TEST_F(GuiScripts, ControlMethodsFollowTheirRules)
{
    // SetPosition takes two numbers or a table with X and Y. GetControl takes an index or a name.
    // Opacity is effective: the child reads the parent's 0.5, and after the child sets 2 it reads
    // 1, because the value is clamped. GetRectangle returns a new copy on each call, so editing r1
    // leaves the control alone. A control made without a size is 64 by 64, the tab index drops its
    // fraction (2.9 gives 2), a hidden parent hides the child, and SetText with no argument gives
    // ''.
    EXPECT_EQ(Run("local a, b = Control.new(), Control.new()\n"
                  "a:SetPosition(10, 20); b:SetPosition({X = 10, Y = 20})\n"
                  "assert(a:GetPositionX() == b:GetPositionX() and a:GetPositionY() == b:GetPositionY())\n"
                  "local p = a:GetPosition(); assert(p.X == 10 and p.Y == 20)\n"
                  "a:AddControl(b); b:SetName('child')\n"
                  "assert(a:GetControl(5) == nil and a:GetControl(0):GetName() == 'child')\n"
                  "assert(a:GetControl('child'):GetName() == 'child' and a:GetControlsCount() == 1)\n"
                  "a:SetOpacity(0.5)\n"
                  "assert(b:GetOpacity() == 0.5, 'effective opacity')\n"
                  "b:SetOpacity(2); a:SetOpacity(1); assert(b:GetOpacity() == 1, 'clamped')\n"
                  "local r1, r2 = a:GetRectangle(), a:GetRectangle()\n"
                  "assert(r1 ~= r2 and r1:GetLeft() == 10 and r1:GetWidth() == 64)\n"
                  "r1:SetLeft(99); assert(a:GetRectangle():GetLeft() == 10, 'a copy')\n"
                  "local size = a:GetControlSize(); assert(size.Width == 64 and size.Height == 64)\n"
                  "a:SetTabIndex(2.9); assert(a:GetTabIndex() == 2)\n"
                  "a:SetVisible(false); assert(not b:GetVisible())\n"
                  "a:SetUserData(b); assert(a:GetUserData():GetName() == 'child')\n"
                  "a:SetText(); assert(a:GetText() == '')\n"
                  "hud:ShowCursor(false); assert(not hud:IsCursorVisible() and not hud:IsLoading())\n"),
              "(no error)");
    // A string where a number is needed makes the call fail with a Lua error instead of being
    // converted.
    EXPECT_NE(Run("Control.new():SetWidth('wide')"), "(no error)");
}

TEST_F(GuiScripts, ScriptsBuildAndDriveEveryWidget)
{
    // Constructors work both as Class:new(...) and as Class(...). SetMaximum(0) gives 1, the same
    // rule the C++ range test checks. SetSmallChange with no argument changes nothing, and
    // SetValue clamps to the maximum. SetPosition with a bare number leaves the position at (0,
    // 0).
    EXPECT_EQ(Run("form = Form.new(); hud:AddForm(form)\n"
                  "local bar = ScrollBar:new(1); form:AddControl(bar)\n"
                  "assert(bar:GetHeight() == 64 and ScrollBar():GetMaximum() == 100)\n"
                  "bar:SetMaximum(0); assert(bar:GetMaximum() == 1)\n"
                  "bar:SetMaximum(50); bar:SetSmallChange(); assert(bar:GetSmallChange() == 1, 'no argument: nothing')\n"
                  "bar:SetValue(80); assert(bar:GetValue() == 50)\n"
                  "bar:SetPosition(7); assert(bar:GetPositionX() == 0 and bar:GetPositionY() == 0, 'a number is no vector')\n"
                  "bar:SetPosition(CreatePoint(5, 6)); assert(bar:GetPositionX() == 5)\n"
                  "local list = ListBox:new(); form:AddControl(list)\n"
                  "local first = ListItem:new('first', bar)\n"
                  "list:AddItem(first); list:AddItem(ListItem:new('second'))\n"
                  "assert(list:GetItemsCount() == 2 and list:GetSelectedIndex() == 0)\n"
                  "assert(list:GetSelectedString() == 'first' and list:GetSelectedData():GetValue() == 50)\n"
                  "assert(list:GetItem(1.9):GetName() == 'second' and list:GetItem(2) == nil and list:GetItem(-1) == nil)\n"
                  "first:SetName('renamed'); assert(list:GetSelectedString() == 'renamed')\n"
                  "list:RemoveItem(first); assert(list:GetItemsCount() == 1)\n"
                  "list:ClearItems(); assert(list:GetItemsCount() == 0 and list:GetSelectedData() == nil)\n"
                  "local progress = ProgressBar:new(); progress:SetValue(150); assert(progress:GetValue() == 100)\n"
                  "progress:SetMaximum(10); assert(progress:GetMaximum() == 10 and progress:GetValue() == 100)\n"
                  "local a, b = RadioButton:new(), RadioButton:new(); form:AddControl(a); form:AddControl(b)\n"
                  "a:SetChecked(true); b:SetChecked(true); assert(b:GetChecked() and not a:GetChecked())\n"
                  "local check = CheckBox:new(); check:SetChecked(1); assert(check:GetChecked())\n"
                  "local picture = PictureBox:new(); picture:SetPicture(GUI.GetImagePathFromName('Gray.png'))\n"
                  "picture:SetShowOnlyPicture(true); assert(picture:GetShowOnlyPicture())\n"
                  "assert(picture:GetPicture() == GUI.GetImagePathFromName('Gray.png'))\n"
                  "local group = GroupBox:new(); group:SetShowOnlyControls(true); assert(group:GetShowOnlyControls())\n"
                  "group:SetPosition(3, 4); assert(group:GetPositionY() == 4)\n"
                  "form:AddControl(check); form:AddControl(progress); form:AddControl(picture); form:AddControl(group)\n"),
              "(no error)");
    // With every widget added to the form, one frame and one render must finish without error.
    world.Frame();
    world.Hud().Render();
}

TEST_F(GuiScripts, TheTextWidgetsAndTheComboBoxTakeScriptCalls)
{
    // The text box keeps the newline. A label shows only its text from the start, and setting text
    // gives it a width above 0. Loading a missing file leaves the text edit's text unchanged. The
    // combo box selects item 0 once it has items, and its GetText still returns '' after
    // SetText('shown').
    EXPECT_EQ(Run("local box = TextBox.new(); box:SetText('a\\nb'); assert(box:GetText() == 'a\\nb')\n"
                  "local label = Label.new(); assert(label:GetShowOnlyText())\n"
                  "label:SetShowOnlyText(false); assert(not label:GetShowOnlyText())\n"
                  "label:SetText('wide'); assert(label:GetWidth() > 0 and label:GetText() == 'wide')\n"
                  "local edit = TextEdit.new(); edit:SetText('x\\ny')\n"
                  "edit:SetTextFromFile('/nonexistent\\\\missing.txt'); assert(edit:GetText() == 'x\\ny', 'no such file')\n"
                  "local combo = ComboBox.new()\n"
                  "for _, name in ipairs({'first', 'second'}) do\n"
                  "  local item = ListItem.new(); item:SetName(name); combo:AddItem(item)\n"
                  "end\n"
                  "assert(combo:GetItemsCount() == 2, 'count ' .. tostring(combo:GetItemsCount()))\n"
                  "assert(combo:GetItem(1):GetName() == 'second', 'name')\n"
                  "assert(combo:GetItem(5) == nil and combo:GetSelectedString() == 'first')\n"
                  "assert(combo:GetSelectedIndex() == 0)\n"
                  "combo:SetText('shown'); assert(combo:GetText() == '')\n"
                  "combo:ClearItems(); assert(combo:GetItemsCount() == 0)\n"),
              "(no error)");
}

// Made without a size, the box is 64 wide: its drop button sits at its
// right end, where a click opens the list.
TEST_F(GuiScripts, AScriptMadeComboBoxIsLaidOutForItsWidthAndOpens)
{
    // The combo box is made without a size and its form gets no position, so C++ places the form
    // below and finds both controls by their names.
    ASSERT_EQ(Run("form = Form.new(); form:SetName('f'); hud:AddForm(form)\n"
                  "combo = ComboBox.new(); combo:SetName('combo'); combo:SetPosition(20, 300)\n"
                  "for i = 1, 3 do local item = ListItem.new(); item:SetName('item' .. i); combo:AddItem(item) end\n"
                  "form:AddControl(combo)\n"),
              "(no error)");
    GUI::Control* form = world.Hud().GetForm("f");
    ASSERT_NE(form, nullptr);
    form->SetPosition({100, 100});
    form->SetControlSize({500, 500});
    // dynamic_cast yields null if the control named "combo" is not a ComboBox, and the ASSERT then
    // stops the test.
    auto* combo = dynamic_cast<GUI::ComboBox*>(form->GetControl("combo"));
    ASSERT_NE(combo, nullptr);
    // With no size given, the box, its list and its text box are all 64 wide, and the drop button
    // sits at x = 47 in the box.
    EXPECT_EQ(combo->GetWidth(), 64.0f);
    EXPECT_EQ(combo->GetDropButton()->GetPosition().x, 47.0f);
    EXPECT_EQ(combo->GetListBox()->GetWidth(), 64.0f);
    EXPECT_EQ(combo->GetTextBox()->GetWidth(), 64.0f);
    world.Frame();

    const GUI::NRectangle box = combo->GetRectangle();
    // The click is 9 pixels left of the box's right edge and halfway up its height, on the drop
    // button.
    world.ClickAt(box.GetLeft() + box.GetWidth() - 9, box.GetBottom() + box.GetHeight() / 2);
    EXPECT_TRUE(combo->IsDroppedDown()) << "a click on the box's right end opens the list";

    // Made with a point and a size, the box takes that width and place.
    ASSERT_EQ(Run("wide = ComboBox:new(CreatePoint(5, 6), CreateSize(150, 20))"), "(no error)");
    EXPECT_EQ(Run("assert(wide:GetWidth() == 150 and wide:GetPositionX() == 5)"), "(no error)");
}

TEST_F(GuiScripts, AHandleToAClosedFormRaisesAnError)
{
    // Close does not empty the Hud's form list at once. The test runs two frames and only then
    // checks that the list is empty.
    ASSERT_EQ(Run("form = Form.new(); hud:AddForm(form); form:Close()"), "(no error)");
    world.Frame();
    world.Frame();
    EXPECT_TRUE(world.Hud().GetForms().empty());
    // The global form still refers to the closed form, and calling a method on it raises a Lua
    // error rather than returning a value.
    EXPECT_NE(Run("form:GetText()"), "(no error)") << "the form was freed";
}

} // namespace
