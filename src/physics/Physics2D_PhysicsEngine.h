#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Math_Vector2D.h"
#include "Physics2D_ConstraintSolver.h"
#include "Physics2D_MassProperties.h"
#include "Physics2D_SharedSettings.h"
#include "Physics2D_StepContext.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

namespace Zorvel {
class GameObject;
}

namespace Physics2D {

class Contact;
class Force;
class Joint;
class RigidBody;
class PhysicsEngine;

/// The callback through which the engine asks its owner for this frame's
/// contacts, with the engine and the data installed with it.
using ContactListUpdate = void (*)(PhysicsEngine* engine, void* data);

/// The rigid-body world: bodies under small integer ids (index + 1; 0 names
/// no body), the joints and contacts between them, one static body standing
/// for the fixed world, and the constraint solver. A constraint side without
/// a body is bound to the static body. Invalid ids give false, 0 or null.
///
/// The simulation settings (infinity, time step and its inverse, longest
/// step, force scale, velocity epsilon, the published static body and the
/// position-correction flag) are shared by the whole physics subsystem
/// (SharedSettings): every engine writes them into its save and a loaded
/// engine overwrites them. Each pass hands what it needs of them down to
/// the solver, the constraints and the bodies in a StepContext.
class PhysicsEngine : public Core::Object {
public:
    /// An empty world with its own static body, which it publishes as the
    /// process-wide one; sets PlusInfinity.
    PhysicsEngine();
    /// The same state for a script, which leaves the process-wide values
    /// alone (the static body stays its own).
    explicit PhysicsEngine(lua_State* L);
    ~PhysicsEngine() override;
    PhysicsEngine(const PhysicsEngine&) = delete;
    PhysicsEngine& operator=(const PhysicsEngine&) = delete;

    // ---- Bodies ------------------------------------------------------------
    /// Refreshes the body's transform (its moved callback runs) and gives it
    /// the most recently freed id, else the next new one; 0 for null, and 0
    /// with nothing changed for a body the engine already holds (in its
    /// list or as a static body).
    uint32_t AddRigidBody(RigidBody* body);
    /// A copy of body id for a new owner, added; 0 when id names no body.
    uint32_t CloneRigidBody(uint32_t id, Zorvel::GameObject* owner);
    /// Drops the body: its joints are bound to the static body in its place
    /// and prepared again, its contacts leave the list, its id is freed.
    bool RemoveRigidBody(uint32_t id);
    /// The body of id; null for 0, an id beyond the list or a freed id.
    RigidBody* GetRigidBody(uint32_t id) const;
    /// The body list: body id = position + 1; freed positions are null.
    const std::vector<Core::ObjectPtr>& GetRigidBodies() const { return bodies_; }

    // ---- Joints and contacts -------------------------------------------------
    /// Binds the joint to bodies id1 and id2 (a missing one: the static
    /// body), prepares it and adds it; null when both are missing.
    Joint* AddJoint(uint32_t id1, uint32_t id2, Joint* joint);
    /// Removes the joint's first entry, if any.
    void RemoveJoint(Joint* joint);
    /// As AddJoint for this frame's contact list; a side bound to the static
    /// body gets the reference point (0, 0).
    Contact* AddContact(uint32_t id1, uint32_t id2, Contact* contact);
    /// As AddContact(id1, id2, new Contact(point, normal, ...)), where the
    /// contact may be one the engine dropped earlier and made again: such a
    /// contact was held by nothing else and every handle made for it before
    /// reads as deleted. The callback's way to add the frame's contacts.
    Contact* AddContact(uint32_t id1, uint32_t id2, const Math::Vector2D& point, const Math::Vector2D& normal,
                        const Math::Vector2D& reference1, const Math::Vector2D& reference2, float penetration,
                        float restitution, float friction, uint8_t flag);
    /// Removes every entry of the contact.
    void RemoveContact(Contact* contact);
    const std::vector<Core::ObjectPtr>& GetJoints() const { return joints_; }
    /// This frame's contacts (and those carried over), in order.
    const std::vector<Core::ObjectPtr>& GetContacts() const { return contacts_; }
    /// The constraints of the last solve.
    const std::vector<Core::ObjectPtr>& GetActiveConstraints() const { return activeConstraints_; }

