#include "Nocterra_MyLevelFactory.h"

#include "Core_Object.h"
#include "Lua_Script.h"
#include "Lua_ScriptEngine.h"
#include "Lua_ScriptErrorReport.h"
#include "Lua_ScriptHandles.h"
#include "PAL_Paths.h"
#include "Zorvel_Level.h"

#include <cmath>

namespace {

// Converts a script's answer to an index: a finite whole-or-fractional
// number from 0 up to the largest 32-bit value, truncated; false otherwise.
bool ToIndex(lua_State* L, int position, uint32_t& index)
{
    if (lua_type(L, position) != LUA_TNUMBER)
        return false;
    const lua_Number number = lua_tonumber(L, position);
    if (!(number >= 0.0 && number < 4294967296.0))
        return false;
    index = static_cast<uint32_t>(number);
    return true;
}

// Ends the program after the current frame with the "Script Error" box
// showing message, and exit code 1.
void ReportScriptFailure(const char* message)
{
    Script::ReportScriptError(message != nullptr ? message : "");
}

// Whether a script's run ended in an error (which is then on top of its
// thread); a script still waiting has not failed.
bool RunFailed(lua_State* thread)
{
    const int status = lua_status(thread);
    return status != 0 && status != LUA_YIELD;
}

} // namespace

MyLevelFactory::MyLevelFactory()
{
    RunFactoryScript();
}

MyLevelFactory::~MyLevelFactory()
{
    if (script_ != nullptr)
        Script::DestroyScript(script_);
}

bool MyLevelFactory::RunFactoryScript()
{
    if (script_ != nullptr)
        Script::DestroyScript(script_);
    script_ = Script::CreateScript();
    if (script_ == nullptr)
        return false;
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", "LevelFactory.Lua");
    script_->RunScriptFile(path.c_str());
    // A file that did not load has already been reported by the script,
    // which also set exit code 1.
    const bool loaded = !script_->GetBytecode().empty();
    lua_State* thread = script_->GetThread();
    if (loaded && !RunFailed(thread))
        return true;
    if (loaded)
        ReportScriptFailure(lua_tostring(thread, -1));
    Script::DestroyScript(script_);
    script_ = nullptr;
    return false;
}

lua_State* MyLevelFactory::PrepareCall(const char* name)
{
    if (script_ == nullptr || script_->GetThread() == nullptr)
        return nullptr;
    lua_State* thread = script_->GetThread();
    lua_getglobal(thread, name);
    return thread;
}

uint32_t MyLevelFactory::GetLevelsCount()
{
    lua_State* thread = PrepareCall("GetLevelsCount");
    if (thread == nullptr)
        return 0;
    const int top = lua_gettop(thread) - 1;
    uint32_t count = 0;
    if (lua_pcall(thread, 0, 1, 0) != 0 || !ToIndex(thread, -1, count))
        count = 0;
    lua_settop(thread, top);
    return count;
}

Zorvel::Level* MyLevelFactory::CreateLevel(uint32_t index)
{
    lua_State* thread = PrepareCall("CreateLevel");
    if (thread == nullptr)
        return nullptr;
    const int top = lua_gettop(thread) - 1;
    lua_pushnumber(thread, index);
    Zorvel::Level* level = nullptr;
    if (lua_pcall(thread, 1, 1, 0) != 0)
        ReportScriptFailure(lua_tostring(thread, -1));
    else if (lua_isuserdata(thread, -1))
        level = dynamic_cast<Zorvel::Level*>(Script::ToCoreObject(thread, -1));
    lua_settop(thread, top);
    return level;
}

void MyLevelFactory::Reset()
{
    RunFactoryScript();
    lua_State* thread = PrepareCall("Reset");
    if (thread == nullptr)
        return;
    const int top = lua_gettop(thread) - 1;
    lua_pcall(thread, 0, 0, 0);
    lua_settop(thread, top);
}

bool MyLevelFactory::GetLevelIndexFromName(const Core::String& name, uint32_t& index)
{
    lua_State* thread = PrepareCall("GetLevelIndexFromName");
    if (thread == nullptr)
        return false;
    const int top = lua_gettop(thread) - 1;
    lua_pushlstring(thread, name.data(), name.size());
    uint32_t found = 0;
    const bool known = lua_pcall(thread, 1, 1, 0) == 0 && ToIndex(thread, -1, found);
    lua_settop(thread, top);
    if (known)
        index = found;
    return known;
}
