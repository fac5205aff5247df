// The bridge from collision contacts to physics contacts: one contact joint
// per contact point, default restitution 0.3 and friction 0.5, changed,
// vetoed or made one-way per contact by the Game's FilterContact.
#include "SavedGameTestSupport.h"

#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionResults.h"
#include "Collision2D_DynamicObject.h"
#include "Physics2D_Contact.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"

namespace {

using savedgame::SavedGameFixture;
using savedgame::TestGame;

// All four point slots are filled, so any read past numberOfIntersectedPoints would produce extra
// contacts; the normal (0, 2) has length 2 and comes out as (0, 1).
Collision2D::LNS_C Segment(int points, float penetration)
{
    Collision2D::LNS_C record;
    record.penetrationDistance = penetration;
    record.numberOfIntersectedPoints = points;
    for (int l = 0; l < 4; ++l) {
        record.contactPoint[l] = Math::Vector2D(10.0f + l, 20.0f);
        record.normal[l] = Math::Vector2D(0.0f, 2.0f);
    }
    return record;
}

// All four slots are filled here too; points are (30, 40 + l), and the normal (-3, 0) comes out as
// (-1, 0).
Collision2D::CIR_C Circle(int points, const Math::Vector2D& position)
{
    Collision2D::CIR_C record;
    record.contactPosition = position;
    record.penetrationDistance = 0.25f;
    record.numberOfIntersectedPoints = points;
    for (int l = 0; l < 4; ++l) {
        record.contactPoint[l] = Math::Vector2D(30.0f, 40.0f + l);
        record.normal[l] = Math::Vector2D(-3.0f, 0.0f);
    }
    return record;
}

class Contacts : public SavedGameFixture {
protected:
    void SetUp() override
    {
        SavedGameFixture::SetUp();
        TestGame& game = Start();
        layer_ = static_cast<uint8_t>(game.CollisionEngine()->AddLayer());
        // a and b get physical bodies, while c has collision only, so it stands for an object
        // without a body.
        a_ = MakeObject(true, 1.0f);
        b_ = MakeObject(true, 2.0f);
        c_ = MakeObject(false, 3.0f);
    }

    Zorvel::GameObject* MakeObject(bool body, float x)
    {
        auto* object = CORE_NEW Zorvel::GameObject();
        // Stored in held_ as an ObjectPtr, so the fixture keeps a reference to each object it
        // made.
        held_.emplace_back(object);
        object->MoveToXY(x, 0.0f);
        object->AddCollision(CORE_NEW Collision2D::DynamicObject(), layer_);
        if (body)
            object->AddPhysicalProperties(Physics2D::MassProperties(), 0);
        return object;
    }

    static Collision2D::DynamicObject* Dynamic(Zorvel::GameObject* object)
    {
        // The object is looked up in the game's collision engine by its collision id, and the test
        // relies on it being the DynamicObject that MakeObject added.
        return dynamic_cast<Collision2D::DynamicObject*>(
            Zorvel::Game::Instance()->CollisionEngine()->GetObject(object->CollisionId()));
    }

    static Collision2D::CollisionResults& Results(Zorvel::GameObject* object) { return *Dynamic(object)->GetCollisionResults(); }

    // Records are filled in place at the used count, then counted.
    static void AddObjectContact(Zorvel::GameObject* object, const Collision2D::DGEO_C& record)
    {
        Collision2D::CollisionResults& results = Results(object);
        results.objectContacts[results.objectContactsUsed] = record;
        results.NextObjectContact();
    }
    static void AddStaticSegment(Zorvel::GameObject* object, const Collision2D::LNS_C& record)
    {
        Collision2D::CollisionResults& results = Results(object);
        results.staticLineSegmentContacts[results.staticLineSegmentContactsUsed] = record;
        results.NextStaticLineSegment();
    }
    static void AddStaticCircle(Zorvel::GameObject* object, const Collision2D::CIR_C& record)
    {
        Collision2D::CollisionResults& results = Results(object);
        results.staticCircleContacts[results.staticCircleContactsUsed] = record;
        results.NextStaticCircle();
    }

