#pragma once
// A running script engine for game-object tests: the project's library
// scripts (CreatePoint and friends) in its main state, the class
// "GameObject" registered, and object scripts written to a temporary
// resource folder.
#include "Core_ObjectPtr.h"
#include "Lua_ClassBinding.h"
#include "Lua_LibraryScripts.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "Zorvel_GameObject.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <lua.hpp>

namespace ObjectTest {

class ScriptedObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvel-objects-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        Script::InitEngine();
        main_ = Script::MainState();
        const std::string root = FindProjectResourceRoot();
        ASSERT_FALSE(root.empty());
        PAL::SetResourceRoot(root.c_str());
        Script::RunLibraryScripts(main_);
        PAL::SetResourceRoot(folder_.c_str());
        Script::ClassBinding<Zorvel::GameObject>::Register(main_);
    }

    void TearDown() override
    {
        held_.clear();
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        std::filesystem::remove_all(folder_);
    }

    /// Writes an object script below Resources/Scripts.
    void WriteScript(const std::string& name, const std::string& code)
    {
        const std::filesystem::path full = std::filesystem::path(folder_) / "Resources" / "Scripts" / name;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << code;
    }

    /// Runs code in the main state; fails the test on an error.
    void DoMain(const std::string& code)
    {
        if (luaL_dostring(main_, code.c_str()) != 0) {
            ADD_FAILURE() << code << ": " << lua_tostring(main_, -1);
            lua_settop(main_, 0);
        }
    }

    /// A global number of a script's thread.
    static double ScriptNumber(LuaScript* script, const char* name)
    {
        lua_State* thread = script->GetThread();
        lua_getfield(thread, LUA_GLOBALSINDEX, name);
        const double value = lua_tonumber(thread, -1);
        lua_pop(thread, 1);
        return value;
    }

    /// A global number of the main state.
    double MainNumber(const char* name)
    {
        lua_getglobal(main_, name);
        const double value = lua_tonumber(main_, -1);
        lua_pop(main_, 1);
        return value;
    }

    /// The engine object a main-state global holds, kept alive by the test
    /// (by a counted reference: others may hold it too) until its end.
    template <class T>
    T* Global(const char* name)
    {
        lua_getglobal(main_, name);
        Core::Object* object = Script::ToCoreObject(main_, -1);
        lua_pop(main_, 1);
        held_.emplace_back(object);
        return dynamic_cast<T*>(object);
    }

    std::string folder_;
    lua_State* main_ = nullptr;
    std::vector<Core::ObjectPtr> held_;
};

} // namespace ObjectTest
