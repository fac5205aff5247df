/*
 * Gives the optional host hooks neutral answers, so a host that only implements the four pure
 * methods has no viewports or layers, a frustum call that returns false, depth 0, and inserts and
 * holds that do nothing.
 */
#include "Zorvel_ObjectHost.h"

namespace Zorvel {

// Starts as null, so Current() returns null until SetCurrent installs a host.
ObjectHost* ObjectHost::current_ = nullptr;

ObjectHost::~ObjectHost() = default;

bool ObjectHost::ViewportFrustum(Core::Object*, Math::Frustum&)
{
    return false;
}

Core::Object* ObjectHost::ViewportAt(int32_t)
{
    return nullptr;
}

uint32_t ObjectHost::LayerCount()
{
    return 0;
}

Core::Object* ObjectHost::LayerAt(uint32_t)
{
    return nullptr;
}

GameObject* ObjectHost::FindLayerObject(Core::Object*, uint32_t)
{
    return nullptr;
}

float ObjectHost::LayerDepth(Core::Object*)
{
    return 0.0f;
}

float ObjectHost::ListenerDepth()
{
    return 0.0f;
}

void ObjectHost::InsertGameObject(Core::Object*, GameObject*) {}

void ObjectHost::ListCollisionAssets(std::vector<Collision2D::CollisionActor*>&) {}

void ObjectHost::HoldUntilLevelEnds(Core::Object*) {}

} // namespace Zorvel
