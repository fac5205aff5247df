#pragma once

namespace Zorvel {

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

    /// Advances the keyboards of the session's players.
    void UpdatePlayerInput(float dt);

    /// The per-frame network work; returns at once without a network.
    void Update(float dt);
};

} // namespace Zorvel
