// The rigid-body world: bodies by id, joints and contacts, and the two
// passes of a frame.
//
// What a reader needs to hold on to:
// - Update is the velocity pass: the active joints, then the active
//   contacts, in list order, solved over their bodies (numbered by first
//   appearance, the solver's slots); then every body integrates, in id
//   order.
// - PostCollisionUpdate is the position pass: the callback adds the frame's
//   contacts, up to MaximumCarriedContacts earlier ones (at most
//   MaximumCarriedPerContact per new one) are carried over, and the active
//   contacts with every active joint connected to them are solved with
//   depth-based rows. The result moves positions and angles (times the
//   squared step), never velocities.
// - Each pass hands its settings down in a StepContext, taken from the
//   shared settings once the step is clamped (in the position pass after
//   the callback, which may change them). Below the engine nothing reads
//   the shared settings during a pass.
// - Every per-pass body list is built under a fresh stamp
//   (RigidBody::MarkFor), so membership costs a comparison and no list is
//   searched.
// - A contact the position pass drops is kept as a spare only when nothing
//   else holds it; AddContact makes it again, and every handle made for it
//   before reads as deleted.
#include "Physics2D_PhysicsEngine.h"

#include "Core_CacheLine.h"
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Core_ScriptHandle.h"
#include "Physics2D_Contact.h"
#include "Physics2D_Force.h"
#include "Physics2D_Joint.h"
#include "Physics2D_RigidBody.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Physics2D {

namespace {

Core::Object* NewPhysicsEngine() { return new PhysicsEngine(); }

const Core::ClassRegistration g_physicsEngineRegistration("Physics2D::PhysicsEngine", &NewPhysicsEngine);

constexpr uint32_t SaveTag = 245;
// The sweep counts the solver runs: fewer than 10 do not settle a contact.
// A saved game brings back at most LargestLoadedAccuracy: a file's 10^8
// would make every step of the loaded game take seconds (the solver bounds
// a step's work, ConstraintSolver::SweepCount, but at its bound a step still
// lasts about a second). 1000 is well past the game's 150, and a step of
// the benchmarks' pyramid of 210 boxes takes a few milliseconds there.
constexpr uint32_t SmallestAccuracy = 10;
constexpr uint32_t LargestLoadedAccuracy = 1000;

RigidBody* NewStaticBody()
{
    return new RigidBody(MassProperties(0.0f, 0.0f, Math::Vector2D()), EulerIntegrator, nullptr, nullptr, nullptr);
}

Joint* AsJoint(const Core::ObjectPtr& pointer)
{
    return pointer.GetAs<Joint>();
}

bool Contains(const std::vector<Core::ObjectPtr>& list, const Core::Object* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

// A stamp no body set has had before: each per-pass body list is built
// under a fresh one (RigidBody::MarkFor).
uint64_t NewBodySetStamp()
{
    static uint64_t last = 0;
    return ++last;
}

// Reads an object-reference list of count entries of class T, skipping
// entries that are null or of another class.
template <class T>
void ReadReferences(Core::File& file, std::vector<Core::ObjectPtr>& list)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (!file.CheckCount(count, 1))
        return;
    for (uint32_t i = 0; i < count && !file.HasReadFailed(); ++i)
        if (T* object = file.ReadObjectAs<T>())
            list.emplace_back(object);
}

void WriteReferences(Core::File& file, const std::vector<Core::ObjectPtr>& list)
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(list.size()));
    for (const Core::ObjectPtr& entry : list)
        file.WriteObject(entry.Get());
}

// Appends the constraint's bodies that stamp has not marked yet, marking
// them and numbering them by their place in the list. Both are tested
// before either is appended, so a constraint that names one body on both
// sides lists it twice and it keeps the later number.
template <class List>
void AppendUnmarkedBodies(const Joint& constraint, uint64_t stamp, List& list)
{
    RigidBody* body1 = constraint.GetBody1();
    RigidBody* body2 = constraint.GetBody2();
    const bool add1 = body1 != nullptr && !body1->IsMarkedFor(stamp);
    const bool add2 = body2 != nullptr && !body2->IsMarkedFor(stamp);
    if (add1) {
        body1->MarkFor(stamp);
        body1->SetSetNumber(static_cast<uint32_t>(list.size()));
        list.push_back(body1);
    }
    if (add2) {
        body2->MarkFor(stamp);
        body2->SetSetNumber(static_cast<uint32_t>(list.size()));
        list.push_back(body2);
    }
}

