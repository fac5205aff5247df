/*
 * Defines a force that applies one stored vector every step, in a mode fixed by the constructor
 * used: a plain force, a torque kept in the vector's x, or a force at a point. Script construction
 * picks a constructor from the Lua stack's argument count and types. Save and Load append the mode
 * after the base force's fields.
 */
#include "Physics2D_ConstantForce.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"

#include <cmath>

#include <lua.hpp>

namespace Physics2D {

namespace {

Core::Object* NewConstantForce() { return new ConstantForce(); }

// Ties the registry name to the factory that builds the zero force; GetClassName returns this same
// name.
const Core::ClassRegistration g_constantForceRegistration("Physics2D::ConstantForce", &NewConstantForce);

float CheckFloat(lua_State* L, int index)
{
    return static_cast<float>(luaL_checknumber(L, index));
}

// The unit direction a script gave at index: a table made unit length, or an
// angle in degrees.
Math::Vector2D DirectionArgument(lua_State* L, int index)
{
    if (lua_istable(L, index)) {
        Math::Vector2D direction = Script::ToVector2D(L, index);
        direction.Normalize();
        return direction;
    }
    // A number is an angle in degrees, so 90 gives roughly (0, 1).
    const float angle = CheckFloat(L, index) * Math::DegreesToRadians;
    return Math::Vector2D(std::cos(angle), std::sin(angle));
}

bool IsTableOrNumber(lua_State* L, int index)
{
    return lua_istable(L, index) || lua_type(L, index) == LUA_TNUMBER;
}

} // namespace

const char* const ConstantForce::ScriptClassName = "ConstantForce";

ConstantForce::ConstantForce(const Math::Vector2D& vector, float timeToLive)
    : Force(Math::Vector2D(), vector, timeToLive), mode_(ForceMode)
{
}

ConstantForce::ConstantForce(float torque, float timeToLive)
    : Force(Math::Vector2D(), Math::Vector2D(torque, torque), timeToLive), mode_(TorqueMode)
{
}

ConstantForce::ConstantForce(const Math::Vector2D& point, const Math::Vector2D& vector, float timeToLive)
    : Force(point, vector, timeToLive), mode_(ForceAtPointMode)
{
}

ConstantForce::ConstantForce(lua_State* L)
{
    // A form that matches none of the branches, such as two arguments whose first is a string,
    // leaves the default zero force.
    const int count = lua_gettop(L);
    if (count == 2) {
        if (lua_istable(L, 1))
            *this = ConstantForce(Script::ToVector2D(L, 1), CheckFloat(L, 2));
        else if (lua_type(L, 1) == LUA_TNUMBER)
            *this = ConstantForce(CheckFloat(L, 1), CheckFloat(L, 2));
    } else if (count == 3 && IsTableOrNumber(L, 2)) {
        // A table second argument means (point, vector, ttl); a number means (direction or angle,
        // magnitude, ttl), so (0, 5, 2) gives the vector (5, 0) for 2 seconds.
        if (lua_istable(L, 2))
            *this = ConstantForce(Script::ToPoint2D(L, 1), Script::ToVector2D(L, 2), CheckFloat(L, 3));
        else
            *this = ConstantForce(DirectionArgument(L, 1) * CheckFloat(L, 2), CheckFloat(L, 3));
    } else if (count >= 4) {
        // Arguments past the fourth are ignored.
        const Math::Vector2D direction = DirectionArgument(L, 2);
        *this = ConstantForce(Script::ToPoint2D(L, 1), direction * CheckFloat(L, 3), CheckFloat(L, 4));
    }
}

ConstantForce* ConstantForce::Create() const
{
    auto* copy = new ConstantForce();
    copy->CopyFrom(*this);
    // The mode is set explicitly after CopyFrom, so the copy applies its vector the same way the
    // original does.
    copy->mode_ = mode_;
    return copy;
}

void ConstantForce::Evaluate(float)
{
    switch (mode_) {
    case ForceMode:
        SetEvaluated(vector_, 0.0f);
        break;
    case TorqueMode:
        // Only x is read; the torque constructor stores the torque in both components.
        SetEvaluated(Math::Vector2D(), vector_.x);
        break;
    case ForceAtPointMode:
        // The torque is the 2D cross product of the lever arm and the vector: an arm of (1, 0) and
        // a vector of (0, 2) give 1·2 − 0·0 = 2.
        SetEvaluated(vector_, GetLeverArm().x * vector_.y - GetLeverArm().y * vector_.x);
        break;
    // Any other mode value, such as one read from a file, leaves the evaluated force unset.
    default:
        break;
    }
}

const char* ConstantForce::GetClassName() const
{
    return g_constantForceRegistration.name;
}

int ConstantForce::GetSize() const
{
    return sizeof(ConstantForce);
}

int ConstantForce::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), ScriptClassName);
}

void ConstantForce::Save(Core::File* file)
{
    Force::Save(file);
    // Load must read the mode in this same position, after the base fields.
    Core::File::WriteInt32(*file, mode_);
}

void ConstantForce::Load(Core::File* file)
{
    Force::Load(file);
    Core::File::ReadInt32(*file, mode_);
}

} // namespace Physics2D
