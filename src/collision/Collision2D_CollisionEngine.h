#pragma once
#include "Collision2D_CollisionLayer.h"
#include "Collision2D_SharedSettings.h"
#include "Collision2D_ZorRect.h"
#include "Core_Base.h"
#include "Core_ObjectPtr.h"
#include "Math_Point2D.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

struct lua_State;

namespace Core {
class File;
}
namespace Zorvel {
class GameObject;
}

namespace Collision2D {

class CollisionActor;
class CollisionResults;
class DynamicObject;
class TileMap;

/// The collision engine (script class "CollisionEngine"): the collision
/// layers of a running game, the collision step over them, and the one
/// door through which the framework and the scripts reach collision
/// objects by their encoded collision ids. Ids that name no object are
/// refused or ignored by every operation.
class CollisionEngine : public Core::Base {
public:
    CollisionEngine() = default;
    /// The script constructor: a further, empty engine.
    explicit CollisionEngine(lua_State* L);
    /// Reset, then the layers are freed.
    ~CollisionEngine() override;
    CollisionEngine(const CollisionEngine&) = delete;
    CollisionEngine& operator=(const CollisionEngine&) = delete;

    /// Pushes a handle of class "CollisionEngine"; returns 1.
    int PushToScript(lua_State* L) override;
    static const char* const ScriptClassName;

    // ---- Layers and the step ------------------------------------------

    /// Appends a new collision layer with its default grid; its number.
    uint32_t AddLayer();
    /// Number of collision layers.
    uint32_t LayerCount() const { return static_cast<uint32_t>(layers_.size()); }
    /// The collision layer at index, or null.
    CollisionLayer* Layer(uint32_t index) const;
    /// Removes every static circle and segment of the layer.
    void RemoveStaticShapes(uint32_t index);
    /// Rebuilds the layer's grid from origin over width x height with cells
    /// of side cell (raised to 50 when smaller).
    void SetLayerGrid(uint32_t index, const Math::Point2D& origin, int32_t width, int32_t height, int32_t cell);
    /// The grid of the layer; a grid of zeros for other indices.
    LayerGridInfo GetLayerGrid(uint32_t index) const;
    /// The collision step of every layer in order, each handed the maximum
    /// sub-step count; the number of layers.
    uint32_t Update(float dt);
    /// Deletes every layer and restarts the layer, static shape and tile
    /// map numbering.
    void Reset();
    /// Number of steps run since construction or the last Reset.
    int StepCount() const { return stepCount_; }
    /// The number of layers, then each layer's record.
    void Save(Core::File& file) const;
    /// Appends the layers Save wrote; false when the file does not hold
    /// them whole (the layers read so far are dropped).
    bool Load(Core::File& file);

    // ---- Objects by id ------------------------------------------------

    /// Adds the collision object to the layer at the position; its id, or
    /// 0 (the object is not taken) when nothing was stored. An object a
    /// layer already holds gives 0 and changes nothing.
    uint32_t AddObject(Core::Object* object, uint8_t layer, const Math::Point2D& position);
    /// A copy of the object the id names, for the new owner at the
    /// position; its id, or 0.
    uint32_t CloneObject(uint32_t id, const Math::Point2D& position, Zorvel::GameObject* owner);
    void RemoveObject(uint32_t id);
    /// True when a layer of this engine holds the object.
    bool Holds(const Core::Object* object) const;
    /// The object the id names, or null.
    Core::Object* GetObject(uint32_t id) const;
    DynamicObject* GetDynamicObject(uint32_t id) const;
    TileMap* GetTileMap(uint32_t id) const;
    /// The result set of the moving body the id names, or null.
    CollisionResults* GetDynamicObjectCollisionResults(uint32_t id) const;
    bool ObjectInCollision(uint32_t id) const;
    void ClearDynamicObjectCollisionResults(uint32_t id);
    void SetObjectPosition(uint32_t id, const Math::Point2D& position);
    void SetObjectPositionXY(uint32_t id, float x, float y);
    void SetObjectOldPosition(uint32_t id, const Math::Point2D& position);
    void SetObjectCenter(uint32_t id, const Math::Point2D& center);
    void SetObjectOrientation(uint32_t id, float degrees);
    void SetObjectOldOrientation(uint32_t id, float degrees);
    /// Sets the object's z byte; the id rebuilt with the new z (0 for an id
    /// that names nothing).
    uint32_t SetObjectZCollision(uint32_t id, uint8_t z);
    static uint8_t GetObjectZCollision(uint32_t id) { return static_cast<uint8_t>(id >> 16); }
    static uint8_t GetObjectLayer(uint32_t id) { return static_cast<uint8_t>(id >> 24); }
    void SetDynamicObjectCanCollid(uint32_t id, uint8_t z, bool flag);
    bool GetDynamicObjectCanCollid(uint32_t id, uint8_t z) const;
    void SetDynamicObjectCollisionType(uint32_t id, uint8_t type);
    uint8_t GetDynamicObjectCollisionType(uint32_t id) const;
    void SetDynamicObjectUpdateOnIdle(uint32_t id, bool flag);
    bool GetDynamicObjectUpdateOnIdle(uint32_t id) const;
    void SetDynamicObjectCollisionThickness(uint32_t id, float thickness);
    float GetDynamicObjectCollisionThickness(uint32_t id) const;
    void SetDynamicObjectBoundingRectangleCheckingTileMap(uint32_t id, bool flag);
    bool GetDynamicObjectBoundingRectangleCheckingTileMap(uint32_t id) const;
    /// A body's own rectangle (its collision frame, which other bodies may
    /// share, is left alone; the next step takes the frame's again) or a
    /// map's rectangle.
    void SetObjectBoundingRectangle(uint32_t id, const ZorRect& rectangle);
    /// The body's or map's rectangle; all zeros for other ids.
    ZorRect GetObjectBoundingRectangle(uint32_t id) const;
    ZorRect GetCurrentObjectBoundingRectangle(uint32_t id) const;
    void AddDynamicObjectCollisionData(uint32_t id, CollisionActor* actor);

