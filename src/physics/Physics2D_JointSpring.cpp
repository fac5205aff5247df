/*
 * Gives the joint kind Spring, which extends JointNail with an axis, a stiffness and a damping.
 * The joint is built in C++ from plain values or from a script call. A class-registry entry lets
 * the registry create empty instances by name, and the class name reported at run time is that
 * same registry string.
 */
#include "Physics2D_JointSpring.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Lua_ScriptValues.h"

#include <lua.hpp>

namespace Physics2D {

namespace {

// Factory for the registry: a default-built joint of no kind, whose fields are filled afterwards.
Core::Object* NewJointSpring() { return new JointSpring(); }

const Core::ClassRegistration g_jointSpringRegistration("Physics2D::JointSpring", &NewJointSpring);

} // namespace

const char* const JointSpring::ScriptClassName = "JointSpring";

JointSpring::JointSpring(const Math::Vector2D& anchor, const Math::Vector2D& axis, float stiffness, float damping,
                         float errorReduction)
    : JointNail(anchor, errorReduction)
{
    // Set after the JointNail base has run, so the joint reports itself as a spring.
    Type = Spring;
    axis_ = axis;
    stiffness_ = stiffness;
    damping_ = damping;
}

JointSpring::JointSpring(lua_State* L)
{
    // Fewer than five arguments, or a non-table first argument, leaves a default joint of no kind
    // and raises nothing.
    if (lua_gettop(L) < 5 || !lua_istable(L, 1))
        return;
    const Math::Vector2D axis = Script::ToVector2D(L, 2);
    // luaL_checknumber raises a script error on a non-number, before any field of this joint is
    // assigned.
    const float stiffness = static_cast<float>(luaL_checknumber(L, 3));
    const float damping = static_cast<float>(luaL_checknumber(L, 4));
    ReadScriptNail(L, 5);
    // Type and the spring fields are written only once every argument has been read.
    Type = Spring;
    axis_ = axis;
    stiffness_ = stiffness;
    damping_ = damping;
}

const char* JointSpring::GetClassName() const
{
    return g_jointSpringRegistration.name;
}

int JointSpring::GetSize() const
{
    return sizeof(JointSpring);
}

int JointSpring::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

} // namespace Physics2D
