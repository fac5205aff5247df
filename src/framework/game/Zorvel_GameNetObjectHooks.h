/*
 * Declares the Game's implementation of NetObjectHooks, the per-object, layer and level services
 * the network object calls. The class stores only a reference to the Game, which it needs for
 * queuing additions and for level names and requests.
 */
#pragma once
#include "Zorvel_NetObjectHooks.h"

namespace Zorvel {

class Game;

/// What the Game's network object needs of its game objects, layers and
/// levels: the framework side of networked objects.
class GameNetObjectHooks : public NetObjectHooks {
public:
    // Only a reference is kept, so the Game must outlive these hooks. QueueAddition,
    // CurrentLevelName and RequestLevel all reach it.
    explicit GameNetObjectHooks(Game& game) : game_(game) {}

    Core::Object* AsObject(GameObject* object) override;
    GameObject* AsGameObject(Core::Object* object) override;
    /// A Zorvel::NetworkFile.
    std::unique_ptr<Core::MemoryFile> OpenFile(const void* data, int length) override;
    NetObjectID* Identity(Core::Object* object) override;
    void SetIdentity(Core::Object* object, NetObjectID* identity) override;
    Core::String BaseName(Core::Object* object) override;
    void SetBaseName(Core::Object* object, const Core::String& name) override;
    bool IsReleased(Core::Object* object) override;
    int32_t LayerIndex(Core::Object* object) override;
    uint64_t HeldBytes(Core::Object* object) override;
    void Save(Core::Object* object, Core::File& file) override;
    void Load(Core::Object* object, Core::File& file) override;
    void SyncSend(Core::Object* object, Core::File& file) override;
    void SyncReceive(Core::Object* object, Core::File& file) override;
    Core::ObjectPtr Clone(Core::Object* prototype) override;
    bool QueueAddition(Core::Object* object, uint32_t layerIndex) override;
    void QueueRemoval(Core::Object* object) override;
    void Erase(Core::Object* object) override;
    Core::String CurrentLevelName() override;
    void RequestLevel(const Core::String& name) override;

private:
    // The hooks neither own nor copy this Game.
    Game& game_;
};

} // namespace Zorvel
