// The physics engine: ids, binding constraints, per-body access, settings,
// the two passes' constraint sets, contact carry-over and saved engines.
#include "PhysicsTestSupport.h"

#include "Core_ScriptHandle.h"
#include "Physics2D_ConstantForce.h"
#include "Physics2D_ConstraintRowLink.h"
#include "Physics2D_Contact.h"
#include "Physics2D_DragForce.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_JointHinge.h"
#include "Physics2D_JointNail.h"
#include "Physics2D_JointSpring.h"

#include <algorithm>
#include <cmath>

namespace {

using physicstest::PhysicsFixture;
using Engine = PhysicsFixture;
using Physics2D::PhysicsEngine;

// Builds a contact for tests that need any contact. Its normal is (0, 1) and its points are all
// zero, with 0, 0.3 and 0.5 in the slots where the later test reads depth, restitution and
// friction.
Physics2D::Contact* NewContact()
{
    return new Physics2D::Contact(Math::Vector2D(), Math::Vector2D(0.0f, 1.0f), Math::Vector2D(), Math::Vector2D(),
                                  0.0f, 0.3f, 0.5f, 1);
}

// Ids start at 1. A removed id frees its slot, and removing it again gives false.
TEST_F(Engine, FreedIdsAreReusedMostRecentFirst)
{
    for (uint32_t expected : {1u, 2u, 3u})
        EXPECT_EQ(AddBody(1.0f, 1.0f, Math::Vector2D()), expected);
    EXPECT_TRUE(engine.RemoveRigidBody(2));
    EXPECT_FALSE(engine.RemoveRigidBody(2));
    EXPECT_EQ(engine.GetRigidBody(2), nullptr);
    EXPECT_EQ(AddBody(1.0f, 1.0f, Math::Vector2D()), 2u);
    EXPECT_TRUE(engine.RemoveRigidBody(1));
    EXPECT_TRUE(engine.RemoveRigidBody(3));
    // Ids 1 and then 3 were freed, so the next two adds get 3 and then 1: the most recently freed
    // id is reused first.
    EXPECT_EQ(AddBody(1.0f, 1.0f, Math::Vector2D()), 3u);
    EXPECT_EQ(AddBody(1.0f, 1.0f, Math::Vector2D()), 1u);
    // Id 0 never names a body, and neither does an id past the highest one given.
    EXPECT_EQ(engine.GetRigidBody(0), nullptr);
    EXPECT_EQ(engine.GetRigidBody(4), nullptr);
    // A null body, or a clone of a missing id, gives 0, the refusal value.
    EXPECT_EQ(engine.AddRigidBody(nullptr), 0u);
    Math::Vector2D out;
    EXPECT_FALSE(engine.GetRigidBodyPosition(4, out));
    EXPECT_EQ(engine.CloneRigidBody(9, nullptr), 0u);
}

// The engine holds a body once: adding one it holds (in its list, or as its
// static body) gives 0 and changes nothing, so the body is stepped once and
// its id alone names it. A body removed, or held by another engine, is
// added as any other.
TEST_F(Engine, ABodyItHoldsAlreadyIsNotAddedAgain)
{
    PhysicsEngine other;
    const uint32_t first = AddBody(1.0f, 1.0f, Math::Vector2D());
    const uint32_t removed = AddBody(1.0f, 1.0f, Math::Vector2D());
    // kept holds the removed body so it outlives its removal and can be offered again.
    Core::ObjectPtr kept(&Body(removed));
    ASSERT_TRUE(engine.RemoveRigidBody(removed));
    const uint32_t otherId = other.AddRigidBody(new Physics2D::RigidBody(
        Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()), Physics2D::EulerIntegrator, nullptr, nullptr, nullptr));
    // Each case is offered to the engine. A body it holds gives 0. The removed body takes back its
    // freed id 2, and the other engine's body gets the next id, 3.
    const struct {
        const char* what;
        Physics2D::RigidBody* body;
        uint32_t id; // 0: refused
    } cases[] = {
        {"a body in the list", &Body(first), 0},
        {"its own static body", engine.GetOwnStaticBody(), 0},
        {"the published static body", PhysicsEngine::GetStaticBody(), 0},
        {"a body it removed", kept.GetAs<Physics2D::RigidBody>(), removed},
        {"another engine's body", other.GetRigidBody(otherId), 3},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(engine.AddRigidBody(row.body), row.id);
    }
    // The list now holds first, the re-added body and the other engine's body.
    EXPECT_EQ(engine.GetRigidBodies().size(), 3u);

    // Stepped once a pass: at 10 units a second for 0.01 s it moves 0.1.
    ASSERT_TRUE(engine.SetRigidBodyVelocity(first, Math::Vector2D(10.0f, 0.0f)));
    engine.Update(0.01f);
    EXPECT_FLOAT_EQ(Body(first).GetPosition().x, 0.1f);
    // Removed by its id, it is gone from the list.
    const Core::ObjectPtr firstBody(&Body(first));
    ASSERT_TRUE(engine.RemoveRigidBody(first));
    for (const Core::ObjectPtr& entry : engine.GetRigidBodies())
        EXPECT_NE(entry.Get(), firstBody.Get());
}

