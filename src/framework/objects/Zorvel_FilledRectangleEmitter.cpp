/*
 * Implements the filled-rectangle particle emitter. A factory is registered under the class name
 * that builds a 100 by 100 rectangle at the origin. Corners come from C++ or script arguments.
 * Each particle is placed at a random point spanning corner 0 to the far edges, with its direction
 * taken from one of the rectangle's sides. Save writes the base emitter's part and then the four
 * corners in order, and Load must read them back in that same order.
 */
#include "Zorvel_FilledRectangleEmitter.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Lua_ScriptValues.h"
#include "Zorvel_ParticleEmitterScriptMethods.h"
#include "Zorvel_ParticleSystemBase.h"
#include "Zorvel_RectangleEmitter.h"

#include <lua.hpp>

namespace Zorvel {

namespace {

Core::Object* NewFilledRectangleEmitter()
{
    return new FilledRectangleEmitter(0.0f, 0.0f, 100.0f, 100.0f);
}

// The registered name is also what GetClassName returns, so saved data and the factory lookup
// share one string.
const Core::ClassRegistration registration("Zorvel::FilledRectangleEmitter", &NewFilledRectangleEmitter);

} // namespace

const char* const FilledRectangleEmitter::ScriptClassName = "FilledRectangleEmitter";

const Script::MethodEntry<FilledRectangleEmitter> FilledRectangleEmitter::ScriptMethods[] = {
    ZORVEL_EMITTER_SCRIPT_METHODS(FilledRectangleEmitter){nullptr, nullptr},
};

FilledRectangleEmitter::FilledRectangleEmitter(float x, float y, float width, float height)
{
    RectangleEmitter::MakeCorners(x, y, width, height, corners_);
}

FilledRectangleEmitter::FilledRectangleEmitter(lua_State* L) : ParticleEmitter(L)
{
    // Arguments the script omits keep these defaults. For example, a call with (10, 20) gives
    // values {10, 20, 100, 100}: a 100 by 100 rectangle at (10, 20).
    float values[4] = {0.0f, 0.0f, 100.0f, 100.0f};
    const int count = lua_gettop(L);
    for (int i = 0; i < 4 && i < count; ++i)
        values[i] = static_cast<float>(luaL_checknumber(L, i + 1));
    RectangleEmitter::MakeCorners(values[0], values[1], values[2], values[3], corners_);
}

int FilledRectangleEmitter::PushToScript(lua_State* L)
{
    return PushHandle(L, ScriptClassName);
}

FilledRectangleEmitter* FilledRectangleEmitter::Create() const
{
    auto* copy = new FilledRectangleEmitter(*this);
    // The copy constructor copies only C++ state, so the script part is carried over separately
    // here.
    CloneScript(copy, *this);
    return copy;
}

const char* FilledRectangleEmitter::GetClassName() const
{
    return registration.name;
}

int FilledRectangleEmitter::GetSize() const
{
    return sizeof(FilledRectangleEmitter);
}

void FilledRectangleEmitter::Save(Core::File* file)
{
    ParticleEmitter::Save(file);
    for (const Math::Point2D& corner : corners_)
        Core::File::WriteVector2D(*file, corner);
}

void FilledRectangleEmitter::Load(Core::File* file)
{
    ParticleEmitter::Load(file);
    for (Math::Point2D& corner : corners_)
        Core::File::ReadVector2D(*file, corner);
}

void FilledRectangleEmitter::GetPositionAndDirection(float, Math::Point2D& position, Math::Vector2D& direction)
{
    // The side only chooses the leaving direction, through the same side directions the outline
    // emitter uses; the position does not depend on it.
    const int32_t side = RandomInt(3);
    // x spans corner 0 to corner 1 and y spans corner 0 to corner 3, so the point can fall
    // anywhere inside the rectangle, edges included.
    const float x = RandomRange(corners_[0].x, corners_[1].x);
    const float y = RandomRange(corners_[0].y, corners_[3].y);
    position = Math::Point2D(x, y);
    direction = RectangleEmitter::SideDirection(side);
}

} // namespace Zorvel
