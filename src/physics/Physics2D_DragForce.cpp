/*
 * Damps a body as a kind of Force. Each Evaluate writes a force opposite the body's velocity and a
 * torque opposite its angular velocity, scaled by the linear and angular coefficients. Create,
 * Save and Load carry both coefficients after the base force's fields.
 */
#include "Physics2D_DragForce.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Physics2D_RigidBody.h"

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewDragForce() { return new DragForce(); }

const Core::ClassRegistration g_dragForceRegistration("Physics2D::DragForce", &NewDragForce);

} // namespace

const char* const DragForce::ScriptClassName = "DragForce";

DragForce::DragForce(float linear, float angular) : linear_(linear), angular_(angular)
{
}

DragForce::DragForce(lua_State* L)
{
    // With fewer than two values both coefficients stay 0; otherwise luaL_checknumber raises a Lua
    // error for a non-number.
    if (lua_gettop(L) < 2)
        return;
    linear_ = static_cast<float>(luaL_checknumber(L, 1));
    angular_ = static_cast<float>(luaL_checknumber(L, 2));
}

DragForce* DragForce::Create() const
{
    auto* copy = new DragForce(linear_, angular_);
    // The constructor sets only the coefficients, so the copy takes the base fields from here.
    copy->CopyFrom(*this);
    return copy;
}

void DragForce::Evaluate(float)
{
    const RigidBody* body = GetBody();
    if (body == nullptr)
        return;
    const Math::Vector2D v = body->GetVelocity();
    // For example, linear 0.5 and velocity (4,-2) give (-2,1), and angular 2 at 30 degrees per
    // second gives a torque of -60 without any radian conversion.
    SetEvaluated(Math::Vector2D(-linear_ * v.x, -linear_ * v.y), -angular_ * body->GetAngularVelocity());
}

const char* DragForce::GetClassName() const
{
    return g_dragForceRegistration.name;
}

int DragForce::GetSize() const
{
    return sizeof(DragForce);
}

int DragForce::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void DragForce::Save(Core::File* file)
{
    Force::Save(file);
    Core::File::WriteInt32(*file, linear_);
    Core::File::WriteInt32(*file, angular_);
}

void DragForce::Load(Core::File* file)
{
    Force::Load(file);
    Core::File::ReadInt32(*file, linear_);
    Core::File::ReadInt32(*file, angular_);
}

} // namespace Physics2D