TEST_F(Engine, ConstraintsBindMissingSidesToTheStaticBody)
{
    const uint32_t id = AddBody(1.0f, 1.0f, Math::Vector2D());
    Core::ObjectPtr refused(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    // Ids 0 and 0 would bind a joint to the world on both sides; the engine refuses it and adds
    // nothing. refused still owns the joint, so it is freed with the test.
    EXPECT_EQ(engine.AddJoint(0, 0, refused.GetAs<Physics2D::Joint>()), nullptr);
    EXPECT_TRUE(engine.GetJoints().empty());
    // Id 7 names no body, so that side binds to the static body.
    Physics2D::Joint* joint = engine.AddJoint(id, 7, new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->GetBody1(), &Body(id));
    EXPECT_EQ(joint->GetBody2(), PhysicsEngine::GetStaticBody());
    auto* contact = new Physics2D::Contact(Math::Vector2D(), Math::Vector2D(0.0f, 2.0f), Math::Vector2D(1.0f, 1.0f),
                                           Math::Vector2D(2.0f, 2.0f), 0.1f, 0.3f, 0.5f, 1);
    // Id 0 binds the second side to the world. The engine then clears its reference point and
    // normalizes the normal (0, 2) to (0, 1). Its tangent (-1, 0) is the normal turned a quarter
    // turn, (-ny, nx).
    ASSERT_EQ(engine.AddContact(id, 0, contact), contact);
    EXPECT_EQ(contact->GetReference2(), Math::Vector2D()) << "the world side has no reference point";
    EXPECT_EQ(contact->GetReference1(), Math::Vector2D(1.0f, 1.0f));
    EXPECT_EQ(contact->GetNormal(), Math::Vector2D(0.0f, 1.0f));
    EXPECT_EQ(contact->GetTangent(), Math::Vector2D(-1.0f, 0.0f));
}

// Removing b only touches b's side: the nail keeps a and takes the static body in b's place. The
// a-b contact is dropped, and the a-c contact stays.
TEST_F(Engine, RemovingABodyRebindsItsJointsToTheWorldAndDropsItsContacts)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 0.0f));
    const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D(1.0f, 0.0f));
    Physics2D::Joint* joint = engine.AddJoint(a, b, new Physics2D::JointNail(Math::Vector2D(0.5f, 0.0f), 0.2f));
    engine.AddContact(a, b, NewContact());
    const uint32_t c = AddBody(1.0f, 1.0f, Math::Vector2D(5.0f, 0.0f));
    engine.AddContact(a, c, NewContact());
    ASSERT_TRUE(engine.RemoveRigidBody(b));
    EXPECT_EQ(joint->GetBody1(), &Body(a));
    EXPECT_EQ(joint->GetBody2(), PhysicsEngine::GetStaticBody()) << "only the removed side";
    ASSERT_EQ(engine.GetContacts().size(), 1u);
    EXPECT_EQ(engine.GetContacts()[0].GetAs<Physics2D::Contact>()->GetBody2(), &Body(c));

    // Body a now hangs from the world at the joint's anchor.
    Body(a).AddForce(new Physics2D::GravityForce());
    Body(a).AddForce(new Physics2D::DragForce(1.0f, 0.1f));
    engine.SetAccuracy(150);
    for (int i = 0; i < 1000; ++i)
        engine.Update(0.01f);
    EXPECT_NEAR(Body(a).GetPosition().x, 0.5f, 0.02f) << "right below the anchor";
    EXPECT_NEAR(Body(a).GetPosition().y, -0.5f, 0.02f);
}

// Any sweep count a caller sets is kept; a solve runs it, but no more sweeps
// than MaxRowUpdates row updates allow, so that 2^32 - 1 sweeps do not hold
// a step for hours.
TEST_F(Engine, AHugeSweepCountIsKeptAndASolveRunsItWithinItsBoundOfWork)
{
    // One update builds the solver's rows for the nail, so GetRowCount is nonzero.
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
    ASSERT_NE(engine.AddJoint(a, 0, new Physics2D::JointNail(Math::Vector2D(0.5f, 0.0f), 0.2f)), nullptr);
    engine.SetAccuracy(150);
    engine.Update(0.01f);
    const Physics2D::ConstraintSolver& solver = engine.GetSolver();
    const uint32_t rows = solver.GetRowCount();
    ASSERT_GT(rows, 0u);
    EXPECT_EQ(solver.SweepCount(), 150u);
    // Sweeps are bounded so that sweeps times rows stays within MaxRowUpdates. SetAccuracy keeps
    // the count asked for, and the solver's sweep count, read without another update, is the
    // smaller of the two.
    const uint64_t most = Physics2D::ConstraintSolver::MaxRowUpdates / rows;
    for (const uint32_t count : {100000000u, 4294967295u}) {
        engine.SetAccuracy(count);
        EXPECT_EQ(engine.GetAccuracy(), count);
        EXPECT_EQ(solver.SweepCount(), std::min<uint64_t>(count, most)) << count;
    }
}

// After an update the last solve's rows have referred to body a. Once the body is removed, its
// handle must go dead: had the rows held the body, the handle would stay live.
TEST_F(Engine, ARemovedBodyIsNotHeldByTheRowsOfTheLastSolve)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
    ASSERT_NE(engine.AddJoint(a, 0, new Physics2D::JointNail(Math::Vector2D(0.5f, 0.0f), 0.2f)), nullptr);
    engine.Update(0.01f);
    const Core::ScriptHandle handle = Core::MakeScriptHandle(&Body(a));
    ASSERT_TRUE(Core::IsHandleLive(handle));
    ASSERT_TRUE(engine.RemoveRigidBody(a));
    EXPECT_FALSE(Core::IsHandleLive(handle)) << "nothing else held the body";
}

// Two rows that keep what they found in them before writing a Jacobian and
// open bounds, leaving the rhs to whoever cleared it.
class RowProbe final : public Physics2D::Joint {
public:
    // Two rows, read raw: the probe records whatever the engine left in them before writing its
    // own Jacobian.
    RowProbe() { BaseRowCount = 2; }

