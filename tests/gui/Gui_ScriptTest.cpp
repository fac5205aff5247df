// Scripts build and use a GUI through the script classes "HUD", "Control",
// "Button" and "Form" and the library "GUI".
#include "Gui_ScriptClasses.h"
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
    EXPECT_GE(world.Queue().GetScreenObjects().size(), 4u * 9u + 9u) << "the frame's and the button's parts";
    world.Hud().Render();
    // (108, 108) is the form's client origin: the button covers (128, 138)
    // to (208, 168).
    world.ClickAt(150, 150);
    EXPECT_EQ(Run("assert(ok:GetFocused(), 'focused by the click')\n"
                  "assert(hud:GetForm(0):GetName() == 'main')\n"
                  "assert(hud:GetForm('main'):GetText() == 'Main')\n"
                  "assert(hud:GetForm(7) == nil and hud:GetForm({}) == nil)\n"),
              "(no error)");
}

TEST_F(GuiScripts, ControlMethodsFollowTheirRules)
{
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
    EXPECT_NE(Run("Control.new():SetWidth('wide')"), "(no error)");
}

TEST_F(GuiScripts, TheTextWidgetsAndTheComboBoxTakeScriptCalls)
{
    EXPECT_EQ(Run("local box = TextBox.new(); box:SetText('a\\nb'); assert(box:GetText() == 'a\\nb')\n"
                  "local label = Label.new(); assert(label:GetShowOnlyText())\n"
                  "label:SetShowOnlyText(false); assert(not label:GetShowOnlyText())\n"
                  "label:SetText('wide'); assert(label:GetWidth() > 0 and label:GetText() == 'wide')\n"
                  "local edit = TextEdit.new(); edit:SetText('x\\ny')\n"
                  "edit:SetTextFromFile('/etc/hostname'); assert(edit:GetText() == 'x\\ny', 'outside the GUI folders')\n"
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

TEST_F(GuiScripts, AHandleToAClosedFormRaisesAnError)
{
    ASSERT_EQ(Run("form = Form.new(); hud:AddForm(form); form:Close()"), "(no error)");
    world.Frame();
    world.Frame();
    EXPECT_TRUE(world.Hud().GetForms().empty());
    EXPECT_NE(Run("form:GetText()"), "(no error)") << "the form was freed";
}

} // namespace
