#include "Collision2D_CollisionEngine.h"

namespace Collision2D {

CollisionEngine::~CollisionEngine() = default;

uint32_t CollisionEngine::AddObject(MainCollisionObject*, uint8_t, const Math::Vector2D&)
{
    return 0;
}

uint32_t CollisionEngine::CopyObject(uint32_t, const Math::Vector2D&, Zorvel::GameObject*)
{
    return 0;
}

void CollisionEngine::RemoveObject(uint32_t) {}

MainCollisionObject* CollisionEngine::GetObject(uint32_t)
{
    return nullptr;
}

CollisionResults* CollisionEngine::GetDynamicObjectCollisionResults(uint32_t)
{
    return nullptr;
}

void CollisionEngine::SetObjectPosition(uint32_t, const Math::Vector2D&) {}
void CollisionEngine::SetObjectOldPosition(uint32_t, const Math::Vector2D&) {}
void CollisionEngine::SetObjectOrientation(uint32_t, float) {}
void CollisionEngine::SetObjectOldOrientation(uint32_t, float) {}
void CollisionEngine::SetObjectCenter(uint32_t, const Math::Vector2D&) {}

void CollisionEngine::Update(float)
{
    ++stepCount_;
}

void CollisionEngine::Reset()
{
    stepCount_ = 0;
}

} // namespace Collision2D
