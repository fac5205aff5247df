#pragma once
// Helpers shared by the script engine's tests: a temporary resource folder and
// a fixture that runs a fresh script engine on it.
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

namespace ScriptTest {

/// A folder below the system's temporary directory, removed with everything
/// in it when the object goes.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-script-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }

    const std::string& Path() const { return path_; }

    /// Writes text to the file at the relative path, creating its folders;
    /// returns the full path.
    std::string Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path full = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << text;
        return full.string();
    }

private:
    std::string path_;
};

/// A running script engine whose resource root is a temporary folder.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PAL::SetResourceRoot(folder_.Path().c_str());
        Script::InitEngine();
        main_ = Script::MainState();
    }

    void TearDown() override
    {
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
    }

    /// Writes a script file below Resources/Scripts and returns its path.
    std::string WriteScript(const std::string& name, const std::string& code)
    {
        return folder_.Write("Resources/Scripts/" + name, code);
    }

    /// A new script run from a file holding code.
    LuaScript* Run(const std::string& name, const std::string& code)
    {
        LuaScript* script = Script::CreateScript();
        script->RunScriptFile(WriteScript(name, code).c_str());
        return script;
    }

    /// Runs code in the main state; fails the test on an error.
    void DoMain(const std::string& code)
    {
        const int top = lua_gettop(main_);
        if (luaL_dostring(main_, code.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(main_, -1);
        }
        lua_settop(main_, top);
    }

    /// Calls the global function name of the script's thread (protected, no
    /// arguments); returns the status and leaves the stack as it was.
    int CallEvent(LuaScript* script, const char* name)
    {
        lua_State* thread = script->GetThread();
        const int top = lua_gettop(thread);
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        const int status = lua_pcall(thread, 0, 0, 0);
        lua_settop(thread, top);
        return status;
    }

    /// The number held by a global of L (through L's own globals).
    static double Number(lua_State* L, const char* name)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    /// Whether a global of L is nil.
    static bool IsNil(lua_State* L, const char* name)
    {
        lua_getfield(L, LUA_GLOBALSINDEX, name);
        const bool nil = lua_isnil(L, -1);
        lua_pop(L, 1);
        return nil;
    }

    TempFolder folder_;
    lua_State* main_ = nullptr;
};

} // namespace ScriptTest
