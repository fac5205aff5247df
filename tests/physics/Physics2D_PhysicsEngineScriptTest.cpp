// The script class "PhysicsEngine" driven from Lua.
#include "../script/ScriptTestSupport.h"
#include "PhysicsTestSupport.h"

#include "Lua_ClassBinding.h"
#include "Physics2D_ConstantForce.h"
#include "Physics2D_Contact.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_JointNail.h"

namespace {

// Fixture giving each test an engine published to Lua as the global physics. It registers the
// bindings the scripts construct and adds two bodies of mass 2 and inertia 1, body 2 placed at (3,
// 0).
class EngineScript : public ScriptTest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Scale is process-wide, so it is set to 1 here whatever an earlier test left behind.
        Physics2D::PhysicsEngine::SetScale(1.0f);
        DoMain("function CreatePoint() return {X = 0, Y = 0} end");
        Script::ClassBinding<Physics2D::MassProperties>::Register(main_);
        Script::ClassBinding<Physics2D::GravityForce>::Register(main_);
        Script::ClassBinding<Physics2D::JointNail>::Register(main_);
        Script::ClassBinding<Physics2D::Contact>::Register(main_);
        Script::ClassBinding<Physics2D::PhysicsEngine>::Register(main_);
        // A fresh engine hands out ids from 1, so these become bodies 1 and 2, the ids the scripts
        // use.
        for (int body = 0; body < 2; ++body)
            engine.AddRigidBody(new Physics2D::RigidBody(Physics2D::MassProperties(2.0f, 1.0f, Math::Vector2D()), 0,
                                                         nullptr, nullptr, nullptr));
        engine.GetRigidBody(2)->SetPosition(Math::Vector2D(3.0f, 0.0f));
        // PushToScript leaves the engine on the Lua stack, and lua_setglobal pops it into the
        // global physics.
        engine.PushToScript(main_);
        lua_setglobal(main_, "physics");
    }

    void TearDown() override
    {
        // The script's reference to the engine is dropped before the base tear-down, while the
        // engine member is still alive.
        DoMain("physics = nil");
        EngineTest::TearDown();
        // Scale and maximum step are process-wide and the tests change them, so both go back to 1
        // and 0.02 for the next test.
        Physics2D::PhysicsEngine::SetScale(1.0f);
        Physics2D::PhysicsEngine::SetMaximumSimulationStep(0.02f);
    }

    Physics2D::PhysicsEngine engine;
};

TEST_F(EngineScript, SettingsAndAccuracyKeepTheirRanges)
{
    // Read back: -5 and 3 both give 10, the least accuracy, and 150.9 gives 150. Scale 0 is
    // ignored, so 1 stays, while 15 is kept. A maximum step of -1 is ignored, so 0.02 stays.
    DoMain("physics:SetAccuracy(-5); a = physics:GetAccuracy()\n"
           "physics:SetAccuracy(3); b = physics:GetAccuracy()\n"
           "physics:SetAccuracy(150.9); c = physics:GetAccuracy()\n"
           "physics:SetScale(0); s0 = physics:GetScale(); physics:SetScale(15); s = physics:GetScale()\n"
           "physics:SetMaximumSimulationStep(-1); m = physics:GetMaximumSimulationStep()\n"
           "infinite = physics:GetPlusInfinity() == -physics:GetMinusInfinity()");
    EXPECT_EQ(Number(main_, "a"), 10.0);
    EXPECT_EQ(Number(main_, "b"), 10.0);
    EXPECT_EQ(Number(main_, "c"), 150.0);
    EXPECT_EQ(Number(main_, "s0"), 1.0);
    EXPECT_EQ(Number(main_, "s"), 15.0);
    EXPECT_FLOAT_EQ(static_cast<float>(Number(main_, "m")), 0.02f);
    EXPECT_FALSE(IsNil(main_, "infinite"));
}