// Two loops ask ahead for the constraints they will reach: each is kept for
// its measured gain (see there); the same asks in the other loops over the
// constraints gained nothing measurable and went. A contact's fields span up
// to five lines; a constraint's joint part (count, activity, rows, bodies)
// its first 64 bytes.
constexpr std::size_t ConstraintAhead = 4;
constexpr std::size_t ConstraintBytes = 5 * Core::CacheLineBytes;
constexpr std::size_t JointPartAhead = 8;
constexpr std::size_t JointPartBytes = 64;

// Gives each of a constraint's rows its sides' slots. Most constraints
// (every contact) have two rows.
inline void SetRowSlots(ConstraintRowLink* links, uint32_t rows, uint32_t slot1, uint32_t slot2)
{
    if (rows == 2) {
        links[0].Slot1 = links[1].Slot1 = slot1;
        links[0].Slot2 = links[1].Slot2 = slot2;
        return;
    }
    for (uint32_t k = 0; k < rows; ++k) {
        links[k].Slot1 = slot1;
        links[k].Slot2 = slot2;
    }
}

// Makes a coupling local to a constraint's rows (first at row r) global;
// one that names no row of the constraint becomes none.
inline void GlobalCoupling(ConstraintRowLink& link, uint32_t rows, uint32_t r)
{
    const int32_t f = link.FrictionIndex;
    link.FrictionIndex = f >= 0 && static_cast<uint32_t>(f) < rows ? static_cast<int32_t>(r) + f : -1;
}

// The number of a body in the list AppendUnmarkedBodies built; past any
// list for no body.
uint32_t NumberIn(const RigidBody* body)
{
    return body != nullptr ? body->GetSetNumber() : UINT32_MAX;
}

} // namespace

PhysicsEngine::PhysicsEngine() : staticBody_(NewStaticBody())
{
    Settings().plusInfinity = std::numeric_limits<float>::max();
    Publish();
}

PhysicsEngine::PhysicsEngine(lua_State*) : staticBody_(NewStaticBody())
{
}

PhysicsEngine::~PhysicsEngine()
{
    Reset();
    if (Settings().staticBody == staticBody_.Get())
        Settings().staticBody = nullptr;
}

void PhysicsEngine::Publish()
{
    Settings().staticBody = staticBody_.GetAs<RigidBody>();
}

RigidBody* PhysicsEngine::GetOwnStaticBody() const
{
    return staticBody_.GetAs<RigidBody>();
}

// ---- Settings -----------------------------------------------------------------

void PhysicsEngine::SetMaximumSimulationStep(float seconds)
{
    if (seconds > 0.0f)
        Settings().maximumSimulationStep = seconds;
}

void PhysicsEngine::SetScale(float scale)
{
    if (scale != 0.0f)
        Settings().scale = scale;
}

void PhysicsEngine::SetSimulationStep(float dt)
{
    SharedSettings& settings = Settings();
    float step = dt > settings.maximumSimulationStep ? settings.maximumSimulationStep : dt;
    // Time never runs backwards: a negative or undefined step is no step.
    if (!(step > 0.0f))
        step = 0.0f;
    settings.simulationStep = step;
    settings.simulationInverseStep = step == 0.0f ? 0.0f : 1.0f / step;
}

StepContext PhysicsEngine::StepSettings(bool positionPass)
{
    const SharedSettings& settings = Settings();
    return StepContext{settings.simulationInverseStep, positionPass, settings.simulationStep, settings.plusInfinity,
                       settings.scale,                 settings.epsilon, settings.staticBody};
}

void PhysicsEngine::SetAccuracy(uint32_t iterations)
{
    solver_.SetIterations(std::max(iterations, SmallestAccuracy));
}

// ---- Bodies ---------------------------------------------------------------------

RigidBody* PhysicsEngine::ValidBody(uint32_t id) const
{
    return GetRigidBody(id);
}

RigidBody* PhysicsEngine::GetRigidBody(uint32_t id) const
{
    if (id == 0 || id > bodies_.size())
        return nullptr;
    return bodies_[id - 1].GetAs<RigidBody>();
}

bool PhysicsEngine::Holds(const RigidBody* body) const
{
    // A body no one counts is in no list: only a counted one is looked for.
    return body == staticBody_.Get() || body == Settings().staticBody ||
           (body->GetReferenceCount() != 0 && Contains(bodies_, body));
}

