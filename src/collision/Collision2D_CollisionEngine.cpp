#include "Collision2D_CollisionEngine.h"

#include "Core_File.h"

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

void CollisionEngine::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, static_cast<uint32_t>(0));
}

bool CollisionEngine::Load(Core::File& file)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    return count == 0 && !file.HasReadFailed();
}

} // namespace Collision2D