TEST_F(EngineScript, BodiesAreReachedByIdAndVelocitiesByTheScale)
{
    // With scale 15, velocity (2, 0) is stored in the body as (30, 0) and read back as (2, 0),
    // written into v over its 9s. Unknown id 7 gives 0. Body 2's center of mass reads x = 3 from
    // its position. GetMassProperties fills m with body 1's mass of 2, and SetMassProperties gives
    // 0 for an engine.
    DoMain("physics:SetScale(15)\n"
           "ok = physics:SetRigidBodyVelocity(1, {X = 2, Y = 0})\n"
           "v = {X = 9, Y = 9}; got = physics:GetRigidBodyVelocity(1, v)\n"
           "missing = physics:SetRigidBodyVelocity(7, {X = 2, Y = 0})\n"
           "c = {X = 0, Y = 0}; physics:GetRigidBodyCenterOfMass(2, c)\n"
           "list = physics:GetRigidBodyList(); count = #list\n"
           "same = list[2] ~= nil and physics:GetRigidBody(2) ~= nil\n"
           "m = MassProperties(0, 0, {X = 0, Y = 0}); copied = physics:GetMassProperties(1, m); mass = m:GetMass()\n"
           "wrongKind = physics:SetMassProperties(1, physics)");
    EXPECT_EQ(Number(main_, "ok"), 1.0);
    EXPECT_EQ(engine.GetRigidBody(1)->GetVelocity(), Math::Vector2D(30.0f, 0.0f));
    // Number reads globals, so the table fields are first copied into globals.
    DoMain("vx = v.X; vy = v.Y; cx = c.X");
    EXPECT_EQ(Number(main_, "vx"), 2.0);
    EXPECT_EQ(Number(main_, "vy"), 0.0);
    EXPECT_EQ(Number(main_, "missing"), 0.0);
    EXPECT_EQ(Number(main_, "cx"), 3.0);
    EXPECT_EQ(Number(main_, "count"), 2.0);
    EXPECT_FALSE(IsNil(main_, "same"));
    EXPECT_EQ(Number(main_, "copied"), 1.0);
    EXPECT_EQ(Number(main_, "mass"), 2.0);
    EXPECT_EQ(Number(main_, "wrongKind"), 0.0) << "an engine is no mass properties";
}

TEST_F(EngineScript, JointsForcesAndStepsFromAScript)
{
    // Gravity on body 1 gives the nail something to hold against over the ten steps.
    engine.GetRigidBody(1)->AddForce(new Physics2D::GravityForce());
    // AddJoint needs a joint as its third argument. With body 0 the nail binds body 1 to the
    // static body, while ids 0 and 0, or a mass properties object in place of a joint, are
    // refused. RemoveAllRigidBodyForces gives 1 for body 1 and 0 for the missing id 9.
    DoMain("none = physics:AddJoint(1, 2)\n"
           "joint = physics:AddJoint(1, 0, JointNail({X = 0, Y = 0}, 0.2))\n"
           "refused = physics:AddJoint(0, 0, JointNail({X = 0, Y = 0}, 0.2))\n"
           "wrong = physics:AddJoint(1, 0, MassProperties(1, 1, {X = 0, Y = 0}))\n"
           "for i = 1, 10 do physics:Update(0.01) end\n"
           "removed = physics:RemoveAllRigidBodyForces(1)\n"
           "noBody = physics:RemoveAllRigidBodyForces(9)");
    EXPECT_TRUE(IsNil(main_, "none")) << "two arguments: nothing";
    EXPECT_FALSE(IsNil(main_, "joint"));
    ASSERT_EQ(engine.GetJoints().size(), 1u) << "neither the refused nor the wrong kind was added";
    EXPECT_NEAR(engine.GetRigidBody(1)->GetPosition().y, 0.0f, 1e-3f) << "nailed where it was";
    EXPECT_EQ(Number(main_, "removed"), 1.0);
    EXPECT_EQ(Number(main_, "noBody"), 0.0);
    // The gravity force that filled slot 0 is gone after the removal.
    EXPECT_TRUE(engine.GetRigidBody(1)->GetForces().GetSlots()[0].Get() == nullptr);
    // Reset from the script empties the engine's body list.
    DoMain("physics:Reset()");
    EXPECT_TRUE(engine.GetRigidBodies().empty());
}

