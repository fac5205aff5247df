#pragma once
#include "Core_Object.h"

namespace Zorvel {
class GameObject;
}

namespace Collision2D {

/// Base of every object the collision engine holds: remembers the game
/// object it belongs to, through which the framework finds the object that
/// a contact names.
class MainCollisionObject : public Core::Object {
public:
    MainCollisionObject() = default;
    ~MainCollisionObject() override;

    /// Stores the game object that owns this collision object.
    void SetOwner(Zorvel::GameObject* owner) { owner_ = owner; }
    /// The owning game object, or null.
    Zorvel::GameObject* GetOwner() const { return owner_; }

private:
    Zorvel::GameObject* owner_ = nullptr;
};

} // namespace Collision2D
