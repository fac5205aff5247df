/*
 * Places particles on a circle's outline for the particle emitter base. Each emission picks a
 * random angle, leaves along that unit direction and starts at the centre plus the radius times
 * it. The centre and radius come from a constructor, the script constructor or Load. Save writes
 * them after the base emitter's part, in the order Load reads them.
 */
#include "Zorvel_CircleEmitter.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Lua_ScriptValues.h"
#include "Math_Circle2D.h"
#include "Zorvel_ParticleEmitterScriptMethods.h"
#include "Zorvel_ParticleSystemBase.h"

#include <cmath>

#include <lua.hpp>

namespace Zorvel {

namespace {

// The registry's form is a circle of radius 100 at the origin, which Load then overwrites.
Core::Object* NewCircleEmitter()
{
    return new CircleEmitter(Math::Circle2D(Math::Point2D(0.0f, 0.0f), 100.0f));
}

const Core::ClassRegistration registration("Zorvel::CircleEmitter", &NewCircleEmitter);

// A full turn in radians, as a 32-bit float.
constexpr float FullTurn = static_cast<float>(2.0 * 3.141592653589793);

} // namespace

const char* const CircleEmitter::ScriptClassName = "CircleEmitter";

const Script::MethodEntry<CircleEmitter> CircleEmitter::ScriptMethods[] = {
    ZORVEL_EMITTER_SCRIPT_METHODS(CircleEmitter){nullptr, nullptr},
};

CircleEmitter::CircleEmitter(const Math::Circle2D& circle) : center_(circle.center), radius_(circle.radius) {}

CircleEmitter::CircleEmitter(lua_State* L) : ParticleEmitter(L)
{
    // The base constructor has already read the script state; missing arguments keep the defaults,
    // and a radius that is not a number raises a script error.
    const int count = lua_gettop(L);
    if (count >= 1)
        center_ = Script::ToPoint2D(L, 1);
    if (count >= 2)
        radius_ = static_cast<float>(luaL_checknumber(L, 2));
}

int CircleEmitter::PushToScript(lua_State* L)
{
    return PushHandle(L, ScriptClassName);
}

CircleEmitter* CircleEmitter::Create() const
{
    auto* copy = new CircleEmitter(*this);
    // The script part is cloned separately from the member-wise copy.
    CloneScript(copy, *this);
    return copy;
}

const char* CircleEmitter::GetClassName() const
{
    return registration.name;
}

int CircleEmitter::GetSize() const
{
    return sizeof(CircleEmitter);
}

void CircleEmitter::Save(Core::File* file)
{
    ParticleEmitter::Save(file);
    Core::File::WriteVector2D(*file, center_);
    Core::File::WriteInt32(*file, radius_);
}

void CircleEmitter::Load(Core::File* file)
{
    ParticleEmitter::Load(file);
    Core::File::ReadVector2D(*file, center_);
    Core::File::ReadInt32(*file, radius_);
}

void CircleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction)
{
    // Worked case: an angle of a quarter turn gives a direction of about (0, 1), so a centre of
    // (10, 20) with radius 100 emits near (10, 120), moving straight up; dt is not used.
    const float angle = RandomRange(0.0f, FullTurn);
    direction = Math::Vector2D(std::cos(angle), std::sin(angle));
    position = center_ + direction * radius_;
}

} // namespace Zorvel
