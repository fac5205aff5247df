#pragma once
#include "Core_Object.h"
#include "Core_String.h"

namespace Collision2D {
class CollisionEngine;
}
namespace Physics2D {
class PhysicsEngine;
}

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

    /// The network object, or null (no network).
    virtual ZorNet* GetNetwork() { return nullptr; }

    /// The installed host, or null.
    static ObjectHost* Current() { return current_; }
    /// Installs host (null removes it).
    static void SetCurrent(ObjectHost* host) { current_ = host; }

private:
    static ObjectHost* current_;
};

} // namespace Zorvel