    void FillRows(const Physics2D::StepContext& step) override
    {
        // The 24 recorded entries are 12 Jacobian entries (six per row), then two entries each of
        // rhs, cfm, lo and hi, then two friction pairs.
        found.assign(rows_.jacobian, rows_.jacobian + 12);
        for (const float* array : {rows_.rhs, rows_.cfm, rows_.lo, rows_.hi})
            found.insert(found.end(), array, array + 2);
        for (uint32_t k = 0; k < 2; ++k) {
            // Adding 1 makes a friction index of -1 record as 0, like every other cleared entry
            // the test expects.
            found.push_back(static_cast<float>(rows_.links[k].FrictionIndex + 1));
            found.push_back(rows_.links[k].FrictionCoefficient);
            SetJacobian(k, k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        }
        SetUnboundedRows(2, step);
    }

    std::vector<float> found;

protected:
    // Answers true so that the engine's AddJoint accepts the probe.
    bool HasValidKind() const override { return true; }
};

TEST_F(Engine, AConstraintThatFillsLessFindsItsRowsZeroedAfterAContactUsedThem)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
    const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 1.0f));
    // a moves toward b, so the contact fills its rows in the first solve.
    Body(a).SetVelocity(Math::Vector2D(0.0f, 2.0f));
    Physics2D::Contact* contact = engine.AddContact(a, b, NewContact());
    engine.Update(0.01f);
    // With the contact inactive, the probe takes the row positions the contact filled before.
    // Every entry reading 0 shows the engine clears rows between solves.
    contact->SetActive(false); // the probe takes the contact's rows as they are
    auto* probe = static_cast<RowProbe*>(engine.AddJoint(a, 0, new RowProbe()));
    ASSERT_NE(probe, nullptr);
    engine.Update(0.01f);
    ASSERT_EQ(probe->found.size(), 24u) << "the probe took part in the solve";
    for (std::size_t i = 0; i < probe->found.size(); ++i)
        EXPECT_EQ(probe->found[i], 0.0f) << "entry " << i;
}

// A joint read from a file sets the process-wide position-correction flag
// to the byte it was saved with (set, when saved during a position pass);
// the velocity pass that follows still fills its contacts' velocity rows.
TEST_F(Engine, AVelocityPassFillsVelocityRowsWhateverFlagALoadedJointLeft)
{
    // The nail is saved while the flag is set, so its saved byte is set. The flag is then cleared
    // so only loading can set it again.
    PhysicsEngine::SetPositionCorrectionFlag(true);
    Core::ObjectPtr saved(new Physics2D::JointNail(Math::Vector2D(), 0.5f));
    const std::vector<unsigned char> bytes = physicstest::SavedBytes(saved.Get());
    PhysicsEngine::SetPositionCorrectionFlag(false);
    // Builds the same two-body contact each time from an emptied engine, optionally loads the nail
    // to set the flag, and returns a's velocity after one pass.
    const auto velocityAfterPass = [&](bool loadJoint) {
        engine.Reset();
        const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
        const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 1.0f));
        Body(a).SetVelocity(Math::Vector2D(0.0f, -2.0f));
        engine.AddContact(a, b, NewContact());
        if (loadJoint) {
            EXPECT_TRUE(physicstest::LoadFrom<Physics2D::JointNail>(bytes));
            EXPECT_TRUE(PhysicsEngine::GetPositionCorrectionFlag());
        }
        engine.Update(0.01f);
        return Body(a).GetVelocity();
    };
    const Math::Vector2D plain = velocityAfterPass(false);
    EXPECT_NE(plain, Math::Vector2D(0.0f, -2.0f)) << "the contact acted";
    // Loading the joint sets the flag, yet the pass gives the same velocity as without it.
    EXPECT_EQ(velocityAfterPass(true), plain);
}

TEST_F(Engine, SettingsKeepTheirValidRanges)
{
    struct Case {
        float maximumStep;
        float expectedStep;
        float scale;
        float expectedScale;
    };
    // A step of 0 or -1 is ignored, leaving the default 0.02. Scale 0 is ignored, leaving 1, while
    // -2 and 15 are kept.
    for (const Case& c : {Case{0.0f, 0.02f, 0.0f, 1.0f}, Case{-1.0f, 0.02f, -2.0f, -2.0f},
                          Case{0.05f, 0.05f, 15.0f, 15.0f}}) {
        // Each case starts from the defaults, so an ignored value reads the default and not the
        // last case's value.
        RestoreSettings();
        PhysicsEngine::SetMaximumSimulationStep(c.maximumStep);
        PhysicsEngine::SetScale(c.scale);
        EXPECT_EQ(PhysicsEngine::GetMaximumSimulationStep(), c.expectedStep);
        EXPECT_EQ(PhysicsEngine::GetScale(), c.expectedScale);
    }
    EXPECT_EQ(PhysicsEngine::GetMinusInfinity(), -PhysicsEngine::GetPlusInfinity());
    // Counts below 10 read 10; larger ones are kept as given, up to 2^32 - 1.
    for (const auto& [set, got] : {std::pair{3u, 10u}, std::pair{0u, 10u}, std::pair{150u, 150u},
                                   std::pair{1001u, 1001u}, std::pair{100000000u, 100000000u},
                                   std::pair{4294967295u, 4294967295u}}) {
        engine.SetAccuracy(set);
        EXPECT_EQ(engine.GetAccuracy(), got);
    }
}

