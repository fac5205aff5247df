#pragma once
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"

#include <cstdint>
#include <memory>

namespace Zorvel {

class GameObject;
class NetObjectID;

/// What the network needs of the game objects it mirrors: the framework
/// installs one on the network object. Objects are passed as the
/// Core::Object of a game object; each operation that runs an object's
/// network save, load or sync points the object's network file at the file
/// for the duration of the call.
class NetObjectHooks {
public:
    virtual ~NetObjectHooks() = default;

    /// The game object as a Core::Object, and back (null for anything that
    /// is not a game object).
    virtual Core::Object* AsObject(GameObject* object) = 0;
    virtual GameObject* AsGameObject(Core::Object* object) = 0;

    /// A payload file holding a copy of length bytes of data (none: empty).
    virtual std::unique_ptr<Core::MemoryFile> OpenFile(const void* data, int length) = 0;

    /// The object's identity, or null; replaces it.
    virtual NetObjectID* Identity(Core::Object* object) = 0;
    virtual void SetIdentity(Core::Object* object, NetObjectID* identity) = 0;
    /// The name of the prototype the object stands for; sets it.
    virtual Core::String BaseName(Core::Object* object) = 0;
    virtual void SetBaseName(Core::Object* object, const Core::String& name) = 0;
    /// True once the object has been released.
    virtual bool IsReleased(Core::Object* object) = 0;
    /// The index of the layer the object belongs to; -1 without one.
    virtual int32_t LayerIndex(Core::Object* object) = 0;
    /// The bytes the object costs on this peer: its own and those of what
    /// its network records made it hold (names, texts).
    virtual uint64_t HeldBytes(Core::Object* object) = 0;

    /// The object's network save, load, sync send and sync receive on file.
    virtual void Save(Core::Object* object, Core::File& file) = 0;
    virtual void Load(Core::Object* object, Core::File& file) = 0;
    virtual void SyncSend(Core::Object* object, Core::File& file) = 0;
    virtual void SyncReceive(Core::Object* object, Core::File& file) = 0;

    /// A new copy of prototype.
    virtual Core::ObjectPtr Clone(Core::Object* prototype) = 0;
    /// Queues object for addition to the current level's layer of that
    /// index; false when there is no such layer.
    virtual bool QueueAddition(Core::Object* object, uint32_t layerIndex) = 0;
    /// Queues object for removal from its layer.
    virtual void QueueRemoval(Core::Object* object) = 0;
    /// Erases object through its layer (on the host this tells the peers).
    virtual void Erase(Core::Object* object) = 0;

    /// The current level's name; empty without a level.
    virtual Core::String CurrentLevelName() = 0;
    /// Asks for a switch to the level of that name (an unknown name does
    /// nothing).
    virtual void RequestLevel(const Core::String& name) = 0;
};

} // namespace Zorvel
