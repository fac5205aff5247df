#pragma once
#include "Collision2D_CollisionId.h"
#include "Core_LivePointer.h"

#include <cstdint>

namespace Core {
class File;
}
namespace Zorvel {
class GameObject;
}

namespace Collision2D {

/// The record every object a collision layer stores shares: what kind of
/// collision object it is (objectKind, ObjectKindUnset until a derived
/// constructor sets it) and the game object that owns it (named, not held:
/// once that object has been deleted the record has no owner).
/// A plain record: the collision objects derive from it and from the
/// engine's object root.
class MainCollisionObject {
public:
    /// objectKind ObjectKindUnset, no owner.
    MainCollisionObject() = default;
    MainCollisionObject(const MainCollisionObject&) = default;
    MainCollisionObject& operator=(const MainCollisionObject&) = default;

    /// A new record with the same kind and owner.
    MainCollisionObject* Clone() const;

    /// Stores the game object that owns this collision object.
    void SetOwner(Zorvel::GameObject* owner) { owner_ = Core::LivePointer<Zorvel::GameObject>(owner); }
    /// The owning game object; null for none or once it has been deleted.
    Zorvel::GameObject* GetOwner() const { return owner_.Get(); }
    /// The kind of collision object (the ObjectKind... values).
    int32_t GetObjectKind() const { return objectKind_; }

    /// Writes objectKind as a 4-byte integer, nothing else.
    void Save(Core::File& file) const;
    /// Reads objectKind and forgets the owner.
    void Load(Core::File& file);

protected:
    /// A record of the given kind without owner.
    explicit MainCollisionObject(int32_t objectKind) : objectKind_(objectKind) {}

    int32_t objectKind_ = ObjectKindUnset;

private:
    Core::LivePointer<Zorvel::GameObject> owner_;
};

} // namespace Collision2D
