/*
 * Emits particles from random points on the segment from A to B, heading along the segment's
 * normal. The registry form starts as a zero-length segment at the origin, and the script
 * constructor reads A and B from the arguments it is given. Save and Load add the two points after
 * the ParticleEmitter part, in the same order.
 */
#include "Zorvel_LineEmitter.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ParticleEmitterScriptMethods.h"
#include "Zorvel_ParticleSystemBase.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

Core::Object* NewLineEmitter()
{
    // Both points are overwritten by Load.
    return new LineEmitter(Math::Point2D(0.0f, 0.0f), Math::Point2D(0.0f, 0.0f));
}

const Core::ClassRegistration registration("Zorvel::LineEmitter", &NewLineEmitter);

} // namespace

const char* const LineEmitter::ScriptClassName = "LineEmitter";

// The macro expands to the method entries shared by the emitters, followed here by the closing
// null entry.
const Script::MethodEntry<LineEmitter> LineEmitter::ScriptMethods[] = {
    ZORVEL_EMITTER_SCRIPT_METHODS(LineEmitter){nullptr, nullptr},
};

LineEmitter::LineEmitter(const Math::Point2D& a, const Math::Point2D& b) : a_(a), b_(b) {}

LineEmitter::LineEmitter(lua_State* L) : ParticleEmitter(L)
{
    const int count = lua_gettop(L);
    if (count >= 1)
        a_ = Script::ToPoint2D(L, 1);
    if (count >= 2)
        b_ = Script::ToPoint2D(L, 2);
}

int LineEmitter::PushToScript(lua_State* L)
{
    return PushHandle(L, ScriptClassName);
}

LineEmitter* LineEmitter::Create() const
{
    auto* copy = new LineEmitter(*this);
    // CloneScript is given the copy after the copy constructor has taken both points.
    CloneScript(copy, *this);
    return copy;
}

const char* LineEmitter::GetClassName() const
{
    return registration.name;
}

int LineEmitter::GetSize() const
{
    return sizeof(LineEmitter);
}

void LineEmitter::Save(Core::File* file)
{
    ParticleEmitter::Save(file);
    Core::File::WriteVector2D(*file, a_);
    Core::File::WriteVector2D(*file, b_);
}

void LineEmitter::Load(Core::File* file)
{
    ParticleEmitter::Load(file);
    Core::File::ReadVector2D(*file, a_);
    Core::File::ReadVector2D(*file, b_);
}

void LineEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction)
{
    // Example: A (0, 0), B (4, 0) and t 0.25 give d (4, 0), the position (1, 0) and the direction
    // (-0, 4), which normalises to (0, 1).
    const float t = RandomRange(0.0f, 1.0f);
    const Math::Vector2D d = b_ - a_;
    position = a_ + d * t;
    direction = Math::Vector2D(-d.y, d.x);
    direction.Normalize();
}

} // namespace Zorvel
