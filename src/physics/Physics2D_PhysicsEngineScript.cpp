// The script class "PhysicsEngine": the engine's operations for scripts.
// Ids are numbers truncated toward zero; a method that needs n arguments
// does nothing and returns nothing with fewer. Arguments that should be a
// body, joint, contact or mass properties but are something else count as
// missing.
#include "Physics2D_PhysicsEngine.h"

#include "Core_ScriptHandle.h"
#include "Lua_ScriptHandles.h"
#include "Lua_ScriptValues.h"
#include "Math_Functions.h"
#include "Physics2D_Contact.h"
#include "Physics2D_Joint.h"
#include "Physics2D_OpaqueHandle.h"
#include "Physics2D_RigidBody.h"

#include <limits>

#include <lua.hpp>

namespace Physics2D {

namespace {

// True when the call received at least count arguments; the script methods below check this before
// they read any argument.
bool Has(lua_State* L, int count)
{
    return lua_gettop(L) >= count;
}

// A body id: the number truncated toward zero; 0 (no body) for anything
// that is no id.
uint32_t Id(lua_State* L, int index)
{
    // A non-number reads as 0. 3.9 becomes 3 and -0.5 becomes 0. -2.5 becomes -2, which the range
    // test below turns into 0, as it does any value above the uint32_t maximum.
    const int64_t id = Math::TruncateToInt64(lua_tonumber(L, index));
    return id >= 0 && id <= std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(id) : 0;
}

// Narrowed to float; a non-number reads as 0.
float Float(lua_State* L, int index)
{
    return static_cast<float>(lua_tonumber(L, index));
}

// The userdata test comes first, so only userdata reaches ToCoreObject; the dynamic_cast then
// yields null for a core object of any other class.
template <class T>
T* ObjectArgument(lua_State* L, int index)
{
    return lua_type(L, index) == LUA_TUSERDATA ? dynamic_cast<T*>(Script::ToCoreObject(L, index)) : nullptr;
}

// A body: a handle of the body's own (what GetRigidBody and the like push)
// or one of a script class deriving from RigidBody.
RigidBody* BodyArgument(lua_State* L, int index)
{
    // Script objects are tried first; only an argument that is no RigidBody object is read as a
    // rigid-body-kind opaque handle.
    if (RigidBody* body = ObjectArgument<RigidBody>(L, index))
        return body;
    return dynamic_cast<RigidBody*>(OpaqueHandle::Read(L, index, OpaqueHandle::RigidBodyKind));
}

// A joint: the joint's own script object or the handle AddJoint returned.
Joint* JointArgument(lua_State* L, int index)
{
    if (Joint* joint = ObjectArgument<Joint>(L, index))
        return joint;
    return dynamic_cast<Joint*>(OpaqueHandle::Read(L, index, OpaqueHandle::JointKind));
}

// Pushes the number 1 or 0 and returns 1. Because 0 is true in Lua, scripts must compare the
// result with 1 rather than test it directly.
int PushSuccess(lua_State* L, bool success)
{
    return Script::PushNumber(L, success ? 1.0 : 0.0);
}

// Writes X and Y into the table at index.
void WritePair(lua_State* L, int index, const Math::Vector2D& value)
{
    // A non-table argument is left untouched, yet the Get methods that call this still report
    // success when the body exists.
    if (!lua_istable(L, index))
        return;
    lua_pushnumber(L, value.x);
    lua_setfield(L, index, "X");
    lua_pushnumber(L, value.y);
    lua_setfield(L, index, "Y");
}

// Always pushes exactly one value, nil for a null body, so callers can return the result as their
// count.
int PushBody(lua_State* L, RigidBody* body)
{
    if (body == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    return body->PushToScript(L);
}

} // namespace

const char* const PhysicsEngine::ScriptClassName = "PhysicsEngine";

// Maps script method names to member functions; the null pair ends the table.
const Script::MethodEntry<PhysicsEngine> PhysicsEngine::ScriptMethods[] = {
    {"AddRigidBody", &PhysicsEngine::ScriptAddRigidBody},
    {"CloneRigidBody", &PhysicsEngine::ScriptCloneRigidBody},
    {"RemoveRigidBody", &PhysicsEngine::ScriptRemoveRigidBody},
    {"AddJoint", &PhysicsEngine::ScriptAddJoint},
    {"RemoveJoint", &PhysicsEngine::ScriptRemoveJoint},
    {"AddContact", &PhysicsEngine::ScriptAddContact},
    {"RemoveContact", &PhysicsEngine::ScriptRemoveContact},
    {"GetRigidBody", &PhysicsEngine::ScriptGetRigidBody},
    {"GetRigidBodyList", &PhysicsEngine::ScriptGetRigidBodyList},
    {"SetMassProperties", &PhysicsEngine::ScriptSetMassProperties},
    {"GetMassProperties", &PhysicsEngine::ScriptGetMassProperties},
    {"SetRigidBodyOrientation", &PhysicsEngine::ScriptSetRigidBodyOrientation},
    {"GetRigidBodyOrientation", &PhysicsEngine::ScriptGetRigidBodyOrientation},
    {"SetRigidBodyVelocity", &PhysicsEngine::ScriptSetRigidBodyVelocity},
    {"GetRigidBodyVelocity", &PhysicsEngine::ScriptGetRigidBodyVelocity},
    {"SetRigidBodyAngularVelocity", &PhysicsEngine::ScriptSetRigidBodyAngularVelocity},
    {"GetRigidBodyAngularVelocity", &PhysicsEngine::ScriptGetRigidBodyAngularVelocity},
    {"GetRigidBodyCenterOfMass", &PhysicsEngine::ScriptGetRigidBodyCenterOfMass},
    {"AddRigidBodyForce", &PhysicsEngine::ScriptAddRigidBodyForce},
    {"RemoveRigidBodyForce", &PhysicsEngine::ScriptRemoveRigidBodyForce},
    {"RemoveAllRigidBodyForces", &PhysicsEngine::ScriptRemoveAllRigidBodyForces},
    {"Update", &PhysicsEngine::ScriptUpdate},
    {"PostCollisionUpdate", &PhysicsEngine::ScriptPostCollisionUpdate},
    {"SetContactListUpdate", &PhysicsEngine::ScriptSetContactListUpdate},
    {"SetContactListUpdateData", &PhysicsEngine::ScriptSetContactListUpdateData},
    {"GetContactListUpdateData", &PhysicsEngine::ScriptGetContactListUpdateData},
    {"Reset", &PhysicsEngine::ScriptReset},
    {"GetPlusInfinity", &PhysicsEngine::ScriptGetPlusInfinity},
    {"GetMinusInfinity", &PhysicsEngine::ScriptGetMinusInfinity},
    {"GetSimulationStep", &PhysicsEngine::ScriptGetSimulationStep},
    {"GetSimulationInverseStep", &PhysicsEngine::ScriptGetSimulationInverseStep},
    {"SetMaximumSimulationStep", &PhysicsEngine::ScriptSetMaximumSimulationStep},
    {"GetMaximumSimulationStep", &PhysicsEngine::ScriptGetMaximumSimulationStep},
    {"SetAccuracy", &PhysicsEngine::ScriptSetAccuracy},
    {"GetAccuracy", &PhysicsEngine::ScriptGetAccuracy},
    {"SetScale", &PhysicsEngine::ScriptSetScale},
    {"GetScale", &PhysicsEngine::ScriptGetScale},
    {"GetEpsilon", &PhysicsEngine::ScriptGetEpsilon},
    {"GetStaticBody", &PhysicsEngine::ScriptGetStaticBody},
    {nullptr, nullptr},
};

int PhysicsEngine::ScriptAddRigidBody(lua_State* L)
{
    // An argument that is not a body reaches AddRigidBody as null.
    if (Has(L, 1))
        AddRigidBody(BodyArgument(L, 1));
    return 0;
}

int PhysicsEngine::ScriptCloneRigidBody(lua_State*)
{
    return 0;
}

int PhysicsEngine::ScriptRemoveRigidBody(lua_State* L)
{
    // With no argument, Id reads 0, the no-body id.
    RemoveRigidBody(Id(L, 1));
    return 0;
}

int PhysicsEngine::ScriptAddJoint(lua_State* L)
{
    if (!Has(L, 3))
        return 0;
    // A third argument that is not a Joint object is passed on as null.
    Joint* joint = ObjectArgument<Joint>(L, 3);
    // Held while it is added: a refused joint nothing else holds goes.
    const Core::ObjectPtr hold(joint);
    // The returned pointer, which may be null, is pushed as a joint-kind opaque handle.
    // JointArgument accepts that handle back in RemoveJoint.
    Joint* added = AddJoint(Id(L, 1), Id(L, 2), joint);
    return OpaqueHandle::Push(L, added, OpaqueHandle::JointKind);
}

int PhysicsEngine::ScriptRemoveJoint(lua_State* L)
{
    if (Has(L, 1))
        RemoveJoint(JointArgument(L, 1));
    return 0;
}

int PhysicsEngine::ScriptAddContact(lua_State* L)
{
    if (!Has(L, 3))
        return 0;
    Contact* contact = ObjectArgument<Contact>(L, 3);
    const Core::ObjectPtr hold(contact);
    Contact* added = AddContact(Id(L, 1), Id(L, 2), contact);
    // When the contact is refused, a Contact handle holding no object is pushed, so the script
    // gets one Contact-class value either way.
    if (added != nullptr)
        return added->PushToScript(L);
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(nullptr), Contact::ScriptClassName);
}

int PhysicsEngine::ScriptRemoveContact(lua_State* L)
{
    if (Has(L, 1))
        RemoveContact(ObjectArgument<Contact>(L, 1));
    return 0;
}

int PhysicsEngine::ScriptGetRigidBody(lua_State* L)
{
    if (!Has(L, 1))
        return 0;
    // An unknown id or id 0 pushes nil when GetRigidBody finds nothing.
    return PushBody(L, GetRigidBody(Id(L, 1)));
}

int PhysicsEngine::ScriptGetRigidBodyList(lua_State* L)
{
    // The table is presized to the body count; entry i of bodies_ goes to Lua index i+1.
    lua_createtable(L, static_cast<int>(bodies_.size()), 0);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        // A slot whose object is not a RigidBody pushes nil, which leaves a hole in the sequence
        // that # and ipairs stop at.
        PushBody(L, bodies_[i].GetAs<RigidBody>());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int PhysicsEngine::ScriptSetMassProperties(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    // The second argument must be a MassProperties script object; otherwise 0 is pushed and the
    // engine is never called.
    const MassProperties* mass = MassProperties::FromScript(L, 2);
    return PushSuccess(L, mass != nullptr && SetMassProperties(Id(L, 1), *mass));
}

int PhysicsEngine::ScriptGetMassProperties(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    // GetMassProperties fills the script's own object in place; the pushed number says only
    // whether that happened.
    MassProperties* mass = MassProperties::FromScript(L, 2);
    return PushSuccess(L, mass != nullptr && GetMassProperties(Id(L, 1), *mass));
}

int PhysicsEngine::ScriptSetRigidBodyOrientation(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    return PushSuccess(L, SetRigidBodyOrientation(Id(L, 1), Float(L, 2)));
}

int PhysicsEngine::ScriptGetRigidBodyOrientation(lua_State*)
{
    return 0;
}

int PhysicsEngine::ScriptSetRigidBodyVelocity(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    return PushSuccess(L, SetRigidBodyVelocity(Id(L, 1), Script::ToVector2D(L, 2)));
}

int PhysicsEngine::ScriptGetRigidBodyVelocity(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    // The table is written only when the body was found, so for an unknown id the script's table
    // keeps its old X and Y.
    Math::Vector2D velocity;
    const bool found = GetRigidBodyVelocity(Id(L, 1), velocity);
    if (found)
        WritePair(L, 2, velocity);
    return PushSuccess(L, found);
}

int PhysicsEngine::ScriptSetRigidBodyAngularVelocity(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    return PushSuccess(L, SetRigidBodyAngularVelocity(Id(L, 1), Float(L, 2)));
}

int PhysicsEngine::ScriptGetRigidBodyAngularVelocity(lua_State*)
{
    return 0;
}

int PhysicsEngine::ScriptGetRigidBodyCenterOfMass(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    Math::Vector2D center;
    const bool found = GetRigidBodyCenterOfMass(Id(L, 1), center);
    if (found)
        WritePair(L, 2, center);
    return PushSuccess(L, found);
}

int PhysicsEngine::ScriptAddRigidBodyForce(lua_State*)
{
    return 0;
}

int PhysicsEngine::ScriptRemoveRigidBodyForce(lua_State* L)
{
    if (!Has(L, 2))
        return 0;
    // The second argument is a force id, truncated and range-checked the same way as a body id.
    return PushSuccess(L, RemoveRigidBodyForce(Id(L, 1), Id(L, 2)));
}

int PhysicsEngine::ScriptRemoveAllRigidBodyForces(lua_State* L)
{
    if (!Has(L, 1))
        return 0;
    return PushSuccess(L, RemoveAllRigidBodyForces(Id(L, 1)));
}

int PhysicsEngine::ScriptUpdate(lua_State* L)
{
    // The time step comes from argument 1; without it, no update runs.
    if (Has(L, 1))
        Update(Float(L, 1));
    return 0;
}

int PhysicsEngine::ScriptPostCollisionUpdate(lua_State* L)
{
    if (Has(L, 1))
        PostCollisionUpdate(Float(L, 1));
    return 0;
}

int PhysicsEngine::ScriptSetContactListUpdate(lua_State*)
{
    return 0;
}

int PhysicsEngine::ScriptSetContactListUpdateData(lua_State*)
{
    return 0;
}

int PhysicsEngine::ScriptGetContactListUpdateData(lua_State*)
{
    return 0;
}

int PhysicsEngine::ScriptReset(lua_State*)
{
    // Reads no arguments.
    Reset();
    return 0;
}

int PhysicsEngine::ScriptGetPlusInfinity(lua_State* L)
{
    return Script::PushNumber(L, GetPlusInfinity());
}

int PhysicsEngine::ScriptGetMinusInfinity(lua_State* L)
{
    return Script::PushNumber(L, GetMinusInfinity());
}

int PhysicsEngine::ScriptGetSimulationStep(lua_State* L)
{
    return Script::PushNumber(L, GetSimulationStep());
}

int PhysicsEngine::ScriptGetSimulationInverseStep(lua_State* L)
{
    return Script::PushNumber(L, GetSimulationInverseStep());
}

int PhysicsEngine::ScriptSetMaximumSimulationStep(lua_State* L)
{
    SetMaximumSimulationStep(Float(L, 1));
    return 0;
}

int PhysicsEngine::ScriptGetMaximumSimulationStep(lua_State* L)
{
    return Script::PushNumber(L, GetMaximumSimulationStep());
}

int PhysicsEngine::ScriptSetAccuracy(lua_State* L)
{
    // Clamped into the uint32_t range: -3 becomes 0, 2.7 becomes 2 and 5e9 becomes 4294967295.
    const int64_t count = Math::TruncateToInt64(lua_tonumber(L, 1));
    SetAccuracy(count < 0 ? 0u
                          : static_cast<uint32_t>(std::min<int64_t>(count, std::numeric_limits<uint32_t>::max())));
    return 0;
}

int PhysicsEngine::ScriptGetAccuracy(lua_State* L)
{
    return Script::PushNumber(L, GetAccuracy());
}

int PhysicsEngine::ScriptSetScale(lua_State* L)
{
    SetScale(Float(L, 1));
    return 0;
}

int PhysicsEngine::ScriptGetScale(lua_State* L)
{
    return Script::PushNumber(L, GetScale());
}

int PhysicsEngine::ScriptGetEpsilon(lua_State* L)
{
    return Script::PushNumber(L, GetEpsilon());
}

int PhysicsEngine::ScriptGetStaticBody(lua_State* L)
{
    // Needs no arguments; pushes nil when there is no static body.
    return PushBody(L, GetStaticBody());
}

} // namespace Physics2D
