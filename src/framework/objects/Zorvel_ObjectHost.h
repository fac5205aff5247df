#pragma once
#include "Core_Object.h"
#include "Core_String.h"

#include <cstdint>
#include <vector>

namespace Collision2D {
class CollisionActor;
class CollisionEngine;
} // namespace Collision2D
namespace Math {
class Frustum;
}
namespace Physics2D {
class PhysicsEngine;
}
class SoundEngine;

namespace Zorvel {

class GameObject;
class ZorNet;

/// What game objects need of the game that holds them: its collision and
/// physics engines, its network object and the owning layer's
/// bookkeeping. The Game installs itself as the host; without a host, objects
/// have no engines, no network and no layer calls.
class ObjectHost {
public:
    virtual ~ObjectHost();

    /// The collision engine, or null.
    virtual Collision2D::CollisionEngine* GetCollisionEngine() = 0;
    /// The physics engine, or null.
    virtual Physics2D::PhysicsEngine* GetPhysicsEngine() = 0;
    /// The layer queues the object's removal.
    virtual void EraseGameObject(Core::Object* layer, GameObject* object) = 0;
    /// The layer moves the object in its name index.
    virtual void RenameIndex(Core::Object* layer, GameObject* object, const Core::String& oldName,
                             const Core::String& newName) = 0;

    /// The viewport (a Zorvel::Viewport) at index of the current level, or
    /// null; none without a level.
    virtual Core::Object* ViewportAt(int32_t index);
    /// Fills frustum with the view volume of the viewport's camera for the
    /// viewport's size; false when viewport is not a viewport or has no
    /// camera.
    virtual bool ViewportFrustum(Core::Object* viewport, Math::Frustum& frustum);
    /// The network object, or null (no network).
    virtual ZorNet* GetNetwork() { return nullptr; }
    /// The sound engine, or null (silence).
    virtual ::SoundEngine* GetSoundEngine() { return nullptr; }
    /// The depth (z order) of layer, a Zorvel::Layer; 0 for anything else.
    virtual float LayerDepth(Core::Object* layer);
    /// The depth of the layer of the camera that is the sound listener; 0
    /// without such a camera or layer.
    virtual float ListenerDepth();
    /// The current level's layer count and the layer at index (or null);
    /// none without a level.
    virtual uint32_t LayerCount();
    virtual Core::Object* LayerAt(uint32_t index);
    /// The object attached to layer (a Zorvel::Layer) under id, or null.
    virtual GameObject* FindLayerObject(Core::Object* layer, uint32_t id);
    /// Adds object to layer, not networked and without data.
    virtual void InsertGameObject(Core::Object* layer, GameObject* object);
    /// Appends the Game's sprite collision assets to list, in order.
    virtual void ListCollisionAssets(std::vector<Collision2D::CollisionActor*>& list);
    /// Keeps object alive until the current level ends (a level switch, a
    /// load or the game's end lets it go); without a game nothing does.
    virtual void HoldUntilLevelEnds(Core::Object* object);

    /// The installed host, or null.
    static ObjectHost* Current() { return current_; }
    /// Installs host (null removes it).
    static void SetCurrent(ObjectHost* host) { current_ = host; }

private:
    static ObjectHost* current_;
};

} // namespace Zorvel
