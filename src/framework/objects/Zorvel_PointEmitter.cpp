/*
 * Defines a particle emitter that releases every particle from one fixed point, each heading along
 * a random angle between a minimum and a maximum in degrees. It registers a factory with the class
 * registry, which builds an instance at the origin covering a full turn. It exposes the shared
 * emitter script methods through its method table. Save and Load extend the base emitter's record
 * with the point and both angles in one fixed order, so the two must change together.
 */
#include "Zorvel_PointEmitter.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"
#include "Zorvel_ParticleEmitterScriptMethods.h"
#include "Zorvel_ParticleSystemBase.h"

#include <cmath>

#include <lua.hpp>

namespace Zorvel {

namespace {

Core::Object* NewPointEmitter()
{
    return new PointEmitter(Math::Point2D(0.0f, 0.0f), 0.0f, 360.0f);
}

const Core::ClassRegistration registration("Zorvel::PointEmitter", &NewPointEmitter);

} // namespace

const char* const PointEmitter::ScriptClassName = "PointEmitter";

// The macro expands to the shared emitter entries, and the null pair marks the end of the table.
const Script::MethodEntry<PointEmitter> PointEmitter::ScriptMethods[] = {
    ZORVEL_EMITTER_SCRIPT_METHODS(PointEmitter){nullptr, nullptr},
};

PointEmitter::PointEmitter(const Math::Point2D& position, float minAngle, float maxAngle)
    : position_(position), minAngle_(minAngle), maxAngle_(maxAngle)
{
}

// The base constructor runs first on the same stack. Arguments are then read by position, only up
// to the stack height, so any missing one keeps its member default: a call with one argument keeps
// angles 0 and 360.
PointEmitter::PointEmitter(lua_State* L) : ParticleEmitter(L)
{
    const int count = lua_gettop(L);
    if (count >= 1)
        position_ = Script::ToVector2D(L, 1);
    if (count >= 2)
        minAngle_ = static_cast<float>(luaL_checknumber(L, 2));
    if (count >= 3)
        maxAngle_ = static_cast<float>(luaL_checknumber(L, 3));
}

int PointEmitter::PushToScript(lua_State* L)
{
    return PushHandle(L, ScriptClassName);
}

PointEmitter* PointEmitter::Create() const
{
    // The defaulted copy carries the point and both angles, and CloneScript then runs with the
    // copy and this emitter.
    auto* copy = new PointEmitter(*this);
    CloneScript(copy, *this);
    return copy;
}

const char* PointEmitter::GetClassName() const
{
    return registration.name;
}

int PointEmitter::GetSize() const
{
    return sizeof(PointEmitter);
}

void PointEmitter::Save(Core::File* file)
{
    // The base record comes first, then the point, the minimum and the maximum, and Load reads
    // them back in this same order.
    ParticleEmitter::Save(file);
    Core::File::WriteVector2D(*file, position_);
    Core::File::WriteInt32(*file, minAngle_);
    Core::File::WriteInt32(*file, maxAngle_);
}

void PointEmitter::Load(Core::File* file)
{
    ParticleEmitter::Load(file);
    Core::File::ReadVector2D(*file, position_);
    Core::File::ReadInt32(*file, minAngle_);
    Core::File::ReadInt32(*file, maxAngle_);
}

void PointEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction)
{
    position = position_;
    // The angle is drawn between the bounds and turned into radians, giving a unit direction: with
    // a draw of 90 the direction is (0, 1). The dt argument is not used.
    const float angle = RandomRange(minAngle_, maxAngle_) * Math::DegreesToRadians;
    direction = Math::Vector2D(std::cos(angle), std::sin(angle));
}

} // namespace Zorvel