    /// The most sub-steps a body's frame is split into, for every engine
    /// (SharedSettings; 20 at start). The setter takes only values above 1.
    static void SetMaximumInterpolationValue(int32_t n)
    {
        if (n > 1)
            SharedSettings::Shared().maximumInterpolationValue = n;
    }
    static int32_t GetMaximumInterpolationValue() { return SharedSettings::Shared().maximumInterpolationValue; }
    /// Stores n as it is (a loaded body's saved maximum).
    static void RestoreMaximumInterpolationValue(int32_t n) { SharedSettings::Shared().maximumInterpolationValue = n; }

    // ---- Script methods -----------------------------------------------

    static const Script::MethodEntry<CollisionEngine> ScriptMethods[];
    int ScriptSetMaximumInterpolationValue(lua_State* L);
    int ScriptGetMaximumInterpolationValue(lua_State* L);
    int ScriptObjectInCollision(lua_State* L);
    int ScriptSetObjectZCollision(lua_State* L);
    int ScriptGetObjectZCollision(lua_State* L);
    int ScriptSetDynamicObjectCanCollid(lua_State* L);
    int ScriptGetDynamicObjectCanCollid(lua_State* L);
    int ScriptSetDynamicObjectCollisionType(lua_State* L);
    int ScriptGetDynamicObjectCollisionType(lua_State* L);
    int ScriptSetDynamicObjectUpdateOnIdle(lua_State* L);
    int ScriptGetDynamicObjectUpdateOnIdle(lua_State* L);
    int ScriptSetDynamicObjectCollisionThickness(lua_State* L);
    int ScriptGetDynamicObjectCollisionThickness(lua_State* L);
    int ScriptSetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L);
    int ScriptGetDynamicObjectBoundingRectangleCheckingTileMap(lua_State* L);
    int ScriptGetStaticLineSegments(lua_State* L);
    int ScriptGetStaticCircles(lua_State* L);
    int ScriptGetStaticLineSegmentsNumber(lua_State* L);
    int ScriptGetStaticCirclesNumber(lua_State* L);
    int ScriptGetDynamicObjectLineSegments(lua_State* L);
    int ScriptGetDynamicObjectCircles(lua_State* L);
    int ScriptGetDynamicObjectHotSpots(lua_State* L);
    int ScriptGetCurrentDynamicObjectLineSegments(lua_State* L);
    int ScriptGetCurrentDynamicObjectCircles(lua_State* L);
    int ScriptGetCurrentDynamicObjectHotSpots(lua_State* L);
    int ScriptSetObjectBoundingRectangle(lua_State* L);
    int ScriptGetObjectBoundingRectangle(lua_State* L);
    int ScriptGetCurrentObjectBoundingRectangle(lua_State* L);

private:
    // The layer the id's layer byte names, or null.
    CollisionLayer* LayerOf(uint32_t id) const;

    std::vector<Core::ObjectPtr> layers_;
    int stepCount_ = 0;
};

} // namespace Collision2D
