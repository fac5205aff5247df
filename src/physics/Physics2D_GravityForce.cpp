/*
 * Pulls a body with a force of mass times g along a unit direction, with no torque, as a kind of
 * Force. The default pulls along (0,-1) with 9.8. The script constructor takes a table for the
 * direction and a number for g. Create, Save and Load carry the direction and g after the base
 * force's fields.
 */
#include "Physics2D_GravityForce.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Lua_ScriptValues.h"
#include "Physics2D_RigidBody.h"

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewGravityForce() { return new GravityForce(); }

const Core::ClassRegistration g_gravityForceRegistration("Physics2D::GravityForce", &NewGravityForce);

} // namespace

const char* const GravityForce::ScriptClassName = "GravityForce";

GravityForce::GravityForce() : GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f)
{
}

GravityForce::GravityForce(const Math::Vector2D& direction, float g) : direction_(direction), g_(g)
{
    // Normalizing means only g sets the strength, so for example (0,-2) becomes (0,-1).
    direction_.Normalize();
}

GravityForce::GravityForce(lua_State* L) : g_(0.0f)
{
    // Without a table and a second value, g stays 0 and Evaluate produces no force.
    if (lua_gettop(L) < 2 || !lua_istable(L, 1))
        return;
    direction_ = Script::ToVector2D(L, 1);
    direction_.Normalize();
    // luaL_checknumber raises a Lua error if the second value is not a number.
    g_ = static_cast<float>(luaL_checknumber(L, 2));
}

GravityForce* GravityForce::Create() const
{
    auto* copy = new GravityForce(direction_, g_);
    copy->CopyFrom(*this);
    return copy;
}

void GravityForce::Evaluate(float)
{
    const RigidBody* body = GetBody();
    if (body == nullptr)
        return;
    const float m = body->GetMassProperties().GetMass();
    // For example, mass 2 with g 9.8 along (0,-1) gives (0,-19.6).
    SetEvaluated(Math::Vector2D(m * direction_.x * g_, m * direction_.y * g_), 0.0f);
}

const char* GravityForce::GetClassName() const
{
    return g_gravityForceRegistration.name;
}

int GravityForce::GetSize() const
{
    return sizeof(GravityForce);
}

int GravityForce::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void GravityForce::Save(Core::File* file)
{
    Force::Save(file);
    Core::File::WriteVector2D(*file, direction_);
    Core::File::WriteInt32(*file, g_);
}

void GravityForce::Load(Core::File* file)
{
    Force::Load(file);
    Core::File::ReadVector2D(*file, direction_);
    Core::File::ReadInt32(*file, g_);
}

} // namespace Physics2D
