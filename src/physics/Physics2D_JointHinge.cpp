/*
 * Hinge joint: a nail whose Type is Hinge and whose angle limit is set. JointNail's UpdateRowCount
 * and FillRows then add the limit row whenever the relative angle reaches plus or minus that
 * limit.
 */
#include "Physics2D_JointHinge.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewJointHinge() { return new JointHinge(); }

const Core::ClassRegistration g_jointHingeRegistration("Physics2D::JointHinge", &NewJointHinge);

} // namespace

const char* const JointHinge::ScriptClassName = "JointHinge";

JointHinge::JointHinge(const Math::Vector2D& anchor, float limitDegrees, float errorReduction)
    : JointNail(anchor, errorReduction)
{
    Type = Hinge;
    angleLimit_ = limitDegrees;
}

JointHinge::JointHinge(lua_State* L)
{
    // The script form is (anchor table, limit, e). ReadScriptNail replaces *this with a plain
    // nail, so Type and the limit are set after it.
    if (lua_gettop(L) < 3 || !lua_istable(L, 1))
        return;
    const float limit = static_cast<float>(luaL_checknumber(L, 2));
    ReadScriptNail(L, 3);
    Type = Hinge;
    angleLimit_ = limit;
}

const char* JointHinge::GetClassName() const
{
    return g_jointHingeRegistration.name;
}

int JointHinge::GetSize() const
{
    return sizeof(JointHinge);
}

int JointHinge::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

} // namespace Physics2D
