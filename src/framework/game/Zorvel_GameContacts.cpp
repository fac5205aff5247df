// The bridge from collision contacts to physics contacts: once per frame,
// inside the physics engine's post-collision step, every contact point that
// the collision step found for an object carrying a rigid body becomes one
// physics contact joint, unless the Game's FilterContact vetoes it.
#include "Zorvel_Game.h"

#include "Collision2D_CollisionResults.h"
#include "Collision2D_DynamicObject.h"
#include "Physics2D_PhysicsEngine.h"
#include "Physics2D_RigidBody.h"
#include "Zorvel_GameObject.h"

#include <algorithm>

namespace Zorvel {

uint8_t Game::oneWayContact_ = 0;

namespace {

// The contact points one sub-contact or static contact holds (never more
// than its four point slots).
template <class Record>
uint32_t PointCount(const Record& record)
{
    return std::min<uint32_t>(static_cast<uint32_t>(std::max<int32_t>(record.numberOfIntersectedPoints, 0)), 4);
}

// The geometric records of this step that a list holds (never more than it
// has).
template <class Record>
uint32_t CurrentCount(const Collision2D::RecordList<Record>& records, int32_t count)
{
    return count > 0 ? std::min<uint32_t>(static_cast<uint32_t>(count), static_cast<uint32_t>(records.size())) : 0;
}

Collision2D::CollisionResults* ResultsOf(const GameObject* object)
{
    return object != nullptr ? object->GetCollisionResults().Results() : nullptr;
}

// Where B touches A, as B sees it: the contact position of B's last
// geometric record naming A; B's own position when it has none.
Math::Point2D ReferenceOfOther(const GameObject& a, const GameObject& b)
{
    Math::Point2D reference = b.Position();
    if (const Collision2D::CollisionResults* results = ResultsOf(&b)) {
        const uint32_t used = CurrentCount(results->objectContacts, results->objectContactsUsed);
        for (uint32_t i = 0; i < used; ++i)
            if (results->objectContacts[i].otherOwner == &a)
                reference = results->objectContacts[i].contactPosition;
    }
    return reference;
}

} // namespace

void Game::BuildPhysicsContacts(Physics2D::PhysicsEngine* engine, void*)
{
    Game* game = Instance();
    if (engine == nullptr || game == nullptr || game->physicsEngine_ == nullptr)
        return;
    // A copy: the hook may run scripts, which must not pull the list away
    // under the walk.
    const std::vector<Core::ObjectPtr> bodies = game->physicsEngine_->GetRigidBodies();
    for (const Core::ObjectPtr& entry : bodies) {
        const Physics2D::RigidBody* body = entry.GetAs<Physics2D::RigidBody>();
        // Bodies made directly by scripts have no owner object: skipped.
        GameObject* owner = body != nullptr ? body->GetOwner() : nullptr;
        const Collision2D::CollisionResults* results = ResultsOf(owner);
        if (results == nullptr)
            continue;
        const uint32_t objects = CurrentCount(results->objectContacts, results->objectContactsUsed);
        for (uint32_t i = 0; i < objects; ++i)
            game->AddPairContacts(*engine, *owner, results->objectContacts[i]);
        const uint32_t segments =
            CurrentCount(results->staticLineSegmentContacts, results->staticLineSegmentContactsUsed);
        for (uint32_t i = 0; i < segments; ++i)
            {
            const auto& contact = results->staticLineSegmentContacts[i];
            game->AddStaticContacts(*engine, *owner, contact.contactPosition, contact.penetrationDistance,
                                    contact.contactPoint, contact.normal, PointCount(contact));
        }
        const uint32_t circles = CurrentCount(results->staticCircleContacts, results->staticCircleContactsUsed);
        for (uint32_t i = 0; i < circles; ++i)
            {
            const auto& contact = results->staticCircleContacts[i];
            game->AddStaticContacts(*engine, *owner, contact.contactPosition, contact.penetrationDistance,
                                    contact.contactPoint, contact.normal, PointCount(contact));
        }
    }
}

void Game::AddPairContacts(Physics2D::PhysicsEngine& engine, GameObject& a, const Collision2D::DGEO_C& record)
{
    GameObject* b = record.otherOwner;
    const Math::Point2D referenceA = record.contactPosition;
    const Math::Point2D referenceB = b != nullptr ? ReferenceOfOther(a, *b) : Math::Point2D();
    const uint32_t segments = CurrentCount(record.lineSegments, record.currentLineSegmentsNumber);
    for (uint32_t k = 0; k < segments; ++k) {
        const Collision2D::LNS_C& sub = record.lineSegments[k];
        AddPairPoints(engine, a, b, referenceA, referenceB, sub.penetrationDistance, sub.contactPoint, sub.normal,
                      PointCount(sub));
    }
    const uint32_t circles = CurrentCount(record.circles, record.currentCirclesNumber);
    for (uint32_t k = 0; k < circles; ++k) {
        const Collision2D::CIR_C& sub = record.circles[k];
        AddPairPoints(engine, a, b, referenceA, referenceB, sub.penetrationDistance, sub.contactPoint, sub.normal,
                      PointCount(sub));
    }
}

void Game::AddPairPoints(Physics2D::PhysicsEngine& engine, GameObject& a, GameObject* b,
                         const Math::Point2D& referenceA, const Math::Point2D& referenceB, float penetration,
                         const Math::Vector2D* points, const Math::Vector2D* normals, uint32_t count)
{
    for (uint32_t l = 0; l < count; ++l) {
        float restitution = DefaultRestitution;
        float friction = DefaultFriction;
        oneWayContact_ = 0;
        Game* game = Instance();
        if (game == nullptr || !game->FilterContact(&a, b, restitution, friction))
            continue;
        // A one-way contact lets only A respond, as against a fixed obstacle.
        const uint32_t bodyB = (oneWayContact_ == 0 && b != nullptr) ? b->PhysicsId() : 0;
        engine.AddContact(a.PhysicsId(), bodyB, points[l], normals[l], referenceA, referenceB, penetration,
                          restitution, friction, 1);
    }
}

void Game::AddStaticContacts(Physics2D::PhysicsEngine& engine, GameObject& a, const Math::Point2D& position,
                             float penetration, const Math::Vector2D* points, const Math::Vector2D* normals,
                             uint32_t count)
{
    for (uint32_t l = 0; l < count; ++l) {
        float restitution = DefaultRestitution;
        float friction = DefaultFriction;
        oneWayContact_ = 0;
        Game* game = Instance();
        if (game == nullptr || !game->FilterContact(&a, nullptr, restitution, friction))
            continue;
        engine.AddContact(a.PhysicsId(), 0, points[l], normals[l], position, Math::Point2D(), penetration,
                          restitution, friction, 0);
    }
}

bool Game::FilterContact(GameObject*, GameObject*, float& restitution, float& friction)
{
    restitution = DefaultRestitution;
    friction = DefaultFriction;
    return true;
}

} // namespace Zorvel
