#pragma once
// Game objects with collision bodies in a running test game.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicObject.h"
#include "Core_ObjectPtr.h"
#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Sprite.h"

#include <gtest/gtest.h>

#include <vector>

namespace savedgame {

/// A collision actor of one animation holding frame, handed to the game,
/// which frees it with its other collision assets.
inline Collision2D::CollisionActor* AddOneFrameActor(Zorvel::Game& game, Collision2D::CollisionFrame* frame)
{
    auto* animation = new Collision2D::CollisionAnimation();
    animation->AddFrame(frame);
    auto* actor = new Collision2D::CollisionActor();
    actor->AddAnimation(animation);
    game.AddCollisionAsset(actor);
    return actor;
}

/// A game object at (x, 0), held in held, with a dynamic collision object of
/// actor in layer that collides with z group 0 in the given collision type
/// (0 rectangles, 1 shapes) and starts its first sweep where it stands.
inline Zorvel::GameObject* AddCollidingObject(Zorvel::Game& game, std::vector<Core::ObjectPtr>& held,
                                              Collision2D::CollisionActor* actor, uint8_t layer, float x,
                                              uint8_t collisionType)
{
    auto* object = CORE_NEW Zorvel::GameObject();
    held.emplace_back(object);
    object->MoveToXY(x, 0.0f);
    auto* body = CORE_NEW Collision2D::DynamicObject();
    body->AddCollisionData(actor, 0, 0);
    body->SetCollisionType(collisionType);
    body->SetCanCollid(0, 1);
    object->AddCollision(body, layer);
    game.CollisionEngine()->SetObjectOldPosition(object->CollisionId(), Math::Point2D(x, 0.0f));
    return object;
}

/// Gives sprite a dynamic collision object of actor in layer's collision
/// layer, colliding with z group 0 in the given collision type, makes that
/// its collision actor and inserts sprite in layer.
inline void AttachBodyAndInsert(Zorvel::Sprite* sprite, Zorvel::Layer* layer, Collision2D::CollisionActor* actor,
                                uint8_t collisionType)
{
    auto* body = new Collision2D::DynamicObject();
    body->SetCollisionType(collisionType);
    body->SetCanCollid(0, 1);
    EXPECT_NE(sprite->AddCollision(body, layer->CollisionLayerIndex()), 0u);
    body->AddCollisionData(actor, 0, 0);
    sprite->ChangeCollisionActorIndex(0);
    layer->InsertGameObject(sprite, false, nullptr);
}

} // namespace savedgame
