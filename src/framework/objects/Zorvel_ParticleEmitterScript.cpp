// ParticleEmitter: the six script methods every emitter class binds.
#include "Zorvel_ParticleEmitter.h"

#include "Lua_MadeObjects.h"
#include "Lua_ScriptCalls.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ParticleEmitterScriptMethods.h"

#include <lua.hpp>

namespace Zorvel {

// Ends with a null pair that marks the end of the table.
const Script::MethodEntry<ParticleEmitter> ParticleEmitter::ScriptMethods[] = {
    ZORVEL_EMITTER_SCRIPT_METHODS(ParticleEmitter){nullptr, nullptr},
};

int ParticleEmitter::ScriptObjectFunction(lua_State* L)
{
    return Script::CallObjectFunction(L, script_);
}

int ParticleEmitter::ScriptGetPositionAndDirection(lua_State* L)
{
    // Without a dt the call returns no values.
    if (lua_gettop(L) < 1)
        return 0;
    const float dt = static_cast<float>(luaL_checknumber(L, 1));
    Math::Point2D position;
    Math::Vector2D direction;
    // Both outputs start default-built, so an emitter without a script answers with those
    // defaults.
    GetPositionAndDirection(dt, position, direction);
    Script::PushPoint2D(L, position);
    Script::PushVector2D(L, direction);
    return 2;
}

int ParticleEmitter::ScriptClone(lua_State* L)
{
    // The clone comes from Create, with its script already cloned, and is handed to the script as
    // a new object.
    return Script::MakeForScript([this] { return Create(); })->PushToScript(L);
}

int ParticleEmitter::ScriptSetScript(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        ChangeScriptFile(luaL_checkstring(L, 1));
    return 0;
}

int ParticleEmitter::ScriptRunScript(lua_State*)
{
    AttachScript();
    return 0;
}

int ParticleEmitter::ScriptAddManagedObject(lua_State* L)
{
    // A non-userdata first argument or a missing name gives no result at all, not false.
    if (lua_gettop(L) < 2 || lua_type(L, 1) != LUA_TUSERDATA)
        return 0;
    Core::Object* object = Script::ToCoreObject(L, 1);
    return Script::PushBoolean(L, AddManagedObject(object, luaL_checkstring(L, 2)));
}

} // namespace Zorvel