    // ---- Per-body access by id (false for an invalid id) ---------------------
    bool SetMassProperties(uint32_t id, const MassProperties& mass);
    bool GetMassProperties(uint32_t id, MassProperties& mass) const;
    bool SetRigidBodyPosition(uint32_t id, const Math::Vector2D& position);
    bool GetRigidBodyPosition(uint32_t id, Math::Vector2D& position) const;
    /// Degrees.
    bool SetRigidBodyOrientation(uint32_t id, float degrees);
    bool GetRigidBodyOrientation(uint32_t id, float& degrees) const;
    /// In world units: the body holds velocity times the scale.
    bool SetRigidBodyVelocity(uint32_t id, const Math::Vector2D& velocity);
    bool GetRigidBodyVelocity(uint32_t id, Math::Vector2D& velocity) const;
    /// Degrees per second, not scaled.
    bool SetRigidBodyAngularVelocity(uint32_t id, float degreesPerSecond);
    bool GetRigidBodyAngularVelocity(uint32_t id, float& degreesPerSecond) const;
    /// The world centre of mass.
    bool GetRigidBodyCenterOfMass(uint32_t id, Math::Vector2D& center) const;
    /// Adds the force to the body; its force id goes to forceId.
    bool AddRigidBodyForce(uint32_t id, Force* force, uint32_t& forceId);
    /// The body's RemoveForce result; false for an invalid id.
    bool RemoveRigidBodyForce(uint32_t id, uint32_t forceId);
    bool RemoveAllRigidBodyForces(uint32_t id);

    // ---- Stepping ------------------------------------------------------------
    /// The velocity pass: solves every active joint and contact and
    /// integrates every body by dt (clamped to the longest step).
    void Update(float dt);
    /// Rebuilds the contact list through the callback, carries part of the
    /// previous contacts over and corrects the positions of the contacts'
    /// bodies and the joints connected to them.
    void PostCollisionUpdate(float dt);
    /// Empties the world (bodies, joints, contacts, working lists); keeps
    /// the static body, callback, solver, limits and settings. Ids restart
    /// at 1.
    void Reset();

    // ---- Hooks and settings --------------------------------------------------
    void SetContactListUpdate(ContactListUpdate callback) { contactListUpdate_ = callback; }
    ContactListUpdate GetContactListUpdate() const { return contactListUpdate_; }
    void SetContactListUpdateData(void* data) { contactListUpdateData_ = data; }
    void* GetContactListUpdateData() const { return contactListUpdateData_; }
    /// The solver's sweep count; counts below 10 become 10. A load holds
    /// the saved count to 10..1000.
    void SetAccuracy(uint32_t iterations);
    uint32_t GetAccuracy() const { return solver_.GetIterations(); }
    ConstraintSolver& GetSolver() { return solver_; }
    /// This engine's static body.
    RigidBody* GetOwnStaticBody() const;

    /// The process-wide settings (SharedSettings).
    static float GetPlusInfinity() { return Settings().plusInfinity; }
    static float GetMinusInfinity() { return -Settings().plusInfinity; }
    static float GetSimulationStep() { return Settings().simulationStep; }
    static float GetSimulationInverseStep() { return Settings().simulationInverseStep; }
    static float GetMaximumSimulationStep() { return Settings().maximumSimulationStep; }
    /// Stores seconds when greater than 0.
    static void SetMaximumSimulationStep(float seconds);
    static float GetScale() { return Settings().scale; }
    /// Stores the value unless it is exactly 0.
    static void SetScale(float scale);
    static float GetEpsilon() { return Settings().epsilon; }
    /// The published static body.
    static RigidBody* GetStaticBody() { return Settings().staticBody; }
    static bool GetPositionCorrectionFlag() { return Settings().positionCorrection; }
    static void SetPositionCorrectionFlag(bool on) { Settings().positionCorrection = on; }
    /// Sets the time step of a pass: dt, at most the longest step, and 0 for
    /// a negative or undefined dt; the inverse is 0 for a step of 0.
    static void SetSimulationStep(float dt);
    /// The settings as a pass hands them down now: the velocity pass's, or
    /// the position pass's when positionPass is true.
    static StepContext StepSettings(bool positionPass);