uint32_t PhysicsEngine::AddRigidBody(RigidBody* body)
{
    if (body == nullptr)
        return 0;
    const Core::ObjectPtr hold(body);
    // A second slot would step the body twice and keep it after its owner
    // removed it by its id.
    if (Holds(body))
        return 0;
    body->UpdateTransform(false);
    if (freeIds_.empty()) {
        bodies_.push_back(hold);
        return static_cast<uint32_t>(bodies_.size());
    }
    const uint32_t id = freeIds_.back();
    freeIds_.pop_back();
    bodies_[id - 1] = hold;
    return id;
}

uint32_t PhysicsEngine::CloneRigidBody(uint32_t id, Zorvel::GameObject* owner)
{
    const RigidBody* source = ValidBody(id);
    if (source == nullptr)
        return 0;
    return AddRigidBody(new RigidBody(*source, owner));
}

bool PhysicsEngine::RemoveRigidBody(uint32_t id)
{
    RigidBody* body = ValidBody(id);
    if (body == nullptr)
        return false;
    const Core::ObjectPtr hold(body);
    bodies_[id - 1].Reset();
    RigidBody* staticBody = GetOwnStaticBody();
    const StepContext settings = CurrentSettings();
    for (const Core::ObjectPtr& entry : joints_) {
        Joint* joint = AsJoint(entry);
        if (joint->GetBody1() == body) {
            joint->SetBody1(staticBody);
            joint->Prepare(settings);
        } else if (joint->GetBody2() == body) {
            joint->SetBody2(staticBody);
            joint->Prepare(settings);
        }
    }
    std::erase_if(contacts_, [body](const Core::ObjectPtr& entry) {
        return AsJoint(entry)->GetBody1() == body || AsJoint(entry)->GetBody2() == body;
    });
    freeIds_.push_back(id);
    return true;
}

// ---- Joints and contacts --------------------------------------------------------

template <class C>
C* PhysicsEngine::BindConstraint(uint32_t id1, uint32_t id2, C* constraint)
{
    RigidBody* staticBody = GetOwnStaticBody();
    RigidBody* body1 = ValidBody(id1);
    RigidBody* body2 = ValidBody(id2);
    constraint->SetBody1(body1 != nullptr ? body1 : staticBody);
    constraint->SetBody2(body2 != nullptr ? body2 : staticBody);
    return body1 == nullptr && body2 == nullptr ? nullptr : constraint;
}

Joint* PhysicsEngine::AddJoint(uint32_t id1, uint32_t id2, Joint* joint)
{
    if (joint == nullptr)
        return nullptr;
    const Core::ObjectPtr hold(joint);
    if (BindConstraint(id1, id2, joint) == nullptr)
        return nullptr;
    joint->GetBody1()->UpdateTransform(false);
    joint->GetBody2()->UpdateTransform(false);
    joint->Prepare(CurrentSettings());
    joints_.push_back(hold);
    return joint;
}

void PhysicsEngine::RemoveJoint(Joint* joint)
{
    const auto entry = std::find(joints_.begin(), joints_.end(), joint);
    if (entry != joints_.end())
        joints_.erase(entry);
}

Contact* PhysicsEngine::AddContact(uint32_t id1, uint32_t id2, Contact* contact)
{
    if (contact == nullptr)
        return nullptr;
    const Core::ObjectPtr hold(contact);
    if (BindConstraint(id1, id2, contact) == nullptr)
        return nullptr;
    if (contact->GetBody1() == GetOwnStaticBody())
        contact->SetReference1(Math::Vector2D());
    if (contact->GetBody2() == GetOwnStaticBody())
        contact->SetReference2(Math::Vector2D());
    contact->Prepare(CurrentSettings());
    contacts_.push_back(hold);
    return contact;
}

Contact* PhysicsEngine::AddContact(uint32_t id1, uint32_t id2, const Math::Vector2D& point,
                                   const Math::Vector2D& normal, const Math::Vector2D& reference1,
                                   const Math::Vector2D& reference2, float penetration, float restitution,
                                   float friction, uint8_t flag)
{
    if (spareContacts_.empty())
        return AddContact(id1, id2,
                          new Contact(point, normal, reference1, reference2, penetration, restitution, friction, flag));
    // Held here until added: a contact that cannot be added goes as a new
    // one would.
    const Core::ObjectPtr hold = spareContacts_.back();
    spareContacts_.pop_back();
    PrefetchSpares();
    Contact* contact = hold.GetAs<Contact>();
    Core::RenewLiveObject(contact);
    contact->Remake(point, normal, reference1, reference2, penetration, restitution, friction, flag);
    return AddContact(id1, id2, contact);
}