TEST_F(Engine, EachPassClampsItsStep)
{
    struct Case {
        float dt;
        float step;
        float inverse;
    };
    // The step is the pass's time clamped to the 0.02 maximum: 0.05 gives 0.02 and an inverse of
    // 50, and 0.01 gives 100. Zero or negative time gives step 0 and inverse 0, not an infinite
    // inverse.
    for (const Case& c : {Case{0.05f, 0.02f, 50.0f}, Case{0.01f, 0.01f, 100.0f}, Case{0.0f, 0.0f, 0.0f},
                          Case{-0.5f, 0.0f, 0.0f}}) {
        engine.Update(c.dt);
        EXPECT_EQ(PhysicsEngine::GetSimulationStep(), c.step) << c.dt;
        EXPECT_FLOAT_EQ(PhysicsEngine::GetSimulationInverseStep(), c.inverse) << c.dt;
        // The post-collision pass clamps its step by the same rule.
        engine.PostCollisionUpdate(c.dt);
        EXPECT_EQ(PhysicsEngine::GetSimulationStep(), c.step) << c.dt;
    }
}

TEST_F(Engine, VelocitiesAreScaledAtTheInterface)
{
    // With scale 15, a velocity of (1, 0) given to the engine is stored as (15, 0) in the body and
    // read back as (1, 0). Angular velocity passes unscaled.
    PhysicsEngine::SetScale(15.0f);
    const uint32_t id = AddBody(1.0f, 1.0f, Math::Vector2D());
    ASSERT_TRUE(engine.SetRigidBodyVelocity(id, Math::Vector2D(1.0f, 0.0f)));
    EXPECT_EQ(Body(id).GetVelocity(), Math::Vector2D(15.0f, 0.0f));
    Math::Vector2D velocity;
    ASSERT_TRUE(engine.GetRigidBodyVelocity(id, velocity));
    EXPECT_EQ(velocity, Math::Vector2D(1.0f, 0.0f));
    ASSERT_TRUE(engine.SetRigidBodyAngularVelocity(id, 90.0f));
    float degrees = 0.0f;
    ASSERT_TRUE(engine.GetRigidBodyAngularVelocity(id, degrees));
    EXPECT_FLOAT_EQ(degrees, 90.0f) << "not scaled";
}

// Joints in a row A - B - C, one optional contact on A.
class Chain : public Engine {
protected:
    // Bodies get ids 1 to 4 in order, so a is 1 and d is 4. d's world joint is index 2 in the
    // joint list.
    Chain()
    {
        a = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 0.0f));
        b = AddBody(1.0f, 1.0f, Math::Vector2D(1.0f, 0.0f));
        c = AddBody(1.0f, 1.0f, Math::Vector2D(2.0f, 0.0f));
        ab = engine.AddJoint(a, b, new Physics2D::JointNail(Math::Vector2D(0.5f, 0.0f), 0.2f));
        bc = engine.AddJoint(b, c, new Physics2D::JointNail(Math::Vector2D(1.5f, 0.0f), 0.2f));
        d = AddBody(1.0f, 1.0f, Math::Vector2D(9.0f, 0.0f));
        engine.AddJoint(d, 0, new Physics2D::JointNail(Math::Vector2D(9.0f, 1.0f), 0.2f)); // apart, on the world
    }

    // Raw pointers of the engine's active constraints, in its order, for comparing with whole
    // lists.
    std::vector<Core::Object*> Active() const
    {
        std::vector<Core::Object*> active;
        for (const Core::ObjectPtr& entry : engine.GetActiveConstraints())
            active.push_back(entry.Get());
        return active;
    }

    uint32_t a = 0, b = 0, c = 0, d = 0;
    Physics2D::Joint* ab = nullptr;
    Physics2D::Joint* bc = nullptr;
};

TEST_F(Chain, ThePositionPassSolvesTheContactsAndTheJointsConnectedToThem)
{
    Physics2D::Contact* contact = nullptr;
    // The callback adds a contact between ids 1 and 4, a and d, and reports it through the data
    // pointer set next.
    engine.SetContactListUpdate([](PhysicsEngine* physics, void* data) {
        auto* made = static_cast<Physics2D::Contact**>(data);
        *made = physics->AddContact(1, 4, NewContact());
    });
    engine.SetContactListUpdateData(&contact);
    engine.PostCollisionUpdate(0.01f);
    ASSERT_NE(contact, nullptr);
    // The position pass takes the contact first, then the joints reachable from its bodies: ab and
    // bc through a and b, and d's world joint through d.
    EXPECT_EQ(Active(), (std::vector<Core::Object*>{contact, ab, bc, engine.GetJoints()[2].Get()}))
        << "the contact touches d, whose world joint joins in";

    engine.SetContactListUpdate(nullptr);
    engine.GetRigidBody(d)->SetPosition(Math::Vector2D(9.0f, 0.5f)); // no longer near: nothing carried
    engine.RemoveContact(contact);
    // With no contact in the list, the position pass has nothing to solve.
    engine.PostCollisionUpdate(0.01f);
    EXPECT_TRUE(Active().empty());
    engine.Update(0.01f);
    // The velocity pass takes every active joint, whether or not a contact touches it.
    EXPECT_EQ(Active().size(), 3u) << "every active joint is in the velocity pass";
    ab->SetActive(false);
    engine.Update(0.01f);
    EXPECT_EQ(Active(), (std::vector<Core::Object*>{bc, engine.GetJoints()[2].Get()}));
}

