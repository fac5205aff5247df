/*
 * Holds a body's mass, inertia, centre of mass and the two cached inverses, and exposes them to
 * scripts. SetMass and SetInertia recompute each inverse through Inverse so that it matches its
 * value. The inverses are replaced wholesale only by Load, which restores them as saved, and by
 * assignment, which copies them as stored. The script methods are reached through the
 * ScriptMethods table on a userdata whose metatable FromScript checks.
 */
#include "Physics2D_MassProperties.h"

#include "Core_File.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"

#include <cmath>

#include <lua.hpp>

namespace Physics2D {

namespace {

float CheckFloat(lua_State* L, int index)
{
    return static_cast<float>(luaL_checknumber(L, index));
}

} // namespace

const char* const MassProperties::ScriptClassName = "MassProperties";

const Script::MethodEntry<MassProperties> MassProperties::ScriptMethods[] = {
    {"SetMass", &MassProperties::ScriptSetMass},
    {"GetMass", &MassProperties::ScriptGetMass},
    {"GetInverseMass", &MassProperties::ScriptGetInverseMass},
    {"SetInertia", &MassProperties::ScriptSetInertia},
    {"GetInertia", &MassProperties::ScriptGetInertia},
    {"GetInverseInertia", &MassProperties::ScriptGetInverseInertia},
    {"SetCenterOfMass", &MassProperties::ScriptSetCenterOfMass},
    {"GetCenterOfMass", &MassProperties::ScriptGetCenterOfMass},
    {nullptr, nullptr},
};

MassProperties* MassProperties::FromScript(lua_State* L, int index)
{
    // lua_getmetatable pushes nothing when it returns 0, so this early return leaves the stack as
    // it was.
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    luaL_getmetatable(L, ScriptClassName);
    // Raw equality compares the handle's metatable (at -2) with the registered one (at -1) without
    // invoking any __eq metamethod.
    const bool matches = lua_rawequal(L, -1, -2) != 0;
    // Both pushed metatables are popped before returning, so the stack is balanced on either
    // result.
    lua_pop(L, 2);
    return matches ? static_cast<MassProperties*>(Script::ToObject(L, index)) : nullptr;
}

float MassProperties::Inverse(float value)
{
    // Zero maps to 0 and not to infinity: an infinitely heavy body gets no response.
    if (value == 0.0f)
        return 0.0f;
    const float inverse = 1.0f / value;
    // Examples: Inverse(4) gives 0.25. Inverse(1e-39f) gives 1e39, which overflows to infinity and
    // returns 0. A NaN gives NaN, which is not finite, and returns 0.
    return std::isfinite(inverse) ? inverse : 0.0f;
}

MassProperties::MassProperties(float mass, float inertia, const Math::Vector2D& centerOfMass)
    : mass_(mass), inverseMass_(Inverse(mass)), inertia_(inertia), inverseInertia_(Inverse(inertia)),
      centerOfMass_(centerOfMass)
{
}

// Delegating recomputes the inverses from the source's mass and inertia instead of copying its
// stored ones.
MassProperties::MassProperties(const MassProperties& other)
    : MassProperties(other.mass_, other.inertia_, other.centerOfMass_)
{
}

MassProperties::MassProperties(lua_State* L)
{
    // With fewer than three arguments the object stays at its defaults (everything 0) and no error
    // is raised.
    if (lua_gettop(L) < 3)
        return;
    SetMass(CheckFloat(L, 1));
    SetInertia(CheckFloat(L, 2));
    // Mass and inertia are already set when a non-table third argument raises the error.
    luaL_checktype(L, 3, LUA_TTABLE);
    centerOfMass_ = Script::ToPoint2D(L, 3);
}

void MassProperties::SetMass(float mass)
{
    mass_ = mass;
    inverseMass_ = Inverse(mass);
}

void MassProperties::SetInertia(float inertia)
{
    inertia_ = inertia;
    inverseInertia_ = Inverse(inertia);
}

void MassProperties::Save(Core::File& file) const
{
    // The order here is the file format: Load must read the same six values in the same order.
    Core::File::WriteInt32(file, mass_);
    Core::File::WriteInt32(file, inverseMass_);
    Core::File::WriteInt32(file, inertia_);
    Core::File::WriteInt32(file, inverseInertia_);
    Core::File::WriteVector2D(file, centerOfMass_);
}

void MassProperties::Load(Core::File& file)
{
    // The inverses are read as stored, not recomputed, so they hold exactly what was saved.
    Core::File::ReadInt32(file, mass_);
    Core::File::ReadInt32(file, inverseMass_);
    Core::File::ReadInt32(file, inertia_);
    Core::File::ReadInt32(file, inverseInertia_);
    Core::File::ReadVector2D(file, centerOfMass_);
}

int MassProperties::ScriptSetMass(lua_State* L)
{
    // Called with no arguments, the mass is unchanged; either way the method returns no values to
    // the script.
    if (lua_gettop(L) >= 1)
        SetMass(CheckFloat(L, 1));
    return 0;
}

int MassProperties::ScriptGetMass(lua_State* L)
{
    return Script::PushNumber(L, mass_);
}

int MassProperties::ScriptGetInverseMass(lua_State* L)
{
    return Script::PushNumber(L, inverseMass_);
}

int MassProperties::ScriptSetInertia(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        SetInertia(CheckFloat(L, 1));
    return 0;
}

int MassProperties::ScriptGetInertia(lua_State* L)
{
    return Script::PushNumber(L, inertia_);
}

int MassProperties::ScriptGetInverseInertia(lua_State* L)
{
    return Script::PushNumber(L, inverseInertia_);
}

int MassProperties::ScriptSetCenterOfMass(lua_State* L)
{
    if (lua_gettop(L) >= 1)
        centerOfMass_ = Script::ToPoint2D(L, 1);
    return 0;
}

int MassProperties::ScriptGetCenterOfMass(lua_State* L)
{
    Script::PushPoint2D(L, centerOfMass_);
    // One result: the point pushed onto the stack.
    return 1;
}

} // namespace Physics2D