// The spares are taken from the back and written whole: the one a few
// places on is asked for, and the liveness record of the next one, whose
// address was asked for as many calls ago. Measured gain (bench_physics_pyramid,
// 44 rows, 10 iterations, warm start off, thread time per step): 10%.
void PhysicsEngine::PrefetchSpares() const
{
    const std::size_t count = spareContacts_.size();
    if (count > ConstraintAhead)
        Core::PrefetchFixedLines<ConstraintBytes>(spareContacts_[count - 1 - ConstraintAhead].Get());
    if (count != 0)
        __builtin_prefetch(spareContacts_[count - 1]->GetLiveRecord(), 1);
}

void PhysicsEngine::RemoveContact(Contact* contact)
{
    std::erase(contacts_, contact);
}

// ---- Per-body access ------------------------------------------------------------

bool PhysicsEngine::SetMassProperties(uint32_t id, const MassProperties& mass)
{
    RigidBody* body = ValidBody(id);
    if (body != nullptr)
        body->SetMassProperties(mass);
    return body != nullptr;
}

bool PhysicsEngine::GetMassProperties(uint32_t id, MassProperties& mass) const
{
    const RigidBody* body = ValidBody(id);
    if (body != nullptr)
        mass = body->GetMassProperties();
    return body != nullptr;
}

bool PhysicsEngine::SetRigidBodyPosition(uint32_t id, const Math::Vector2D& position)
{
    RigidBody* body = ValidBody(id);
    if (body != nullptr)
        body->SetPosition(position);
    return body != nullptr;
}

bool PhysicsEngine::GetRigidBodyPosition(uint32_t id, Math::Vector2D& position) const
{
    const RigidBody* body = ValidBody(id);
    if (body != nullptr)
        position = body->GetPosition();
    return body != nullptr;
}

bool PhysicsEngine::SetRigidBodyOrientation(uint32_t id, float degrees)
{
    RigidBody* body = ValidBody(id);
    if (body != nullptr)
        body->SetOrientation(degrees);
    return body != nullptr;
}

bool PhysicsEngine::GetRigidBodyOrientation(uint32_t id, float& degrees) const
{
    const RigidBody* body = ValidBody(id);
    if (body != nullptr)
        degrees = body->GetOrientation();
    return body != nullptr;
}

bool PhysicsEngine::SetRigidBodyVelocity(uint32_t id, const Math::Vector2D& velocity)
{
    RigidBody* body = ValidBody(id);
    if (body != nullptr)
        body->SetVelocity(velocity * GetScale());
    return body != nullptr;
}

bool PhysicsEngine::GetRigidBodyVelocity(uint32_t id, Math::Vector2D& velocity) const
{
    const RigidBody* body = ValidBody(id);
    if (body != nullptr)
        velocity = body->GetVelocity() / GetScale();
    return body != nullptr;
}

bool PhysicsEngine::SetRigidBodyAngularVelocity(uint32_t id, float degreesPerSecond)
{
    RigidBody* body = ValidBody(id);
    if (body != nullptr)
        body->SetAngularVelocity(degreesPerSecond);
    return body != nullptr;
}

bool PhysicsEngine::GetRigidBodyAngularVelocity(uint32_t id, float& degreesPerSecond) const
{
    const RigidBody* body = ValidBody(id);
    if (body != nullptr)
        degreesPerSecond = body->GetAngularVelocity();
    return body != nullptr;
}

bool PhysicsEngine::GetRigidBodyCenterOfMass(uint32_t id, Math::Vector2D& center) const
{
    const RigidBody* body = ValidBody(id);
    if (body != nullptr)
        center = body->GetCenterOfMass();
    return body != nullptr;
}

bool PhysicsEngine::AddRigidBodyForce(uint32_t id, Force* force, uint32_t& forceId)
{
    RigidBody* body = ValidBody(id);
    if (body == nullptr || force == nullptr)
        return false;
    forceId = body->AddForce(force);
    return true;
}

bool PhysicsEngine::RemoveRigidBodyForce(uint32_t id, uint32_t forceId)
{
    RigidBody* body = ValidBody(id);
    return body != nullptr && body->RemoveForce(forceId);
}

