/*
 * Defines a particle emitter that releases particles from the outline of an axis-aligned
 * rectangle. Each particle moves along the fixed direction of the side it starts on. The rectangle
 * is kept as four corners from MakeCorners, and side k runs from corner k to corner k + 1,
 * wrapping at 4. SideDirection is indexed by the same side numbers, so the corner order and the
 * direction table must stay aligned. The registry factory builds a 100 by 100 rectangle at the
 * origin.
 */
#include "Zorvel_RectangleEmitter.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ParticleEmitterScriptMethods.h"
#include "Zorvel_ParticleSystemBase.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

Core::Object* NewRectangleEmitter()
{
    return new RectangleEmitter(0.0f, 0.0f, 100.0f, 100.0f);
}

const Core::ClassRegistration registration("Zorvel::RectangleEmitter", &NewRectangleEmitter);

} // namespace

const char* const RectangleEmitter::ScriptClassName = "RectangleEmitter";

const Script::MethodEntry<RectangleEmitter> RectangleEmitter::ScriptMethods[] = {
    ZORVEL_EMITTER_SCRIPT_METHODS(RectangleEmitter){nullptr, nullptr},
};

RectangleEmitter::RectangleEmitter(float x, float y, float width, float height)
{
    RectangleEmitter::MakeCorners(x, y, width, height, corners_);
}

RectangleEmitter::RectangleEmitter(lua_State* L) : ParticleEmitter(L)
{
    float values[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    const int count = lua_gettop(L);
    // Up to four numbers are read by position, and missing trailing ones keep the defaults, so
    // arguments (10, 20) give a 100 by 100 rectangle with its first corner at (10, 20). A
    // non-number raises a script error through luaL_checknumber.
    for (int i = 0; i < 4 && i < count; ++i)
        values[i] = static_cast<float>(luaL_checknumber(L, i + 1));
    RectangleEmitter::MakeCorners(values[0], values[1], values[2], values[3], corners_);
}

int RectangleEmitter::PushToScript(lua_State* L)
{
    return PushHandle(L, ScriptClassName);
}

RectangleEmitter* RectangleEmitter::Create() const
{
    auto* copy = new RectangleEmitter(*this);
    CloneScript(copy, *this);
    return copy;
}

const char* RectangleEmitter::GetClassName() const
{
    return registration.name;
}

int RectangleEmitter::GetSize() const
{
    return sizeof(RectangleEmitter);
}

void RectangleEmitter::Save(Core::File* file)
{
    ParticleEmitter::Save(file);
    // All four corners are stored after the base record rather than x, y, width and height, so
    // Load restores the shape directly without calling MakeCorners.
    for (const Math::Point2D& corner : corners_)
        Core::File::WriteVector2D(*file, corner);
}

void RectangleEmitter::Load(Core::File* file)
{
    ParticleEmitter::Load(file);
    for (Math::Point2D& corner : corners_)
        Core::File::ReadVector2D(*file, corner);
}

void RectangleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction)
{
    // The side number selects the start corner, and (side + 1) % 4 wraps side 3 back to corner 0.
    const int32_t side = RandomInt(3);
    const float t = RandomRange(0.0f, 1.0f);
    const Math::Point2D& start = corners_[side];
    const Math::Point2D& end = corners_[(side + 1) % 4];
    // The point is found by linear interpolation along the side: from (0, 0) to (100, 0) with t =
    // 0.25 it is (25, 0). The dt argument is not used.
    position = start + (end - start) * t;
    // With a positive width and height each direction points away from the interior: side 0 lies
    // at the smallest y and leaves along (0, -1), and side 1 lies at the largest x and leaves
    // along (1, 0).
    direction = SideDirection(side);
}

void RectangleEmitter::MakeCorners(float x, float y, float width, float height, Math::Point2D corners[4])
{
    corners[0] = Math::Point2D(x, y);
    corners[1] = Math::Point2D(x + width, y);
    corners[2] = Math::Point2D(x + width, y + height);
    corners[3] = Math::Point2D(x, y + height);
}

Math::Vector2D RectangleEmitter::SideDirection(int32_t side)
{
    static const Math::Vector2D directions[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
    // Masking with 3 keeps the index inside the table for any input, so 5 maps to side 1.
    return directions[side & 3];
}

} // namespace Zorvel
