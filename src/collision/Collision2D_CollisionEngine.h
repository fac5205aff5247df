#pragma once
#include "Math_Vector2D.h"

#include <cstdint>

namespace Core {
class File;
}
namespace Zorvel {
class GameObject;
}

namespace Collision2D {

class MainCollisionObject;
class CollisionResults;

/// The collision engine: collision layers holding objects addressed by
/// encoded collision ids. So far it holds no layers, so every id names
/// nothing: adding answers 0, lookups answer null and changes by id are
/// ignored, as they are for any id the engine does not hold.
class CollisionEngine {
public:
    CollisionEngine() = default;
    ~CollisionEngine();

    /// Adds the object to the collision layer at the position; its encoded
    /// id, or 0 (nothing added) when the layer index names no layer.
    uint32_t AddObject(MainCollisionObject* object, uint8_t layer, const Math::Vector2D& position);
    /// A copy of the object the id names, for the new owner at the position;
    /// its id, or 0 when the id names no object.
    uint32_t CopyObject(uint32_t id, const Math::Vector2D& position, Zorvel::GameObject* owner);
    /// Removes the object the id names; other ids are ignored.
    void RemoveObject(uint32_t id);
    /// The object the id names, or null.
    MainCollisionObject* GetObject(uint32_t id);
    /// The result set of the dynamic object the id names, or null.
    CollisionResults* GetDynamicObjectCollisionResults(uint32_t id);

    /// Pose changes of the object the id names; other ids are ignored.
    void SetObjectPosition(uint32_t id, const Math::Vector2D& position);
    void SetObjectOldPosition(uint32_t id, const Math::Vector2D& position);
    void SetObjectOrientation(uint32_t id, float degrees);
    void SetObjectOldOrientation(uint32_t id, float degrees);
    void SetObjectCenter(uint32_t id, const Math::Vector2D& center);

    /// The collision step of every collision layer, with the frame's step
    /// in seconds.
    void Update(float dt);
    /// Empties the engine (every level switch and load).
    void Reset();
    /// Number of steps run since construction or the last Reset.
    int StepCount() const { return stepCount_; }

    /// The collision layers' part of a saved game: a u32 layer count, then
    /// each layer's record.
    void Save(Core::File& file) const;
    /// Appends the layers Save wrote (after Reset emptied the engine);
    /// false when the file does not hold them whole.
    bool Load(Core::File& file);

private:
    int stepCount_ = 0;
};

} // namespace Collision2D
