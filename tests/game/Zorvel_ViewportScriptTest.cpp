// The script classes "Viewport" and "Level" as the game's script start-up
// registers them.
#include "Core_ObjectPtr.h"
#include "GameScriptTestSupport.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_Level.h"
#include "Zorvel_Viewport.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

namespace {

// Run and L come from GameScriptTest; Run answers "(no error)" when the chunk runs without error.
class ViewportScript : public GameScriptTest {};

TEST_F(ViewportScript, ConstructorsAndRectangles)
{
    // The chunk pins down edge cases. A three-argument constructor falls back to 0,0,800,600. A
    // negative width becomes 0. Set with three values leaves the rectangle as it was. Positions
    // truncate toward zero, so 10.9 becomes 10 and -3.9 becomes -3. A single number passed to
    // SetPosition changes nothing.
    EXPECT_EQ(Run("local function rect(v) return table.concat({v:Get()}, ',') end\n"
                  "assert(rect(Viewport()) == '0,0,800,600')\n"
                  "assert(rect(Viewport(10, 20, 30)) == '0,0,800,600')\n"
                  "assert(rect(Viewport(10, 20, -5, 300)) == '10,20,0,300')\n"
                  "local v = Viewport(1, 2, 3, 4)\n"
                  "v:Set(5, 6, 7)\n"
                  "assert(rect(v) == '1,2,3,4', 'Set needs four values')\n"
                  "v:SetWidth(-9); v:SetHeight(50)\n"
                  "assert(v:GetWidth() == 0 and v:GetHeight() == 50)\n"
                  "v:SetPosition(10.9, -3.9)\n"
                  "assert(v:GetPositionX() == 10 and v:GetPositionY() == -3)\n"
                  "v:SetPosition(CreatePoint(4, 5))\n"
                  "assert(v:GetPosition().X == 4 and v:GetPosition().Y == 5)\n"
                  "v:SetPosition(7)\n"
                  "assert(v:GetPositionX() == 4, 'one number does nothing')\n"
                  "v:SetClearColor(CreateColor(0.5, 0.25, 1, 1))\n"
                  "local c = v:GetClearColor()\n"
                  "assert(c.R == 0.5 and c.G == 0.25 and c.B == 1 and c.A == 1)\n"
                  "v:SetName('main'); assert(v:GetName() == 'main')\n"
                  "assert(v:GetBackground() == '')\n"),
              "(no error)");
    // A string where a number belongs raises a script error, not a silent default.
    EXPECT_NE(Run("Viewport(1, 2, 'wide', 4)").find("number expected"), std::string::npos);
}

TEST_F(ViewportScript, LevelsHoldViewportsOnceAndFindThemByIndexOrName)
{
    // The level and viewports are built in C++ and published as globals, so the script and the
    // later C++ checks act on the same objects.
    Core::ObjectPtr level = CORE_NEW Zorvel::Level();
    Core::ObjectPtr a = CORE_NEW Zorvel::Viewport(0, 0, 10, 10);
    Core::ObjectPtr b = CORE_NEW Zorvel::Viewport(0, 0, 10, 10);
    a.GetAs<Zorvel::Viewport>()->SetName("left");
    b.GetAs<Zorvel::Viewport>()->SetName("right");
    level->PushToScript(L);
    lua_setglobal(L, "level");
    a->PushToScript(L);
    lua_setglobal(L, "a");
    b->PushToScript(L);
    lua_setglobal(L, "b");
    // Adding a twice keeps the count at 2. The string '1' is taken as index 1, and -0.5 as index
    // 0. An index or name that is out of range returns no value at all, which select('#') tells
    // apart from nil. With two colours, SetClearColor keeps the last.
    EXPECT_EQ(Run("level:AddViewport(a); level:AddViewport(b); level:AddViewport(a)\n"
                  "assert(level:GetViewportsCount() == 2)\n"
                  "assert(level:GetViewport(1) == nil or level:GetViewport(1):GetName() == 'right')\n"
                  "assert(level:GetViewport('1'):GetName() == 'right')\n"
                  "assert(level:GetViewport(-0.5):GetName() == 'left')\n"
                  "assert(select('#', level:GetViewport(2)) == 0 and select('#', level:GetViewport(-1)) == 0)\n"
                  "assert(level:GetViewport('left'):GetName() == 'left')\n"
                  "assert(select('#', level:GetViewport('none')) == 0)\n"
                  "level:RemoveViewport(a)\n"
                  "assert(level:GetViewportsCount() == 1 and level:GetViewport(0):GetName() == 'right')\n"
                  "level:SetName('Menu'); assert(level:GetName() == 'Menu')\n"
                  "level:SetClearBackBuffer(true); assert(level:GetClearBackBuffer() == true)\n"
                  "level:SetClearColor(CreateColor(1, 0, 0, 1), CreateColor(0, 1, 0, 0.5))\n"
                  "local c = level:GetClearColor()\n"
                  "assert(c.R == 0 and c.G == 1 and c.A == 0.5, 'the last argument counts')\n"),
              "(no error)");
    // The script's global reference to the level is dropped before the C++ side checks and
    // releases it.
    lua_pushnil(L);
    lua_setglobal(L, "level");
    // A viewport added from the script is found by name from C++ as the same object.
    EXPECT_EQ(level.GetAs<Zorvel::Level>()->ViewportByName("right"), b.GetAs<Zorvel::Viewport>());
    level.GetAs<Zorvel::Level>()->Release();
    // Release leaves the level holding no viewports.
    EXPECT_EQ(level.GetAs<Zorvel::Level>()->ViewportCount(), 0u);
}

} // namespace
