#include "Physics2D_PhysicsEngine.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Physics2D_Contact.h"
#include "Physics2D_RigidBody.h"

#include <cstddef>

namespace Physics2D {

namespace {

Core::Object* NewPhysicsEngine() { return CORE_NEW PhysicsEngine(); }

const Core::ClassRegistration g_physicsEngineRegistration("Physics2D::PhysicsEngine", &NewPhysicsEngine);

// Bytes of one saved body after its presence byte: six floats of mass
// properties, the integrator, position, orientation, velocity and angular
// velocity.
constexpr uint64_t SavedBodyBytes = 6 * 4 + 4 + 8 + 4 + 8 + 4;

void SaveBody(Core::File& file, const RigidBody& body)
{
    Core::File::WriteInt32(file, body.mass.mass);
    Core::File::WriteInt32(file, body.mass.inverseMass);
    Core::File::WriteInt32(file, body.mass.inertia);
    Core::File::WriteInt32(file, body.mass.inverseInertia);
    Core::File::WriteVector2D(file, body.mass.centerOfMass);
    Core::File::WriteInt32(file, body.integrator);
    Core::File::WriteVector2D(file, body.GetPosition());
    Core::File::WriteInt32(file, body.GetOrientation());
    Core::File::WriteVector2D(file, body.velocity);
    Core::File::WriteInt32(file, body.angularVelocity);
}

RigidBody* LoadBody(Core::File& file)
{
    MassProperties mass;
    Core::File::ReadInt32(file, mass.mass);
    Core::File::ReadInt32(file, mass.inverseMass);
    Core::File::ReadInt32(file, mass.inertia);
    Core::File::ReadInt32(file, mass.inverseInertia);
    Core::File::ReadVector2D(file, mass.centerOfMass);
    int32_t integrator = 0;
    Core::File::ReadInt32(file, integrator);
    RigidBody* body = new RigidBody(mass, integrator, nullptr, nullptr, nullptr);
    Math::Vector2D position;
    Core::File::ReadVector2D(file, position);
    body->SetPosition(position);
    float orientation = 0.0f;
    Core::File::ReadInt32(file, orientation);
    body->SetOrientation(orientation);
    Core::File::ReadVector2D(file, body->velocity);
    Core::File::ReadInt32(file, body->angularVelocity);
    return body;
}

} // namespace

PhysicsEngine::~PhysicsEngine()
{
    Reset();
}

RigidBody* PhysicsEngine::Body(uint32_t id) const
{
    if (id == 0 || id > bodies_.size())
        return nullptr;
    return bodies_[id - 1];
}

uint32_t PhysicsEngine::AddRigidBody(RigidBody* body)
{
    uint32_t index = 0;
    while (index < bodies_.size() && bodies_[index] != nullptr)
        ++index;
    if (index == bodies_.size())
        bodies_.push_back(body);
    else
        bodies_[index] = body;
    if (body->GetStepCallback() != nullptr)
        body->GetStepCallback()(body, body->GetOwner());
    return index + 1;
}

uint32_t PhysicsEngine::CloneRigidBody(uint32_t id, Zorvel::GameObject* owner)
{
    const RigidBody* source = Body(id);
    if (source == nullptr)
        return 0;
    RigidBody* copy = new RigidBody(*source);
    copy->SetOwner(owner);
    return AddRigidBody(copy);
}

bool PhysicsEngine::RemoveRigidBody(uint32_t id)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    delete body;
    bodies_[id - 1] = nullptr;
    return true;
}

void PhysicsEngine::Reset()
{
    for (RigidBody* body : bodies_)
        delete body;
    bodies_.clear();
    DeleteContacts();
}

void PhysicsEngine::DeleteContacts()
{
    for (const ContactEntry& entry : contacts_)
        delete entry.contact;
    contacts_.clear();
}

void PhysicsEngine::AddContact(uint32_t bodyA, uint32_t bodyB, Contact* contact)
{
    contacts_.push_back(ContactEntry{bodyA, bodyB, contact});
}

const char* PhysicsEngine::GetClassName() const
{
    return g_physicsEngineRegistration.name;
}

int PhysicsEngine::GetSize() const
{
    return sizeof(PhysicsEngine);
}

void PhysicsEngine::Save(Core::File* file)
{
    Core::File::WriteInt32(*file, static_cast<uint32_t>(bodies_.size()));
    for (const RigidBody* body : bodies_) {
        Core::File::WriteByte(*file, body != nullptr);
        if (body != nullptr)
            SaveBody(*file, *body);
    }
}

void PhysicsEngine::Load(Core::File* file)
{
    Reset();
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    if (!file->CheckCount(count, 1))
        return;
    for (uint32_t i = 0; i < count && !file->HasReadFailed(); ++i) {
        bool present = false;
        Core::File::ReadByte(*file, present);
        RigidBody* body = nullptr;
        if (present && file->CheckCount(1, SavedBodyBytes))
            body = LoadBody(*file);
        bodies_.push_back(body);
    }
}

bool PhysicsEngine::SetRigidBodyPosition(uint32_t id, const Math::Vector2D& position)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->SetPosition(position);
    return true;
}

bool PhysicsEngine::SetRigidBodyOrientation(uint32_t id, float degrees)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->SetOrientation(degrees);
    return true;
}

bool PhysicsEngine::SetRigidBodyMassProperties(uint32_t id, const MassProperties& mass)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->mass = mass;
    return true;
}

bool PhysicsEngine::GetRigidBodyMassProperties(uint32_t id, MassProperties& mass)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    mass = body->mass;
    return true;
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(uint32_t id, Math::Vector2D& center)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    center = body->mass.centerOfMass;
    return true;
}

bool PhysicsEngine::SetRigidBodyVelocity(uint32_t id, const Math::Vector2D& velocity)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->velocity = velocity;
    return true;
}

bool PhysicsEngine::GetRigidBodyVelocity(uint32_t id, Math::Vector2D& velocity)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    velocity = body->velocity;
    return true;
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(uint32_t id, float degreesPerSecond)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->angularVelocity = degreesPerSecond;
    return true;
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(uint32_t id, float& degreesPerSecond)
{
    const RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    degreesPerSecond = body->angularVelocity;
    return true;
}

bool PhysicsEngine::AddRigidBodyForce(uint32_t id, Force* force)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->forces.push_back(force);
    return true;
}

bool PhysicsEngine::RemoveRigidBodyForce(uint32_t id, int32_t index)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    if (index >= 0 && static_cast<std::size_t>(index) < body->forces.size())
        body->forces.erase(body->forces.begin() + index);
    return true;
}

bool PhysicsEngine::RemoveAllRigidBodyForces(uint32_t id)
{
    RigidBody* body = Body(id);
    if (body == nullptr)
        return false;
    body->forces.clear();
    return true;
}

void PhysicsEngine::Update(float)
{
}

void PhysicsEngine::PostCollisionUpdate(float)
{
    DeleteContacts();
    if (contactListUpdate_ != nullptr)
        contactListUpdate_(this, contactListUpdateData_);
}

} // namespace Physics2D