TEST_F(Engine, PreviousContactsAreCarriedOverWithinTheirLimits)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
    const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 1.0f));
    std::vector<Physics2D::Contact*> old;
    for (int i = 0; i < 30; ++i)
        old.push_back(engine.AddContact(a, 0, NewContact()));
    Physics2D::Contact* worldOnly = engine.AddContact(0, b, NewContact()); // shares only the world
    Physics2D::Contact* crossed = engine.AddContact(b, a, NewContact());   // a only as its Body2
    struct Ids {
        uint32_t id1, id2;
    };
    // The callback captures nothing, so it reads the ids from this static.
    static Ids next;
    next = {a, b};
    engine.SetContactListUpdate([](PhysicsEngine* physics, void*) { physics->AddContact(next.id1, next.id2, NewContact()); });
    engine.PostCollisionUpdate(0.01f);
    const std::vector<Core::ObjectPtr>& contacts = engine.GetContacts();
    // The new a-b contact comes first. The 30 contacts sharing a as Body1 follow, in order, but
    // stop at the 25 a contact may carry. worldOnly, at index 30, is never reached. crossed has b
    // as Body1 and a as Body2, so it shares no side.
    ASSERT_EQ(contacts.size(), 26u) << "the new contact and 25 carried ones";
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(contacts[1 + i].Get(), old[i]);
    for (const Core::ObjectPtr& entry : contacts) {
        EXPECT_NE(entry.Get(), worldOnly);
        EXPECT_NE(entry.Get(), crossed);
    }
}

// Which previous contacts follow the new ones, worked out the plain way:
// for each new contact in turn, the previous list in order, taking those
// not taken yet that share its Body1 as their Body1 or its Body2 as their
// Body2 (the world, id 0, shares nothing), within both limits.
struct Pair {
    uint32_t id1, id2;
};

// total is checked only before each new contact, so the last contact's carries can pass it. In the
// case of {a, b} twice with total 3, the first takes entries 0, 2, 5, 6, 7, 8, 11, 14 and 15, nine
// in all, and the second takes none.
std::vector<std::size_t> CarriedByRule(const std::vector<Pair>& previous, const std::vector<Pair>& current,
                                       uint32_t perContact, uint32_t total)
{
    std::vector<std::size_t> carried;
    std::vector<bool> taken(previous.size(), false);
    for (const Pair& now : current) {
        if (carried.size() >= total)
            break;
        uint32_t count = 0;
        for (std::size_t j = 0; j < previous.size() && count < perContact; ++j) {
            // A new contact with the world on a side matches nothing on that side.
            const bool shares = (now.id1 != 0 && previous[j].id1 == now.id1) ||
                                (now.id2 != 0 && previous[j].id2 == now.id2);
            if (!shares || taken[j])
                continue;
            taken[j] = true;
            carried.push_back(j);
            ++count;
        }
    }
    return carried;
}

TEST_F(Engine, CarriedContactsFollowTheNewOnesInTheOrderOfTheRule)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
    const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 1.0f));
    const uint32_t c = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 2.0f));
    // Both orders of each pair, the world on either side, a body with
    // itself: lists of one side interleave with those of the other, and
    // some contacts are in both.
    const std::vector<Pair> previous = {{a, b}, {b, a}, {a, 0}, {0, a}, {c, a}, {a, a}, {b, b}, {a, c},
                                        {c, b}, {b, 0}, {0, c}, {a, b}, {c, c}, {b, a}, {0, b}, {a, 0}};
    struct Case {
        std::vector<Pair> current;
        uint32_t perContact;
        uint32_t total;
    };
    const Case cases[] = {
        {{{a, a}}, 25, 500},
        {{{b, a}, {0, b}, {a, 0}}, 2, 500},
        {{{a, b}, {c, 0}, {0, c}, {b, a}}, 25, 500},
        {{{c, a}, {a, c}, {b, b}}, 3, 5},
        {{{0, a}, {b, 0}, {a, b}}, 1, 500},
        {{{a, b}, {a, b}}, 25, 3},
        {{{b, c}, {c, b}, {a, a}}, 25, 0},
    };
    // The callback captures nothing; it adds the contacts listed in this static.
    static std::vector<Pair> adding;
    engine.SetContactListUpdate([](PhysicsEngine* physics, void*) {
        for (const Pair& pair : adding)
            physics->AddContact(pair.id1, pair.id2, NewContact());
    });
    for (const Case& test : cases) {
        // Nothing is carried into this pass, so the list is exactly the 16 previous contacts. made
        // records their addresses by position.
        engine.MaximumCarriedContacts = 0;
        adding = previous;
        engine.PostCollisionUpdate(0.01f);
        std::vector<Core::Object*> made;
        for (const Core::ObjectPtr& entry : engine.GetContacts())
            made.push_back(entry.Get());
        ASSERT_EQ(made.size(), previous.size());
        engine.MaximumCarriedContacts = test.total;
        engine.MaximumCarriedPerContact = test.perContact;
        adding = test.current;
        engine.PostCollisionUpdate(0.01f);
        std::vector<Core::Object*> expected;
        for (std::size_t j : CarriedByRule(previous, test.current, test.perContact, test.total))
            expected.push_back(made[j]);
        std::vector<Core::Object*> carried;
        const std::vector<Core::ObjectPtr>& contacts = engine.GetContacts();
        // The new contacts come first in the list; everything after them was carried.
        for (std::size_t k = test.current.size(); k < contacts.size(); ++k)
            carried.push_back(contacts[k].Get());
        EXPECT_EQ(carried, expected) << "case of " << test.current.size() << " new contacts, limits "
                                     << test.perContact << " and " << test.total;
    }
    // Later passes of this fixture add nothing.
    engine.SetContactListUpdate(nullptr);
}

