#pragma once
// A fixture for the collision classes driven from scripts: a fresh script
// engine with the project's library scripts run and the collision classes
// (and the shapes they take) registered; and the bytes of saved data.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionHotSpot.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_ScriptClasses.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Collision2D_ZorRect.h"
#include "Core_MemoryFile.h"
#include "Lua_ClassBinding.h"
#include "Lua_LibraryScripts.h"
#include "Lua_ScriptEngine.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "PAL_Paths.h"
#include "ProjectResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace CollisionTest {

class CollisionScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string root = FindProjectResourceRoot();
        ASSERT_FALSE(root.empty()) << "the project's Resources folder was not found";
        PAL::SetResourceRoot(root.c_str());
        Script::InitEngine();
        L = Script::MainState();
        Script::RunLibraryScripts(L);
        Script::ClassBinding<Math::Circle2D>::Register(L);
        Script::ClassBinding<Math::LineSegment2D>::Register(L);
        Collision2D::RegisterScriptClasses(L);
    }

    void TearDown() override
    {
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
    }

    /// Runs code; the error message, or "" when it ran.
    std::string ErrorOf(const std::string& code)
    {
        const int top = lua_gettop(L);
        std::string message;
        if (luaL_dostring(L, code.c_str()) != 0)
            message = lua_tostring(L, -1);
        lua_settop(L, top);
        return message;
    }

    /// Runs code, which must run.
    void Run(const std::string& code) { EXPECT_EQ(ErrorOf(code), "") << code; }

    /// The number the expression gives (NaN when it is none).
    double Number(const std::string& expression)
    {
        const int top = lua_gettop(L);
        double value = std::nan("");
        if (luaL_dostring(L, ("return " + expression).c_str()) == 0 && lua_isnumber(L, -1))
            value = lua_tonumber(L, -1);
        else
            ADD_FAILURE() << expression << ": " << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "not a number");
        lua_settop(L, top);
        return value;
    }

    /// Pushes obj as the script global name.
    template <class T>
    void SetGlobal(const char* name, T* object)
    {
        object->PushToScript(L);
        lua_setglobal(L, name);
    }

    lua_State* L = nullptr;
};

/// The bytes a memory file holds.
inline std::vector<uint8_t> Bytes(const Core::MemoryFile& file)
{
    const auto* data = static_cast<const uint8_t*>(file.GetData());
    return std::vector<uint8_t>(data, data + file.GetLength());
}

} // namespace CollisionTest