bool PhysicsEngine::RemoveAllRigidBodyForces(uint32_t id)
{
    RigidBody* body = ValidBody(id);
    return body != nullptr && body->RemoveAllForces();
}

// ---- Stepping -------------------------------------------------------------------

void PhysicsEngine::AddActiveConstraint(const Core::ObjectPtr& entry)
{
    Joint* constraint = AsJoint(entry);
    constraint->UpdateRowCount();
    activeRowCount_ += constraint->RowCount;
    activeConstraints_.push_back(entry);
}

void PhysicsEngine::ClearActiveSet()
{
    activeConstraints_.clear();
    activeRowCount_ = 0;
    activeBodies_.clear();
}

void PhysicsEngine::CollectActiveOf(const std::vector<Core::ObjectPtr>& list, uint64_t stamp)
{
    const std::size_t count = list.size();
    const Core::ObjectPtr* const entries = list.data();
    for (std::size_t i = 0; i < count; ++i) {
        // Asks for the joint part of the constraint a few places on:
        // measured gain 7-9% (bench_physics_pyramid, 44 rows, 10
        // iterations, thread time per step).
        if (i + JointPartAhead < count)
            Core::PrefetchFixedLines<JointPartBytes>(entries[i + JointPartAhead].Get());
        const Joint* constraint = AsJoint(entries[i]);
        if (!constraint->IsActive())
            continue;
        AppendUnmarkedBodies(*constraint, stamp, activeBodies_);
        AddActiveConstraint(entries[i]);
    }
}

void PhysicsEngine::CollectVelocityConstraints()
{
    ClearActiveSet();
    const uint64_t active = NewBodySetStamp();
    CollectActiveOf(joints_, active);
    CollectActiveOf(contacts_, active);
}

bool PhysicsEngine::CollectContactConstraints()
{
    ClearActiveSet();
    // The contacts' bodies are the touched ones, in the active bodies'
    // order: the contacts lead the active constraints.
    const uint64_t touched = NewBodySetStamp();
    CollectActiveOf(contacts_, touched);
    const std::size_t contactCount = activeConstraints_.size();
    // Joints connected to a touched body join the solve and touch their
    // other body; each newly touched body restarts the scan.
    std::size_t i = 0;
    while (i < joints_.size()) {
        Joint* joint = AsJoint(joints_[i]);
        RigidBody* newlyTouched = joint->IsActive() ? JoinIfTouched(joint, touched) : nullptr;
        if (newlyTouched != nullptr)
            newlyTouched->MarkFor(touched);
        i = newlyTouched != nullptr ? 0 : i + 1;
    }
    return activeConstraints_.size() != contactCount;
}

RigidBody* PhysicsEngine::JoinIfTouched(Joint* joint, uint64_t touched)
{
    RigidBody* body1 = joint->GetBody1();
    RigidBody* body2 = joint->GetBody2();
    const bool touched1 = body1 != nullptr && body1->IsMarkedFor(touched);
    const bool touched2 = body2 != nullptr && body2->IsMarkedFor(touched);
    if (!touched1 && !touched2)
        return nullptr;
    if (!Contains(activeConstraints_, joint))
        AddActiveConstraint(Core::ObjectPtr(joint));
    if (touched1 && touched2)
        return nullptr;
    return touched1 ? body2 : body1;
}

void PhysicsEngine::CollectActiveBodies()
{
    activeBodies_.clear();
    const uint64_t active = NewBodySetStamp();
    for (const Core::ObjectPtr& entry : activeConstraints_) {
        AppendUnmarkedBodies(*AsJoint(entry), active, activeBodies_);
    }
}

void PhysicsEngine::AssembleAndSolve(const StepContext& step)
{
    // Each constraint fills or clears its own rows.
    solver_.ResizeKeepingRows(activeRowCount_, static_cast<uint32_t>(activeBodies_.size()));
    for (const Core::ObjectPtr& entry : bodies_) {
        if (RigidBody* body = entry.GetAs<RigidBody>()) {
            if (step.positionCorrection)
                body->SetForceAndTorque(Math::Vector2D(), 0.0f);
            else
                body->ComputeForces(step);
        }
    }
    FillConstraintRows(step);
    solver_.BindBodies(activeBodies_.data());
    solver_.Solve(step);
}

