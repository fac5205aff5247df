#include "Lua_ScriptHandles.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// The method check reads a handle's metatable from its userdata header: on
// the library the engine runs with, that read agrees with the API for every
// size of userdata, with and without a metatable.
TEST(ScriptHandlesTest, UserdataHeaderGivesTheMetatableTheApiGives)
{
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    ASSERT_TRUE(Script::UserdataHeaderReadable(L));
    lua_newtable(L);
    const int shared = lua_gettop(L);
    struct Case {
        size_t size;
        bool withMetatable;
    };
    for (const Case& c : {Case{0, false}, Case{0, true}, Case{sizeof(Core::ScriptHandle), true},
                          Case{sizeof(Script::OwningHandle), false}, Case{1000, true}}) {
        const void* block = lua_newuserdata(L, c.size);
        if (c.withMetatable) {
            lua_pushvalue(L, shared);
            lua_setmetatable(L, -2);
        }
        const void* expected = lua_getmetatable(L, -1) ? lua_topointer(L, -1) : nullptr;
        lua_settop(L, shared);
        EXPECT_EQ(Script::UserdataMetatable(block), expected) << c.size << " " << c.withMetatable;
        EXPECT_EQ(Script::UserdataMetatable(block) != nullptr, c.withMetatable) << c.size;
    }
    lua_close(L);
}

} // namespace
