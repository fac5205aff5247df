// The script-visible shapes push handles to themselves under their script
// class names.
#include "Core_ScriptHandle.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

namespace {

class ShapeHandles : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        for (const char* name : {"Circle2D", "Line2D", "Ray2D", "LineSegment2D"}) {
            luaL_newmetatable(L, name);
            lua_pop(L, 1);
        }
    }
    void TearDown() override { lua_close(L); }

    // Checks the value on top of the stack is a handle to object with the
    // metatable named className, and pops it.
    void ExpectHandle(const void* object, const char* className)
    {
        ASSERT_EQ(lua_type(L, -1), LUA_TUSERDATA);
        const auto* handle = static_cast<const Core::ScriptHandle*>(lua_touserdata(L, -1));
        EXPECT_EQ(Core::HandleObject(*handle), object) << className;
        ASSERT_TRUE(lua_getmetatable(L, -1));
        luaL_getmetatable(L, className);
        EXPECT_TRUE(lua_rawequal(L, -1, -2)) << className;
        lua_pop(L, 3);
    }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(ShapeHandles, EachShapePushesItselfUnderItsClassName)
{
    Math::Circle2D circle;
    Math::Line2D line;
    Math::Ray2D ray;
    Math::LineSegment2D segment;
    // Registered live as the shapes' holders do, so the handles name them.
    const void* shapes[] = {&circle, &line, &ray, &segment};
    for (const void* shape : shapes)
        Core::RegisterLiveObject(shape);

    EXPECT_EQ(circle.PushToScript(L), 1);
    ExpectHandle(&circle, "Circle2D");
    EXPECT_EQ(line.PushToScript(L), 1);
    ExpectHandle(&line, "Line2D");
    EXPECT_EQ(ray.PushToScript(L), 1);
    ExpectHandle(&ray, "Ray2D");
    EXPECT_EQ(segment.PushToScript(L), 1);
    ExpectHandle(&segment, "LineSegment2D");
    EXPECT_EQ(lua_gettop(L), 0);

    EXPECT_EQ(circle.GetScript(), nullptr);
    EXPECT_EQ(line.GetScript(), nullptr);
    EXPECT_EQ(ray.GetScript(), nullptr);
    EXPECT_EQ(segment.GetScript(), nullptr);
    for (const void* shape : shapes)
        Core::UnregisterLiveObject(shape);
}

TEST_F(ShapeHandles, EveryPushIsAFreshUserdata)
{
    Math::Circle2D circle;
    circle.PushToScript(L);
    circle.PushToScript(L);
    EXPECT_NE(lua_touserdata(L, -1), lua_touserdata(L, -2));
    lua_pop(L, 2);
}
