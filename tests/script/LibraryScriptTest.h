#pragma once
// A fixture for tests that need the project's real library scripts (the
// makers CreatePoint, CreateVector and CreateColor among them): a fresh
// script engine on a temporary resource folder, with the library scripts
// from the project's Resources run in its main state.
#include "Lua_LibraryScripts.h"
#include "ProjectResources.h"
#include "ScriptCodeRunner.h"
#include "ScriptTestSupport.h"

#include <string>

namespace ScriptTest {

class LibraryScriptTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const std::string root = FindProjectResourceRoot();
        ASSERT_FALSE(root.empty()) << "the project's Resources folder was not found";
        PAL::SetResourceRoot(root.c_str());
        Script::RunLibraryScripts(main_);
        PAL::SetResourceRoot(folder_.Path().c_str());
        lua_getglobal(main_, "CreatePoint");
        ASSERT_TRUE(lua_isfunction(main_, -1)) << "the library scripts did not run";
        lua_settop(main_, 0);
    }

    /// Runs code on L and leaves its results on the stack; returns the index
    /// of the first result, or 0 (with a test failure) on an error.
    static int Results(lua_State* L, const std::string& code)
    {
        const int first = lua_gettop(L) + 1;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            ADD_FAILURE() << code << ": " << lua_tostring(L, -1);
            lua_settop(L, first - 1);
            return 0;
        }
        return first;
    }

    /// Runs code on L, which must fail; returns the error message.
    static std::string ErrorOf(lua_State* L, const std::string& code)
    {
        return RunScriptCode(L, code);
    }

    /// Runs code on L, which must succeed; fails the test otherwise.
    static void Check(lua_State* L, const std::string& code)
    {
        EXPECT_EQ(ErrorOf(L, code), "(no error)") << code;
    }
};

} // namespace ScriptTest