// A contact the engine dropped is made again by its AddContact when nothing
// else holds it: handles made for it before read as deleted from the moment
// it is dropped, as for a deleted contact, and it comes back with the values
// it is given and the bodies named. A contact held elsewhere is left alone.
TEST_F(Engine, DroppedContactsAreMadeAgainOnlyWhenNothingElseHoldsThem)
{
    const uint32_t a = AddBody(1.0f, 1.0f, Math::Vector2D());
    const uint32_t b = AddBody(1.0f, 1.0f, Math::Vector2D(0.0f, 1.0f));
    engine.MaximumCarriedContacts = 0;
    // The callback captures nothing, so the body ids reach it through this static.
    static uint32_t ids[2];
    ids[0] = a;
    ids[1] = b;
    engine.SetContactListUpdate([](PhysicsEngine* physics, void*) {
        // Two contacts per pass, with depths 0.25 and 0.5. The normal (0, 3) comes back as (0, 1).
        for (float depth : {0.25f, 0.5f})
            physics->AddContact(ids[0], ids[1], Math::Vector2D(depth, 1.0f), Math::Vector2D(0.0f, 3.0f),
                                Math::Vector2D(0.0f, 0.5f), Math::Vector2D(0.0f, 1.5f), depth, 0.3f, 0.6f, 1);
    });
    engine.PostCollisionUpdate(0.01f);
    ASSERT_EQ(engine.GetContacts().size(), 2u);
    // kept holds the first contact, so it is held outside the engine when the next pass drops it.
    const Core::ObjectPtr kept = engine.GetContacts()[0];
    auto* held = kept.GetAs<Physics2D::Contact>();
    Core::Object* dropped = engine.GetContacts()[1].Get();
    const Core::ScriptHandle heldHandle = Core::MakeScriptHandle(kept.Get());
    const Core::ScriptHandle droppedHandle = Core::MakeScriptHandle(dropped);

    // With nothing carried, both contacts are dropped. The held one keeps its bodies and a live
    // handle; the other's handle reads as deleted at once. The two contacts this pass makes are
    // new objects.
    engine.PostCollisionUpdate(0.01f);
    EXPECT_TRUE(Core::IsHandleLive(heldHandle));
    EXPECT_FALSE(Core::IsHandleLive(droppedHandle));
    EXPECT_EQ(held->GetBody1(), &Body(a)) << "a contact held elsewhere keeps its bodies";
    for (const Core::ObjectPtr& entry : engine.GetContacts())
        EXPECT_NE(entry.Get(), dropped) << "dropped contacts come back only in a later frame";

    // This pass drops the second pass's contacts and makes two more. One is the object dropped
    // first, made again. The held contact is never reused.
    engine.PostCollisionUpdate(0.01f);
    const std::vector<Core::ObjectPtr>& contacts = engine.GetContacts();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_NE(contacts[0].Get(), held);
    EXPECT_NE(contacts[1].Get(), held);
    const auto made = std::find(contacts.begin(), contacts.end(), dropped);
    ASSERT_NE(made, contacts.end()) << "the dropped contact is made again";
    // The handle made before the drop stays dead, while a handle made now is live.
    EXPECT_FALSE(Core::IsHandleLive(droppedHandle));
    EXPECT_TRUE(Core::IsHandleLive(Core::MakeScriptHandle(dropped)));
    auto* contact = made->GetAs<Physics2D::Contact>();
    // The remade contact carries this pass's values: points, bodies, restitution 0.3 and friction
    // 0.6.
    EXPECT_EQ(contact->GetBody1(), &Body(a));
    EXPECT_EQ(contact->GetBody2(), &Body(b));
    EXPECT_EQ(contact->GetNormal(), Math::Vector2D(0.0f, 1.0f));
    EXPECT_EQ(contact->GetPoint().y, 1.0f);
    EXPECT_EQ(contact->GetRestitution(), 0.3f);
    EXPECT_EQ(contact->GetFriction(), 0.6f);
}

// A small world with every kind of saved part: bodies of all kinds with
// forces, a freed id, joints of three kinds.
class SavedWorld : public Engine {
protected:
    SavedWorld()
    {
        // Bodies 1, 3 and 4 use the three integrators, and body 2 is removed so the saved engine
        // holds a freed id. Twenty steps give the saved state velocities and solver values beyond
        // its starting ones.
        PhysicsEngine::SetScale(15.0f);
        engine.SetAccuracy(150);
        const uint32_t a = AddBody(1.0f, 0.5f, Math::Vector2D(0.0f, 0.0f), Physics2D::EulerIntegrator);
        const uint32_t gone = AddBody(1.0f, 1.0f, Math::Vector2D(7.0f, 7.0f));
        const uint32_t b = AddBody(2.0f, 1.0f, Math::Vector2D(1.0f, 0.0f), Physics2D::HeunIntegrator);
        const uint32_t c = AddBody(1.5f, 0.2f, Math::Vector2D(2.0f, 0.5f), Physics2D::RungeKuttaIntegrator);
        for (uint32_t id : {a, b, c}) {
            Body(id).AddForce(new Physics2D::GravityForce());
            Body(id).AddForce(new Physics2D::DragForce(0.1f, 0.01f));
        }
        Body(c).AddForce(new Physics2D::ConstantForce(Math::Vector2D(2.0f, 0.5f), Math::Vector2D(0.0f, 1.0f), 3.0f));
        Body(b).AddForce(new Physics2D::ConstantForce(0.5f, 0.0f));
        engine.RemoveRigidBody(gone);
        engine.AddJoint(a, 0, new Physics2D::JointNail(Math::Vector2D(0.0f, 0.0f), 0.2f));
        engine.AddJoint(a, b, new Physics2D::JointHinge(Math::Vector2D(0.5f, 0.0f), 25.0f, 0.2f));
        engine.AddJoint(b, c, new Physics2D::JointSpring(Math::Vector2D(1.5f, 0.25f), Math::Vector2D(1.0f, 1.0f),
                                                         30.0f, 1.0f, 0.2f));
        for (int i = 0; i < 20; ++i)
            engine.Update(0.01f);
    }

