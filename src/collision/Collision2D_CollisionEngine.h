#pragma once
#include "Collision2D_CollisionLayer.h"
#include "Core_ObjectPtr.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}
namespace Zorvel {
class GameObject;
}

namespace Collision2D {

class CollisionResults;

/// The collision engine: collision layers holding objects addressed by
/// encoded collision ids. Ids that name no object are refused or ignored by
/// every operation.
class CollisionEngine {
public:
    CollisionEngine() = default;
    /// Reset, then the layers are freed.
    ~CollisionEngine();
    CollisionEngine(const CollisionEngine&) = delete;
    CollisionEngine& operator=(const CollisionEngine&) = delete;

    /// Appends a new, empty collision layer; its index.
    uint32_t AddLayer();
    /// Number of collision layers.
    uint32_t LayerCount() const { return static_cast<uint32_t>(layers_.size()); }
    /// The collision layer at index, or null.
    CollisionLayer* Layer(uint32_t index) const;
    /// Deletes every static circle and static segment of the layer at index
    /// and frees both slot arrays; other indices are ignored.
    void ClearStaticShapes(uint32_t index);
    /// Gives the layer at index a grid (SetGrid); other indices are ignored.
    void SetLayerGrid(uint32_t index, const Math::Vector2D& origin, int32_t width, int32_t height,
                      int32_t cell);
    /// The grid of the layer at index; a grid of zeros for other indices.
    LayerGridInfo LayerGrid(uint32_t index) const;

    /// Adds the collision object to the collision layer at the position;
    /// its encoded id, or 0 (nothing added) when the layer index names no
    /// layer, the object is no collision object or its kind is not set.
    uint32_t AddObject(Core::Object* object, uint8_t layer, const Math::Vector2D& position);
    /// A copy of the object the id names, for the new owner at the position;
    /// its id, or 0 when the id names no object.
    uint32_t CopyObject(uint32_t id, const Math::Vector2D& position, Zorvel::GameObject* owner);
    /// Removes the object the id names; other ids are ignored.
    void RemoveObject(uint32_t id);
    /// The object the id names, or null.
    Core::Object* GetObject(uint32_t id);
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
    /// Deletes every layer (every level switch and load) and numbers new
    /// static shapes from 1 again.
    void Reset();
    /// The most sub-steps a dynamic object's frame is split into, for every
    /// engine (20 at start). The setter takes only values above 1.
    static void SetMaximumInterpolationValue(int32_t n)
    {
        if (n > 1)
            maximumInterpolationValue = n;
    }
    static int32_t GetMaximumInterpolationValue() { return maximumInterpolationValue; }
    /// Stores n as it is (a loaded dynamic object's saved maximum).
    static void RestoreMaximumInterpolationValue(int32_t n) { maximumInterpolationValue = n; }

    /// Number of steps run since construction or the last Reset.
    int StepCount() const { return stepCount_; }

    /// The collision layers' part of a saved game: a u32 layer count, then
    /// each layer's record.
    void Save(Core::File& file) const;
    /// Appends the layers Save wrote (after Reset emptied the engine);
    /// false when the file does not hold them whole.
    bool Load(Core::File& file);

private:
    // The layer the id's layer byte names, or null.
    CollisionLayer* LayerOf(uint32_t id) const;

    static inline int32_t maximumInterpolationValue = 20;
    std::vector<Core::ObjectPtr> layers_;
    int stepCount_ = 0;
};

} // namespace Collision2D