    /// "Physics2D::PhysicsEngine".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// A handle with the metatable "PhysicsEngine".
    int PushToScript(lua_State* L) override;
    /// Tag 245, static body, free ids (next reused first), bodies, active
    /// bodies, joints, solver settings, carry-over limits, the six float
    /// settings. Callback, contacts and working lists are not written.
    void Save(Core::File* file) override;
    /// Reads what Save wrote into a fresh engine and publishes the static
    /// body read. Counts are checked against the file; free ids that name
    /// no empty slot are dropped; a joint side read without a body is bound
    /// to the static body; a body listed again, or the static body in the
    /// list, leaves its entry empty; a scale of 0 keeps the current one; the
    /// solver's sweep count is held to 10..1000.
    void Load(Core::File* file) override;

    // ---- Script class "PhysicsEngine" (the glue is in its own file) ------------
    /// "PhysicsEngine".
    static const char* const ScriptClassName;
    /// The 39 script methods, in table order.
    static const Script::MethodEntry<PhysicsEngine> ScriptMethods[];
    int ScriptAddRigidBody(lua_State* L);
    int ScriptCloneRigidBody(lua_State* L);
    int ScriptRemoveRigidBody(lua_State* L);
    int ScriptAddJoint(lua_State* L);
    int ScriptRemoveJoint(lua_State* L);
    int ScriptAddContact(lua_State* L);
    int ScriptRemoveContact(lua_State* L);
    int ScriptGetRigidBody(lua_State* L);
    int ScriptGetRigidBodyList(lua_State* L);
    int ScriptSetMassProperties(lua_State* L);
    int ScriptGetMassProperties(lua_State* L);
    int ScriptSetRigidBodyOrientation(lua_State* L);
    int ScriptGetRigidBodyOrientation(lua_State* L);
    int ScriptSetRigidBodyVelocity(lua_State* L);
    int ScriptGetRigidBodyVelocity(lua_State* L);
    int ScriptSetRigidBodyAngularVelocity(lua_State* L);
    int ScriptGetRigidBodyAngularVelocity(lua_State* L);
    int ScriptGetRigidBodyCenterOfMass(lua_State* L);
    int ScriptAddRigidBodyForce(lua_State* L);
    int ScriptRemoveRigidBodyForce(lua_State* L);
    int ScriptRemoveAllRigidBodyForces(lua_State* L);
    int ScriptUpdate(lua_State* L);
    int ScriptPostCollisionUpdate(lua_State* L);
    int ScriptSetContactListUpdate(lua_State* L);
    int ScriptSetContactListUpdateData(lua_State* L);
    int ScriptGetContactListUpdateData(lua_State* L);
    int ScriptReset(lua_State* L);
    int ScriptGetPlusInfinity(lua_State* L);
    int ScriptGetMinusInfinity(lua_State* L);
    int ScriptGetSimulationStep(lua_State* L);
    int ScriptGetSimulationInverseStep(lua_State* L);
    int ScriptSetMaximumSimulationStep(lua_State* L);
    int ScriptGetMaximumSimulationStep(lua_State* L);
    int ScriptSetAccuracy(lua_State* L);
    int ScriptGetAccuracy(lua_State* L);
    int ScriptSetScale(lua_State* L);
    int ScriptGetScale(lua_State* L);
    int ScriptGetEpsilon(lua_State* L);
    int ScriptGetStaticBody(lua_State* L);

