#pragma once
#include "Core_Object.h"
#include "Core_String.h"

#include <cstdint>

namespace Zorvel {

class GameObject;

/// The framework's network object. So far it opens no socket and starts no
/// thread: no network game ever runs, so it is never active and its
/// per-frame updates return at once.
class ZorNet {
public:
    virtual ~ZorNet() = default;

    /// True while a network game runs on this peer.
    bool IsActive() const;

    /// True when this peer started as the host.
    bool IsHostMode() const;

    /// Closes everything; false when no network was started.
    bool Shutdown();

    /// Empties the registry of base network objects.
    void ClearBaseNetObjects();

    /// Registers object as networked in the layer of layerIndex and sends
    /// its creation to the peers; false when no network game runs or the
    /// object is registered already.
    bool CreateNetObject(GameObject* object, int32_t layerIndex, Core::Object* data);

    /// The prototype registered under baseName, or null.
    GameObject* FindBaseNetObject(const Core::String& baseName) const;

    /// Sends the removal of a networked object to the peers and drops it;
    /// false when no network game runs or the object is not networked.
    bool RemoveNetObject(GameObject* object);

    /// Advances the keyboards of the session's players.
    void UpdatePlayerInput(float dt);

    /// The per-frame network work; returns at once without a network.
    void Update(float dt);
};

} // namespace Zorvel
