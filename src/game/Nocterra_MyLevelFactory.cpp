#include "Nocterra_MyLevelFactory.h"

#include "Core_Object.h"
#include "Lua_Script.h"
#include "Lua_ProtectedCall.h"
#include "Lua_ScriptCalls.h"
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

int NoArguments(lua_State*)
{
    return 0;
}

// Calls the global function name of the factory script's thread with the
// arguments push pushes (it returns their number), for one result; read
// then sees the result, or the error when ran is false, on top of the
// thread. The function is looked up inside the call, and the whole step goes
// through the script engine's protected gateway. A null thread does nothing.
template <class Push, class Read>
void CallScriptFunction(lua_State* thread, const char* name, Push push, Read read)
{
    if (thread == nullptr)
        return;
    Script::RunProtected(thread, [&](lua_State* L) {
        Script::PushGlobalCall(L, name, LUA_MULTRET);
        const int count = push(L);
        const bool ran = lua_pcall(L, count, 1, 0) == 0;
        read(L, ran);
    });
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

lua_State* MyLevelFactory::Thread() const
{
    return script_ != nullptr ? script_->GetThread() : nullptr;
}

uint32_t MyLevelFactory::GetLevelsCount()
{
    uint32_t count = 0;
    CallScriptFunction(Thread(), "GetLevelsCount", NoArguments, [&count](lua_State* L, bool ran) {
        if (!ran || !ToIndex(L, -1, count))
            count = 0;
    });
    return count;
}

Zorvel::Level* MyLevelFactory::CreateLevel(uint32_t index)
{
    Zorvel::Level* level = nullptr;
    CallScriptFunction(
        Thread(), "CreateLevel",
        [index](lua_State* L) {
            lua_pushnumber(L, index);
            return 1;
        },
        [&level](lua_State* L, bool ran) {
            if (!ran)
                ReportScriptFailure(lua_tostring(L, -1));
            else if (lua_isuserdata(L, -1))
                level = dynamic_cast<Zorvel::Level*>(Script::ToCoreObject(L, -1));
        });
    return level;
}

void MyLevelFactory::Reset()
{
    RunFactoryScript();
    CallScriptFunction(Thread(), "Reset", NoArguments, [](lua_State*, bool) {});
}

bool MyLevelFactory::GetLevelIndexFromName(const Core::String& name, uint32_t& index)
{
    uint32_t found = 0;
    bool known = false;
    CallScriptFunction(
        Thread(), "GetLevelIndexFromName",
        [&name](lua_State* L) {
            lua_pushlstring(L, name.data(), name.size());
            return 1;
        },
        [&](lua_State* L, bool ran) { known = ran && ToIndex(L, -1, found); });
    if (known)
        index = found;
    return known;
}