    /// Contacts carried into the next frame, in all and per new contact.
    uint32_t MaximumCarriedContacts = 500;
    uint32_t MaximumCarriedPerContact = 25;

private:
    RigidBody* ValidBody(uint32_t id) const;
    /// True for a body in the list, this engine's static body and the
    /// published one.
    bool Holds(const RigidBody* body) const;
    /// Asks ahead for the spare contacts AddContact makes again next.
    void PrefetchSpares() const;
    template <class C>
    C* BindConstraint(uint32_t id1, uint32_t id2, C* constraint);
    /// Appends the constraint to the active ones with its rows for this
    /// pass, counted.
    void AddActiveConstraint(const Core::ObjectPtr& entry);
    /// Empties the active constraints, their row count and their bodies.
    void ClearActiveSet();
    /// Appends the active constraints of list, in its order, and their
    /// bodies not yet marked under stamp.
    void CollectActiveOf(const std::vector<Core::ObjectPtr>& list, uint64_t stamp);
    /// The active joints, then the active contacts, and their bodies as
    /// CollectActiveBodies lists them.
    void CollectVelocityConstraints();
    /// The active contacts, then the joints they reach, and the contacts'
    /// bodies as CollectActiveBodies lists them; true when a joint joined,
    /// whose bodies are then still to be listed.
    bool CollectContactConstraints();
    /// Adds an active joint with a touched body to the active constraints;
    /// the other body when that one is not yet touched, else null.
    RigidBody* JoinIfTouched(Joint* joint, uint64_t touched);
    /// The bodies of the active constraints, each once, numbered by their
    /// place.
    void CollectActiveBodies();
    /// Forces (or none, in the position pass), rows and the solve of the
    /// active set.
    void AssembleAndSolve(const StepContext& step);
    /// Points each active constraint at its rows and lets it fill them.
    void FillConstraintRows(const StepContext& step);
    /// The previous contacts of each body on one side, the bodies numbered
    /// by IndexPreviousContacts under previousStamp_: those of number n as
    /// that side, in the order of the list, run from First[n] through Next
    /// (per previous contact) to NoContact.
    struct ContactsByBody {
        std::vector<uint32_t> First;
        std::vector<uint32_t> Next;
    };
    static constexpr uint32_t NoContact = UINT32_MAX;
    void IndexPreviousContacts();
    /// The first previous contact with the body on the index's side, or
    /// NoContact.
    uint32_t FirstOf(const ContactsByBody& index, const RigidBody* body) const;
    /// Prepares each carried contact again.
    void CarryOverContacts(const StepContext& step);
    /// Sets aside the previous contacts that nothing else holds any more,
    /// as deleted to their handles, and drops the previous list.
    void KeepDroppedContacts();
    void ClearAccumulators();
    void Publish();
    /// Marks the position pass as running or over in the process-wide
    /// flag, the one record of it (each solve is told its pass in its
    /// StepContext).
    static void SetPositionPass(bool on);
    static SharedSettings& Settings() { return SharedSettings::Shared(); }
    /// The settings as they stand, for a constraint prepared outside the
    /// solve of a pass.
    static StepContext CurrentSettings() { return StepSettings(Settings().positionCorrection); }

    ContactListUpdate contactListUpdate_ = nullptr;
    void* contactListUpdateData_ = nullptr;
    Core::ObjectPtr staticBody_;
    std::vector<Core::ObjectPtr> bodies_;
    std::vector<uint32_t> freeIds_; // the back is reused first
    std::vector<Core::ObjectPtr> activeBodies_;
    std::vector<Core::ObjectPtr> joints_;
    std::vector<Core::ObjectPtr> contacts_;
    std::vector<Core::ObjectPtr> previousContacts_;
    std::vector<Core::ObjectPtr> activeConstraints_;
    /// The rows of the active constraints, as they counted them on joining.
    uint32_t activeRowCount_ = 0;
    std::vector<Core::ObjectPtr> carriedContacts_;
    /// Dropped contacts that AddContact makes again, the last first; never
    /// more than the contacts of the last frame.
    std::vector<Core::ObjectPtr> spareContacts_;
    /// Per previous contact: 1 once carried over this pass.
    std::vector<unsigned char> carried_;
    /// The previous contacts by Body1 and by Body2, for the carry-over.
    ContactsByBody previousByBody1_;
    ContactsByBody previousByBody2_;
    uint64_t previousStamp_ = 0;
    ConstraintSolver solver_;
};

} // namespace Physics2D
