// A fresh script engine with the game's script start-up over the project's
// own Resources folder, and a way to run script code in its main state.
#pragma once
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"
#include "ScriptCodeRunner.h"

#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

class GameScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = FindProjectResourceRoot();
        ASSERT_FALSE(root.empty()) << "the project's Resources folder was not found";
        PAL::SetResourceRoot(root.c_str());
        Script::InitEngine();
        GameScriptStartup();
        L = Script::MainState();
    }

    void TearDown() override
    {
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
    }

    /// Runs code in the main state; returns the error message or "(no error)".
    std::string Run(const std::string& code)
    {
        return RunScriptCode(L, code);
    }

    lua_State* L = nullptr;
};