    // A touching B: a segment sub-contact with two points, one circle
    // sub-contact with one point, and a stale circle record beyond the
    // count; B's record of A carries B's reference point.
    void TouchAAndB()
    {
        Collision2D::DGEO_C record;
        record.otherOwner = b_;
        record.contactPosition = Math::Vector2D(1.0f, 1.0f);
        record.lineSegments[0] = Segment(2, 0.5f);
        record.NextLineSegment();
        record.circles[0] = Circle(1, Math::Vector2D());
        record.NextCircle();
        // Set without NextCircle, so it lies past the used count; this is the stale record, with 4
        // points, that must produce no contacts.
        record.circles[1] = Circle(4, Math::Vector2D());
        AddObjectContact(a_, record);
        Collision2D::DGEO_C back;
        back.otherOwner = a_;
        back.contactPosition = Math::Vector2D(5.0f, 5.0f);
        AddObjectContact(b_, back);
    }

    // Runs the installed contact handler as the engine's post-collision
    // step does, and returns the contacts it added.
    std::vector<Physics2D::Contact*> Step()
    {
        Physics2D::PhysicsEngine* physics = Game().PhysicsEngine();
        // Calls the contact-list callback with its own data directly, then collects every contact
        // the physics engine holds afterwards.
        physics->GetContactListUpdate()(physics, physics->GetContactListUpdateData());
        std::vector<Physics2D::Contact*> contacts;
        for (const Core::ObjectPtr& entry : physics->GetContacts())
            contacts.push_back(entry.GetAs<Physics2D::Contact>());
        return contacts;
    }

    // The id of a contact side's body; 0 for the fixed world.
    uint32_t IdOf(const Physics2D::RigidBody* body)
    {
        // The tests compare the result with PhysicsId, so they take a body's id to be its index in
        // this list plus one.
        const std::vector<Core::ObjectPtr>& bodies = Game().PhysicsEngine()->GetRigidBodies();
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].GetAs<Physics2D::RigidBody>() == body)
                return static_cast<uint32_t>(i + 1);
        return 0;
    }
    uint32_t BodyA(const Physics2D::Contact& contact) { return IdOf(contact.GetBody1()); }
    uint32_t BodyB(const Physics2D::Contact& contact) { return IdOf(contact.GetBody2()); }

    uint8_t layer_ = 0;
    std::vector<Core::ObjectPtr> held_;
    Zorvel::GameObject* a_ = nullptr;
    Zorvel::GameObject* b_ = nullptr;
    Zorvel::GameObject* c_ = nullptr;
};

TEST_F(Contacts, EveryPointOfAPairBecomesAContactWithTheDefaults)
{
    TouchAAndB();
    const std::vector<Physics2D::Contact*> contacts = Step();
    ASSERT_EQ(contacts.size(), 3u) << "two segment points and one circle point; stale records unused";
    for (const Physics2D::Contact* entry : contacts) {
        EXPECT_EQ(BodyA(*entry), a_->PhysicsId());
        EXPECT_EQ(BodyB(*entry), b_->PhysicsId());
        const Physics2D::Contact& contact = *entry;
        EXPECT_EQ(contact.GetRestitution(), 0.3f);
        EXPECT_EQ(contact.GetFriction(), 0.5f);
        EXPECT_EQ(contact.GetFlag(), 1);
        EXPECT_EQ(contact.GetReference1().x, 1.0f);
        // Reference 1 is a's record position (1, 1), and reference 2 is b's own record of a at (5,
        // 5).
        EXPECT_EQ(contact.GetReference2().x, 5.0f) << "B's own record of A";
    }
    // The second contact is the segment's second point, at x 10 + 1 = 11.
    EXPECT_EQ(contacts[1]->GetPoint().x, 11.0f);
    EXPECT_EQ(contacts[0]->GetNormal().y, 1.0f) << "the joint makes the normal unit length";
    // Both segment points carry the segment record's penetration of 0.5.
    EXPECT_EQ(contacts[0]->GetPenetration(), 0.5f);
    // The third contact is the circle point, with normal (-3, 0) reduced to unit length.
    EXPECT_EQ(contacts[2]->GetNormal().x, -1.0f);
}