// Each active constraint's rows in one pass, in the order of the list: the
// row sides are the active bodies' slots (their numbers), which is all a
// solve by slot reads of the bodies, then the constraint's own fill (after
// zeroing the rows, unless it writes them whole) and its couplings made
// global.
void PhysicsEngine::FillConstraintRows(const StepContext& step)
{
    ConstraintRowLink* const links = solver_.GetRowLinks();
    float* const jacobian = solver_.GetJacobian();
    float* const rhs = solver_.GetRhs();
    float* const cfm = solver_.GetCfm();
    float* const lo = solver_.GetLo();
    float* const hi = solver_.GetHi();
    const std::size_t count = activeConstraints_.size();
    const Core::ObjectPtr* const constraints = activeConstraints_.data();
    uint32_t r = 0;
    for (std::size_t i = 0; i < count; ++i) {
        Joint* constraint = AsJoint(constraints[i]);
        const uint32_t rows = constraint->RowCount;
        if (rows == 0)
            continue;
        ConstraintRowLink* const own = links + r;
        SetRowSlots(own, rows, NumberIn(constraint->GetBody1()), NumberIn(constraint->GetBody2()));
        constraint->SetRows(ConstraintRows{jacobian + std::size_t{r} * ConstraintSolver::RowStride, rhs + r, cfm + r,
                                           lo + r, hi + r, own});
        if (!constraint->FillsWholeRows())
            constraint->ClearRows();
        constraint->FillRows(step);
        if (rows == 2) {
            GlobalCoupling(own[0], 2, r);
            GlobalCoupling(own[1], 2, r);
        } else {
            for (uint32_t k = 0; k < rows; ++k)
                GlobalCoupling(own[k], rows, r);
        }
        r += rows;
    }
}

void PhysicsEngine::ClearAccumulators()
{
    for (const Core::ObjectPtr& entry : activeBodies_)
        entry.GetAs<RigidBody>()->SetConstraintAccumulator(nullptr);
}

void PhysicsEngine::Update(float dt)
{
    SetSimulationStep(dt);
    const StepContext step = StepSettings(false);
    CollectVelocityConstraints();
    AssembleAndSolve(step);
    // A copy: a moved callback may add or remove bodies.
    const std::vector<Core::ObjectPtr> bodies = bodies_;
    for (const Core::ObjectPtr& entry : bodies) {
        if (RigidBody* body = entry.GetAs<RigidBody>()) {
            body->Update(step);
            body->SetConstraintAccumulator(nullptr);
        }
    }
    ClearAccumulators();
    activeBodies_.clear();
}

// Numbers the bodies of the previous contacts and links the contacts of
// each body on each side in list order, walking the list backwards so that
// each contact goes in front of the later ones.
void PhysicsEngine::IndexPreviousContacts()
{
    previousStamp_ = NewBodySetStamp();
    const std::size_t count = previousContacts_.size();
    std::vector<uint32_t>& first1 = previousByBody1_.First;
    std::vector<uint32_t>& first2 = previousByBody2_.First;
    previousByBody1_.Next.resize(count);
    previousByBody2_.Next.resize(count);
    uint32_t* const next1 = previousByBody1_.Next.data();
    uint32_t* const next2 = previousByBody2_.Next.data();
    first1.clear();
    first2.clear();
    const auto numberOf = [&](RigidBody* body) {
        if (body->MarkFor(previousStamp_)) {
            body->SetSetNumber(static_cast<uint32_t>(first1.size()));
            first1.push_back(NoContact);
            first2.push_back(NoContact);
        }
        return body->GetSetNumber();
    };
    const Core::ObjectPtr* const contacts = previousContacts_.data();
    for (std::size_t j = count; j-- > 0;) {
        const Joint* previous = AsJoint(contacts[j]);
        if (RigidBody* body1 = previous->GetBody1()) {
            uint32_t& first = first1[numberOf(body1)];
            next1[j] = first;
            first = static_cast<uint32_t>(j);
        }
        if (RigidBody* body2 = previous->GetBody2()) {
            uint32_t& first = first2[numberOf(body2)];
            next2[j] = first;
            first = static_cast<uint32_t>(j);
        }
    }
}

uint32_t PhysicsEngine::FirstOf(const ContactsByBody& index, const RigidBody* body) const
{
    if (body == nullptr || !body->IsMarkedFor(previousStamp_))
        return NoContact;
    return index.First[body->GetSetNumber()];
}