// The handles a script holds without methods go back to the engine: a body
// handle to AddRigidBody, the handle AddJoint returned to RemoveJoint.
// Handles of other kinds, of no object and other values are ignored; a
// handle whose body has been deleted raises the script error.
TEST_F(EngineScript, KeptBodyAndJointHandlesPassBackToTheEngine)
{
    // held keeps body 2 alive through its removal, so the script's kept handle stays live and can
    // be added back.
    const Core::ObjectPtr held(engine.GetRigidBody(2));
    // After body 2 is removed, the script tries to add the engine, an empty userdata and a table;
    // none is a body and none is added.
    DoMain("kept = physics:GetRigidBody(2)\n"
           "physics:RemoveRigidBody(2)\n"
           "physics:AddRigidBody(physics)\n"
           "physics:AddRigidBody(newproxy(false))\n"
           "physics:AddRigidBody({})");
    ASSERT_EQ(engine.GetRigidBody(2), nullptr);
    // Adding the kept body again gives it id 2, the only freed id.
    DoMain("physics:AddRigidBody(kept)");
    EXPECT_EQ(engine.GetRigidBody(2), held.Get()) << "the freed id comes back with the kept body";
    EXPECT_EQ(engine.GetRigidBodies().size(), 2u);

    // AddJoint(0, 0) returns nil, so refused is nil. RemoveJoint then gets nil, a body handle and
    // the engine, and removes nothing.
    DoMain("joint = physics:AddJoint(1, 2, JointNail({X = 0, Y = 0}, 0.2))\n"
           "refused = physics:AddJoint(0, 0, JointNail({X = 0, Y = 0}, 0.2))\n"
           "physics:RemoveJoint(refused); physics:RemoveJoint(kept); physics:RemoveJoint(physics)");
    ASSERT_EQ(engine.GetJoints().size(), 1u);
    DoMain("physics:RemoveJoint(joint)");
    EXPECT_TRUE(engine.GetJoints().empty());

    // A body the engine holds already is not added again.
    DoMain("physics:AddRigidBody(kept)");
    EXPECT_EQ(engine.GetRigidBodies().size(), 2u);
    EXPECT_EQ(engine.GetRigidBody(2), held.Get());
    // The joint holds its bodies: it goes first.
    DoMain("joint = nil; refused = nil; collectgarbage(); collectgarbage()\n"
           "gone = physics:GetRigidBody(1); physics:RemoveRigidBody(1)\n"
           "ok, message = pcall(function() physics:AddRigidBody(gone) end)\n"
           "raised = (not ok) or nil\n"
           "named = (not ok and string.find(message, 'deleted') ~= nil) or nil");
    // With the joint removed and its script handle collected, nothing holds body 1. Removing it
    // deletes it, so gone names a deleted object and AddRigidBody raises an error containing
    // "deleted".
    EXPECT_FALSE(IsNil(main_, "raised")) << "the body was deleted with its removal";
    EXPECT_FALSE(IsNil(main_, "named"));
}

// A script's contact that the engine dropped and then made again into a
// contact of its own is, to the script, a deleted object: using the old
// handle raises the script error and leaves the engine's contact alone.
TEST_F(EngineScript, AHandleToADroppedContactStaysDeadWhenTheEngineMakesItAgain)
{
    // The script's contact between bodies 1 and 2 is the engine's only contact. Its address is
    // kept to compare with the one made later.
    DoMain("c = physics:AddContact(1, 2, Contact())");
    ASSERT_EQ(engine.GetContacts().size(), 1u);
    const Core::Object* scripted = engine.GetContacts()[0].Get();
    // With no previous contacts carried over, each pass drops what the last pass had. The callback
    // adds one new contact between bodies 1 and 2 on every pass.
    engine.MaximumCarriedContacts = 0;
    engine.SetContactListUpdate([](Physics2D::PhysicsEngine* physics, void*) {
        physics->AddContact(1, 2, Math::Vector2D(1.0f, 0.0f), Math::Vector2D(1.0f, 0.0f), Math::Vector2D(),
                            Math::Vector2D(3.0f, 0.0f), 0.1f, 0.0f, 0.5f, 1);
    });
    // The first pass drops the scripted contact and makes a new one. The second drops that one
    // and, as asserted below, makes the scripted contact's object again.
    engine.PostCollisionUpdate(0.01f);
    engine.PostCollisionUpdate(0.01f);
    ASSERT_EQ(engine.GetContacts().size(), 1u);
    ASSERT_EQ(engine.GetContacts()[0].Get(), scripted) << "the dropped contact is made again";
    // The old handle c reads as deleted: RemoveContact raises an error naming it, and the engine
    // keeps its one contact.
    DoMain("ok, message = pcall(function() physics:RemoveContact(c) end)\n"
           "raised = (not ok) or nil\n"
           "named = (not ok and string.find(message, 'deleted') ~= nil) or nil");
    EXPECT_FALSE(IsNil(main_, "raised"));
    EXPECT_FALSE(IsNil(main_, "named")) << "the error names a deleted object";
    EXPECT_EQ(engine.GetContacts().size(), 1u);
}

} // namespace
