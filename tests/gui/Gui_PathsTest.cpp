// The GUI's resource paths, the script library "GUI" that offers them, and
// size tables.
#include "Gui_Paths.h"
#include "Gui_SizeTable.h"
#include "PAL_Paths.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

namespace {

class GuiPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root is set before the state is built, so every path built in a test, by C++ or by
        // script, starts with /srv/game; TearDown passes nullptr so later tests do not keep this
        // root.
        PAL::SetResourceRoot("/srv/game");
        // Each test gets a fresh state with the standard libraries and the library "GUI", so
        // globals defined by one test, such as CreateSize below, never reach another.
        L = luaL_newstate();
        luaL_openlibs(L);
        GUI::RegisterScriptLibrary(L);
    }
    void TearDown() override
    {
        lua_close(L);
        PAL::SetResourceRoot(nullptr);
    }
    // The string results of a script expression, joined by '|'.
    std::string Eval(const std::string& expression)
    {
        // Runs "return " plus the expression. On failure it returns "error: " and the message. On
        // success it joins every result above the old top: two results "a" and "b" give "a|b", and
        // no result gives "".
        const int top = lua_gettop(L);
        if (luaL_dostring(L, ("return " + expression).c_str()) != 0) {
            std::string error = lua_tostring(L, -1);
            // The stack is put back to its old top on both paths, so repeated calls do not grow
            // it.
            lua_settop(L, top);
            return "error: " + error;
        }
        std::string out;
        for (int i = top + 1; i <= lua_gettop(L); ++i)
            out += (i > top + 1 ? "|" : "") + std::string(lua_tostring(L, i));
        lua_settop(L, top);
        return out;
    }
    lua_State* L = nullptr;
};

TEST_F(GuiPaths, EngineAndScriptsBuildTheSamePaths)
{
    struct Case { Core::String engine; const char* script; const char* expected; };
    // Each path is built once by the engine and once by script, and both must equal the expected
    // text. An empty skin name still gets both separators, giving "Skins//". The C++ literal
    // 'a\\\\b.png' reaches Lua as a backslash that the path turns into '/'. The number 12 is taken
    // as the name "12".
    const Case cases[] = {
        {GUI::GetSkinsPath(), "GUI.GetSkinsPath()", "/srv/game/Resources/Skins"},
        {GUI::GetOverlaysPath(), "GUI.GetOverlaysPath()", "/srv/game/Resources/Skins/Overlays"},
        {GUI::GetFontsPath(), "GUI.GetFontsPath()", "/srv/game/Resources/Fonts"},
        {GUI::GetCursorsPath(), "GUI.GetCursorsPath()", "/srv/game/Resources/Cursors"},
        {GUI::GetFormsPath(), "GUI.GetFormsPath()", "/srv/game/Resources/Forms"},
        {GUI::GetSkinPathFromName("DefaultButtonSkin"), "GUI.GetSkinPathFromName('DefaultButtonSkin')",
         "/srv/game/Resources/Skins/DefaultButtonSkin/DefaultButtonSkin"},
        {GUI::GetFontPathFromName("DefaultFont"), "GUI.GetFontPathFromName('DefaultFont')",
         "/srv/game/Resources/Fonts/DefaultFont/DefaultFont"},
        {GUI::GetImagePathFromName("White.png"), "GUI.GetImagePathFromName('White.png')",
         "/srv/game/Resources/Skins/White.png"},
        {GUI::GetOverlayPathFromName("Left.png"), "GUI.GetOverlayPathFromName('Left.png')",
         "/srv/game/Resources/Skins/Overlays/Left.png"},
        {GUI::GetCursorPathFromName("Arrow.png"), "GUI.GetCursorPathFromName('Arrow.png')",
         "/srv/game/Resources/Cursors/Arrow.png"},
        {GUI::GetSkinPathFromName(""), "GUI.GetSkinPathFromName('')", "/srv/game/Resources/Skins//"},
        {GUI::GetCursorPathFromName("a\\b.png"), "GUI.GetCursorPathFromName('a\\\\b.png')",
         "/srv/game/Resources/Cursors/a/b.png"},
        {GUI::GetImagePathFromName("12"), "GUI.GetImagePathFromName(12)", "/srv/game/Resources/Skins/12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.engine, c.expected);
        EXPECT_EQ(Eval(c.script), c.expected) << c.script;
    }
}

TEST_F(GuiPaths, NameFunctionsWithoutANameReturnNothingAndRefuseTables)
{
    // With no name the function returns no value at all, so select('#') counts 0. An extra
    // argument is ignored, and a table raises a Lua error that Eval reports with the "error: "
    // prefix.
    EXPECT_EQ(Eval("select('#', GUI.GetSkinPathFromName())"), "0");
    EXPECT_EQ(Eval("GUI.GetFontPathFromName('F', 'extra')"), "/srv/game/Resources/Fonts/F/F");
    EXPECT_NE(Eval("GUI.GetCursorPathFromName({})").find("error: "), std::string::npos);
}

TEST_F(GuiPaths, SizesCrossAsTablesMadeByCreateSize)
{
    // The pushed table carries made = true, so PushSizeTable builds it through the script's global
    // CreateSize. ReadSizeTable then reads 12 and 34.5 back from it, and any value that is not a
    // table reads as (0, 0).
    ASSERT_EQ(luaL_dostring(L, "function CreateSize() return {made = true} end"), 0);
    GUI::PushSizeTable(L, 12.0f, 34.5f);
    lua_getfield(L, -1, "made");
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_pop(L, 1);
    EXPECT_EQ(GUI::ReadSizeTable(L, -1), Math::Vector2D(12.0f, 34.5f));
    lua_pushnumber(L, 5);
    EXPECT_EQ(GUI::ReadSizeTable(L, -1), Math::Vector2D(0.0f, 0.0f)) << "a value that is not a table";
    // Clears what the test left on the stack before TearDown closes the state.
    lua_settop(L, 0);
}

} // namespace