void PhysicsEngine::CarryOverContacts(const StepContext& step)
{
    const RigidBody* staticBody = GetOwnStaticBody();
    carried_.assign(previousContacts_.size(), 0);
    IndexPreviousContacts();
    const uint32_t* const next1 = previousByBody1_.Next.data();
    const uint32_t* const next2 = previousByBody2_.Next.data();
    uint32_t total = 0;
    for (const Core::ObjectPtr& entry : contacts_) {
        if (total >= MaximumCarriedContacts)
            break;
        const Joint* current = AsJoint(entry);
        // A previous contact is carried when it shares the new one's Body1
        // as its Body1 or its Body2 as its Body2, the world excepted: the
        // two lists of such contacts are merged in their original order.
        const RigidBody* body1 = current->GetBody1() != staticBody ? current->GetBody1() : nullptr;
        const RigidBody* body2 = current->GetBody2() != staticBody ? current->GetBody2() : nullptr;
        uint32_t i = FirstOf(previousByBody1_, body1);
        uint32_t k = FirstOf(previousByBody2_, body2);
        uint32_t carried = 0;
        // NoContact is above every contact: the list that ended is never
        // taken from while the other goes on.
        while (carried < MaximumCarriedPerContact && (i != NoContact || k != NoContact)) {
            const uint32_t j = std::min(i, k);
            if (i == j)
                i = next1[i];
            if (k == j)
                k = next2[k];
            if (carried_[j] != 0)
                continue;
            carried_[j] = 1;
            previousContacts_[j].GetAs<Joint>()->Prepare(step);
            carriedContacts_.push_back(previousContacts_[j]);
            ++carried;
            ++total;
        }
    }
}

void PhysicsEngine::KeepDroppedContacts()
{
    // The last velocity pass's constraints are gone by now, so a count of
    // one is this list's own reference.
    const std::size_t count = previousContacts_.size();
    Core::ObjectPtr* const contacts = previousContacts_.data();
    for (std::size_t i = 0; i < count; ++i) {
        Core::ObjectPtr& entry = contacts[i];
        Contact* contact = entry.GetAs<Contact>();
        if (contact->GetReferenceCount() != 1 || spareContacts_.size() >= contacts_.size())
            continue;
        // The bodies are let go where deleting the contact would let them
        // go, in the same order.
        contact->Body2.Reset();
        contact->Body1.Reset();
        Core::RetireLiveObject(contact);
        spareContacts_.push_back(entry);
    }
    previousContacts_.clear();
}

void PhysicsEngine::PostCollisionUpdate(float dt)
{
    SetSimulationStep(dt);
    SetPositionPass(true);
    // The list moves over whole: no contact's count changes on the way.
    previousContacts_.swap(contacts_);
    contacts_.clear();
    if (contactListUpdate_ != nullptr)
        contactListUpdate_(this, contactListUpdateData_);
    // Taken after the callback, which may change the settings.
    const StepContext step = StepSettings(true);
    carriedContacts_.clear();
    CarryOverContacts(step);
    contacts_.insert(contacts_.end(), carriedContacts_.begin(), carriedContacts_.end());
    const bool jointsJoined = CollectContactConstraints();
    KeepDroppedContacts();
    if (jointsJoined)
        CollectActiveBodies();
    AssembleAndSolve(step);
    const float q = step.step * step.step;
    // A copy: a corrected callback may add or remove bodies.
    const std::vector<Core::ObjectPtr> bodies = activeBodies_;
    for (const Core::ObjectPtr& entry : bodies) {
        RigidBody* body = entry.GetAs<RigidBody>();
        if (body->GetConstraintAccumulator() == nullptr)
            continue;
        body->ApplyPositionCorrection(q);
        body->SetConstraintAccumulator(nullptr);
    }
    const std::size_t count = contacts_.size();
    const Core::ObjectPtr* const contacts = contacts_.data();
    for (std::size_t i = 0; i < count; ++i) {
        Contact* contact = contacts[i].GetAs<Contact>();
        contact->Prepare(step);
        contact->SetPenetration(contact->ComputePenetration());
    }
    SetPositionPass(false);
}

void PhysicsEngine::SetPositionPass(bool on)
{
    Settings().positionCorrection = on;
}

void PhysicsEngine::Reset()
{
    ClearAccumulators();
    bodies_.clear();
    freeIds_.clear();
    activeBodies_.clear();
    joints_.clear();
    contacts_.clear();
    carriedContacts_.clear();
    previousContacts_.clear();
    spareContacts_.clear();
    activeConstraints_.clear();
    activeRowCount_ = 0;
}