    // Bytes of the engine written as an object, with its class name, as a loader reads it.
    static std::vector<unsigned char> Saved(PhysicsEngine& physics)
    {
        return physicstest::BytesOf([&](Core::File& file) { file.WriteObject(&physics); });
    }
};

TEST_F(SavedWorld, ALoadedEngineSavesTheSameBytesAndContinuesIdentically)
{
    const std::vector<unsigned char> saved = Saved(engine);
    // The saved world runs on first: one engine at a time owns the
    // process-wide static body.
    std::vector<std::pair<Math::Vector2D, float>> expected;
    // Fifty more steps of the original give the positions and orientations the loaded copy must
    // match exactly.
    for (int i = 0; i < 50; ++i)
        engine.Update(0.01f);
    for (uint32_t id : {1u, 3u, 4u})
        expected.emplace_back(Body(id).GetPosition(), Body(id).GetOrientation());
    engine.Reset();

    Core::MemoryFile file(saved.data(), static_cast<int>(saved.size()));
    Core::ObjectPtr loaded(file.ReadObjectAs<PhysicsEngine>());
    ASSERT_TRUE(loaded);
    ASSERT_FALSE(file.HasReadFailed());
    auto& copy = *loaded.GetAs<PhysicsEngine>();
    // Loading and saving again gives the same bytes, and fifty steps give the same values bit for
    // bit.
    EXPECT_EQ(Saved(copy), saved);
    EXPECT_EQ(PhysicsEngine::GetStaticBody(), copy.GetOwnStaticBody()) << "the loaded static body is published";
    for (int i = 0; i < 50; ++i)
        copy.Update(0.01f);
    size_t k = 0;
    for (uint32_t id : {1u, 3u, 4u}) {
        EXPECT_EQ(copy.GetRigidBody(id)->GetPosition(), expected[k].first) << id;
        EXPECT_EQ(copy.GetRigidBody(id)->GetOrientation(), expected[k].second) << id;
        ++k;
    }
    // Id 2 was freed before saving, so it is the first id the copy gives.
    EXPECT_EQ(copy.AddRigidBody(new Physics2D::RigidBody()), 2u) << "the freed id came back";
}

TEST_F(SavedWorld, EveryCutOrFlippedSavedEngineLoadsWithoutHarm)
{
    const std::vector<unsigned char> saved = Saved(engine);
    // Every seventh cut length must fail to read. Anything still returned must survive an update.
    for (size_t length = 0; length < saved.size(); length += 7) {
        Core::MemoryFile file(saved.data(), static_cast<int>(length));
        Core::ObjectPtr loaded(file.ReadObjectAs<PhysicsEngine>());
        EXPECT_TRUE(file.HasReadFailed()) << "cut at " << length;
        if (loaded)
            loaded.GetAs<PhysicsEngine>()->Update(0.01f);
    }
    // Every fifth byte is inverted in turn. A load may fail; whatever loads must survive both
    // passes.
    for (size_t at = 0; at < saved.size(); at += 5) {
        std::vector<unsigned char> flipped = saved;
        flipped[at] ^= 0xff;
        Core::MemoryFile file(flipped.data(), static_cast<int>(flipped.size()));
        Core::ObjectPtr loaded(file.ReadObjectAs<PhysicsEngine>());
        if (!loaded)
            continue;
        auto& physics = *loaded.GetAs<PhysicsEngine>();
        physics.Update(0.01f);
        physics.PostCollisionUpdate(0.01f);
    }
}