TEST_F(Contacts, StaticShapesActAgainstTheWorldAndObjectsWithoutBodiesToo)
{
    AddStaticSegment(a_, Segment(1, 0.75f));
    AddStaticCircle(a_, Circle(2, Math::Vector2D(7.0f, 8.0f)));
    Collision2D::DGEO_C withC;
    withC.otherOwner = c_;
    withC.lineSegments[0] = Segment(1, 0.1f);
    withC.NextLineSegment();
    AddObjectContact(a_, withC);
    AddStaticCircle(c_, Circle(1, Math::Vector2D())); // no body: never walked

    const std::vector<Physics2D::Contact*> contacts = Step();
    // One point from the pair with c, one from the static segment and two from the static circle
    // make 4; c's static circle adds nothing.
    ASSERT_EQ(contacts.size(), 4u);
    EXPECT_EQ(BodyB(*contacts[0]), 0u) << "C has no body: the fixed world";
    // The pair contact keeps flag 1 even though c has no body; the static contacts below get flag
    // 0.
    EXPECT_EQ(contacts[0]->GetFlag(), 1);
    for (size_t i = 1; i < contacts.size(); ++i) {
        const Physics2D::Contact& contact = *contacts[i];
        EXPECT_EQ(BodyA(*contacts[i]), a_->PhysicsId());
        EXPECT_EQ(BodyB(*contacts[i]), 0u);
        EXPECT_EQ(contact.GetFlag(), 0);
        EXPECT_EQ(contact.GetReference2().x, 0.0f);
        EXPECT_EQ(contact.GetReference2().y, 0.0f);
        EXPECT_EQ(contact.GetRestitution(), 0.3f);
        EXPECT_EQ(contact.GetFriction(), 0.5f);
    }
    EXPECT_EQ(contacts[1]->GetPenetration(), 0.75f) << "segments first, then circles";
    // The first static-circle contact takes reference 1 from the circle record's position (7, 8).
    EXPECT_EQ(contacts[2]->GetReference1().x, 7.0f);
}

TEST_F(Contacts, TheHookChangesVetoesOrMakesOneWayPerContact)
{
    TouchAAndB();
    AddStaticCircle(a_, Circle(1, Math::Vector2D()));
    std::vector<std::string> calls;
    Game().filter = [&](Zorvel::GameObject* a, Zorvel::GameObject* b, float& restitution, float& friction) {
        EXPECT_EQ(Zorvel::Game::OneWayContact(), 0) << "cleared before every call";
        EXPECT_EQ(restitution, 0.3f);
        EXPECT_EQ(friction, 0.5f);
        calls.push_back(b == nullptr ? "static" : "pair");
        if (b == nullptr) {
            Zorvel::Game::SetOneWayContact(1); // no effect on a static contact
            return calls.size() % 2 == 0;
        }
        EXPECT_EQ(a, a_);
        restitution = 0.9f;
        friction = 0.1f;
        Zorvel::Game::SetOneWayContact(calls.size() == 2 ? 1 : 0);
        return calls.size() != 3; // the circle point of the pair is vetoed
    };
    const std::vector<Physics2D::Contact*> contacts = Step();
    // The three points of the pair (two segment points, one circle point) are handled first, then
    // a's static circle.
    EXPECT_EQ(calls, (std::vector<std::string>{"pair", "pair", "pair", "static"}));
    ASSERT_EQ(contacts.size(), 3u);
    // Call 1 changes the pair's values and is kept; call 2 sets one-way, so its contact has no
    // body B; call 3 is vetoed; call 4, the static circle, is kept because 4 is even.
    EXPECT_EQ(BodyB(*contacts[0]), b_->PhysicsId());
    EXPECT_EQ(BodyB(*contacts[1]), 0u) << "one-way: only A responds";
    EXPECT_EQ(contacts[1]->GetFlag(), 1);
    EXPECT_EQ(contacts[0]->GetRestitution(), 0.9f);
    EXPECT_EQ(contacts[0]->GetFriction(), 0.1f);
    EXPECT_EQ(BodyA(*contacts[2]), a_->PhysicsId());
    // The one-way request made in the static call leaves flag 0, the usual value for a static
    // contact.
    EXPECT_EQ(contacts[2]->GetFlag(), 0);
    EXPECT_EQ(Results(a_).objectContactsUsed, 1) << "the collision results still report the pair";
}

} // namespace