// ---- Object -----------------------------------------------------------------------

const char* PhysicsEngine::GetClassName() const
{
    return g_physicsEngineRegistration.name;
}

int PhysicsEngine::GetSize() const
{
    return sizeof(PhysicsEngine);
}

int PhysicsEngine::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, static_cast<Core::Object*>(this), "PhysicsEngine");
}

void PhysicsEngine::Save(Core::File* file)
{
    Core::File::WriteInt32(*file, SaveTag);
    file->WriteObject(staticBody_.Get());
    Core::File::WriteInt32(*file, static_cast<uint32_t>(freeIds_.size()));
    for (auto id = freeIds_.rbegin(); id != freeIds_.rend(); ++id)
        Core::File::WriteInt32(*file, *id);
    WriteReferences(*file, bodies_);
    WriteReferences(*file, activeBodies_);
    WriteReferences(*file, joints_);
    solver_.Save(*file);
    Core::File::WriteInt32(*file, MaximumCarriedContacts);
    Core::File::WriteInt32(*file, MaximumCarriedPerContact);
    const SharedSettings& shared = Settings();
    for (float setting : {shared.plusInfinity, shared.simulationStep, shared.simulationInverseStep,
                          shared.maximumSimulationStep, shared.scale, shared.epsilon})
        Core::File::WriteInt32(*file, setting);
}

void PhysicsEngine::Load(Core::File* file)
{
    Reset();
    uint32_t tag = 0;
    Core::File::ReadInt32(*file, tag);
    if (RigidBody* staticBody = file->ReadObjectAs<RigidBody>()) {
        staticBody_ = staticBody;
        Publish();
    }
    uint32_t freeCount = 0;
    Core::File::ReadInt32(*file, freeCount);
    if (!file->CheckCount(freeCount, 4))
        return;
    std::vector<uint32_t> topFirst(freeCount);
    for (uint32_t& id : topFirst)
        Core::File::ReadInt32(*file, id);
    uint32_t bodyCount = 0;
    Core::File::ReadInt32(*file, bodyCount);
    if (!file->CheckCount(bodyCount, 1))
        return;
    bodies_.resize(bodyCount);
    // A body the file lists again, or the static body, leaves its entry
    // empty: the engine holds a body once.
    const uint64_t listed = NewBodySetStamp();
    GetOwnStaticBody()->MarkFor(listed);
    for (Core::ObjectPtr& entry : bodies_) {
        RigidBody* body = file->ReadObjectAs<RigidBody>();
        if (body != nullptr && body->MarkFor(listed))
            entry = body;
    }
    for (auto id = topFirst.rbegin(); id != topFirst.rend(); ++id) {
        const bool usable = *id >= 1 && *id <= bodies_.size() && !bodies_[*id - 1] &&
                            std::find(freeIds_.begin(), freeIds_.end(), *id) == freeIds_.end();
        if (usable)
            freeIds_.push_back(*id);
    }
    ReadReferences<RigidBody>(*file, activeBodies_);
    ReadReferences<Joint>(*file, joints_);
    for (const Core::ObjectPtr& entry : joints_) {
        Joint* joint = AsJoint(entry);
        if (!joint->Body1)
            joint->SetBody1(GetOwnStaticBody());
        if (!joint->Body2)
            joint->SetBody2(GetOwnStaticBody());
    }
    solver_.Load(*file);
    // A saved count is raised as SetAccuracy raises it, and held to
    // LargestLoadedAccuracy.
    SetAccuracy(std::min(solver_.GetIterations(), LargestLoadedAccuracy));
    Core::File::ReadInt32(*file, MaximumCarriedContacts);
    Core::File::ReadInt32(*file, MaximumCarriedPerContact);
    float settings[6] = {};
    for (float& setting : settings)
        Core::File::ReadInt32(*file, setting);
    // A cut file leaves the running settings as they are.
    if (file->HasReadFailed())
        return;
    SharedSettings& shared = Settings();
    shared.plusInfinity = settings[0];
    shared.simulationStep = settings[1];
    shared.simulationInverseStep = settings[2];
    shared.maximumSimulationStep = settings[3];
    SetScale(settings[4]);
    shared.epsilon = settings[5];
}

} // namespace Physics2D