// The solver's saved sweep count is held to SetAccuracy's range, and its
// relaxation to the factors over-relaxation converges for, whatever the
// file says.
TEST_F(SavedWorld, ASavedSweepCountAndRelaxationAreHeldToTheirRanges)
{
    const std::vector<unsigned char> saved = Saved(engine);
    const Physics2D::ConstraintSolver& solver = engine.GetSolver();
    // Bytes of the solver's settings as saved: sweep count, warm-start byte and relaxation.
    const std::vector<unsigned char> settings = physicstest::BytesOf([&](Core::File& file) {
        Core::File::WriteInt32(file, solver.GetIterations());
        Core::File::WriteByte(file, solver.IsWarmStart());
        Core::File::WriteInt32(file, solver.GetRelaxation());
    });
    const auto at = std::search(saved.begin(), saved.end(), settings.begin(), settings.end());
    ASSERT_NE(at, saved.end());
    // The settings bytes occur exactly once in the saved engine, so the offset found names them.
    ASSERT_EQ(std::search(at + 1, saved.end(), settings.begin(), settings.end()), saved.end());
    const size_t offset = static_cast<size_t>(at - saved.begin());

    struct Case {
        uint32_t count;
        float relaxation;
        uint32_t expectedCount;
        float expectedRelaxation;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Counts above 1000 load as 1000, and counts below 10 load as 10. Relaxations of 0.5, 1 and
    // 1.5 are kept; 0, 2, -1, infinity and NaN load as 1.
    for (const Case& c : {Case{100000000u, 1.0f, 1000u, 1.0f}, Case{4294967295u, 1.5f, 1000u, 1.5f},
                          Case{1000u, 0.5f, 1000u, 0.5f}, Case{3u, nan, 10u, 1.0f}, Case{0u, 2.0f, 10u, 1.0f},
                          Case{150u, 0.0f, 150u, 1.0f}, Case{150u, -1.0f, 150u, 1.0f},
                          Case{150u, std::numeric_limits<float>::infinity(), 150u, 1.0f}}) {
        std::vector<unsigned char> bytes = saved;
        const std::vector<unsigned char> crafted = physicstest::BytesOf([&](Core::File& file) {
            Core::File::WriteInt32(file, c.count);
            Core::File::WriteByte(file, solver.IsWarmStart());
            Core::File::WriteInt32(file, c.relaxation);
        });
        std::copy(crafted.begin(), crafted.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        // failed starts true so the test sees LoadFrom clear it.
        bool failed = true;
        Core::ObjectPtr loaded = physicstest::LoadFrom<PhysicsEngine>(bytes, &failed);
        ASSERT_TRUE(loaded) << c.count;
        EXPECT_FALSE(failed) << c.count;
        auto& physics = *loaded.GetAs<PhysicsEngine>();
        EXPECT_EQ(physics.GetAccuracy(), c.expectedCount) << c.count;
        EXPECT_EQ(physics.GetSolver().GetRelaxation(), c.expectedRelaxation) << c.relaxation;
    }
}

// A saved engine whose body list names one body twice and then its static
// body, as no engine writes it.
class ListedTwice final : public Core::Object {
public:
    // Reports the engine's class name, so its saved bytes load as an engine.
    const char* GetClassName() const override { return "Physics2D::PhysicsEngine"; }
    void Save(Core::File* file) override
    {
        Core::File& out = *file;
        Core::File::WriteInt32(out, 245u);
        out.WriteObject(staticBody.Get());
        Core::File::WriteInt32(out, 0u);
        // The list count of 3 is followed by the same body twice and then the static body written
        // first.
        Core::File::WriteInt32(out, 3u);
        out.WriteObject(body.Get());
        out.WriteObject(body.Get());
        out.WriteObject(staticBody.Get());
        Core::File::WriteInt32(out, 0u);
        Core::File::WriteInt32(out, 0u);
        Core::File::WriteInt32(out, 150u);
        Core::File::WriteByte(out, true);
        Core::File::WriteInt32(out, 1.0f);
        Core::File::WriteInt32(out, 500u);
        Core::File::WriteInt32(out, 25u);
        // The engine's process-wide settings are written from their current values.
        for (float setting : {PhysicsEngine::GetPlusInfinity(), PhysicsEngine::GetSimulationStep(),
                              PhysicsEngine::GetSimulationInverseStep(), PhysicsEngine::GetMaximumSimulationStep(),
                              PhysicsEngine::GetScale(), PhysicsEngine::GetEpsilon()})
            Core::File::WriteInt32(out, setting);
    }

    Core::ObjectPtr staticBody{new Physics2D::RigidBody(Physics2D::MassProperties(0.0f, 0.0f, Math::Vector2D()),
                                                        Physics2D::EulerIntegrator, nullptr, nullptr, nullptr)};
    Core::ObjectPtr body{new Physics2D::RigidBody(Physics2D::MassProperties(1.0f, 1.0f, Math::Vector2D()),
                                                  Physics2D::EulerIntegrator, nullptr, nullptr, nullptr)};
};

// A loaded engine holds a body once too: the entries of a body listed again
// and of the static body stay empty, and the body is stepped once a pass.
TEST_F(Engine, ALoadedEngineHoldsABodyTheFileListsTwiceOnce)
{
    ListedTwice forged;
    // Velocity 10 moves the body 0.1 in one 0.01 s step; 0.2 would mean it was stepped twice.
    forged.body.GetAs<Physics2D::RigidBody>()->SetVelocity(Math::Vector2D(10.0f, 0.0f));
    bool failed = true;
    Core::ObjectPtr loaded = physicstest::LoadFrom<PhysicsEngine>(physicstest::SavedBytes(&forged), &failed);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(failed);
    auto& physics = *loaded.GetAs<PhysicsEngine>();
    // The loaded list keeps three entries, but only the first holds a body, so ids 2 and 3 name
    // nothing.
    ASSERT_EQ(physics.GetRigidBodies().size(), 3u);
    Physics2D::RigidBody* body = physics.GetRigidBody(1);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(physics.GetRigidBody(2), nullptr);
    EXPECT_EQ(physics.GetRigidBody(3), nullptr);
    physics.Update(0.01f);
    EXPECT_FLOAT_EQ(body->GetPosition().x, 0.1f);
}

// Reset removes bodies and joints but keeps the static body and the accuracy of 40, and ids start
// again from 1.
TEST_F(Engine, ResetEmptiesTheWorldButKeepsTheStaticBodyAndSettings)
{
    Physics2D::RigidBody* staticBody = PhysicsEngine::GetStaticBody();
    engine.SetAccuracy(40);
    const uint32_t id = AddBody(1.0f, 1.0f, Math::Vector2D());
    engine.AddJoint(id, 0, new Physics2D::JointNail(Math::Vector2D(), 0.1f));
    engine.Reset();
    EXPECT_TRUE(engine.GetRigidBodies().empty());
    EXPECT_TRUE(engine.GetJoints().empty());
    EXPECT_EQ(PhysicsEngine::GetStaticBody(), staticBody);
    EXPECT_EQ(engine.GetAccuracy(), 40u);
    EXPECT_EQ(AddBody(1.0f, 1.0f, Math::Vector2D()), 1u);
}

} // namespace
