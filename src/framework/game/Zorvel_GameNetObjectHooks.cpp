/*
 * Adapts the Game's objects, layers and levels to the NetObjectHooks interface that the network
 * object calls. Each per-object hook first dynamic_casts the Core::Object to GameObject. When the
 * object is not one, the hook returns a neutral result (null, an empty string, -1, 0 or no
 * action), except IsReleased, which reports true. Save, Load, SyncSend and SyncReceive all go
 * through WithNetworkFile, which sets the object's network file only while the record runs.
 * Additions and removals are queued on a Layer rather than applied at once. Level queries and
 * level requests go through the Game reference the hooks hold.
 */
#include "Zorvel_GameNetObjectHooks.h"

#include "Zorvel_Game.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Level.h"
#include "Zorvel_NetObjectID.h"
#include "Zorvel_NetworkFile.h"

namespace Zorvel {

namespace {

// Runs one of the object's network records with its network file pointing
// at file for the duration of the call.
template <class Call>
void WithNetworkFile(Core::Object* object, Core::File& file, Call call)
{
    // A non-GameObject makes the whole helper a no-op: the record never runs and the file is left
    // untouched.
    auto* gameObject = dynamic_cast<GameObject*>(object);
    if (gameObject == nullptr)
        return;
    // The object holds the caller's file only around the call, because the pointer is cleared
    // right after. The same file is also handed to the record through the lambda.
    gameObject->SetNetworkFile(&file);
    call(*gameObject);
    gameObject->SetNetworkFile(nullptr);
}

Layer* LayerOf(Core::Object* object)
{
    auto* gameObject = dynamic_cast<GameObject*>(object);
    // This is null for a non-GameObject, for an object with no owning layer, and for an owner that
    // is not a Layer. LayerIndex, QueueRemoval and Erase all depend on that null.
    return gameObject != nullptr ? dynamic_cast<Layer*>(gameObject->OwningLayer()) : nullptr;
}

} // namespace

Core::Object* GameNetObjectHooks::AsObject(GameObject* object)
{
    return object;
}

GameObject* GameNetObjectHooks::AsGameObject(Core::Object* object)
{
    return dynamic_cast<GameObject*>(object);
}

std::unique_ptr<Core::MemoryFile> GameNetObjectHooks::OpenFile(const void* data, int length)
{
    // Null data or a length of zero or less gives an empty NetworkFile instead of one built over
    // the buffer.
    if (data == nullptr || length <= 0)
        return std::make_unique<NetworkFile>();
    return std::make_unique<NetworkFile>(data, length);
}

NetObjectID* GameNetObjectHooks::Identity(Core::Object* object)
{
    auto* gameObject = dynamic_cast<GameObject*>(object);
    return gameObject != nullptr ? gameObject->NetworkIdentity() : nullptr;
}

void GameNetObjectHooks::SetIdentity(Core::Object* object, NetObjectID* identity)
{
    if (auto* gameObject = dynamic_cast<GameObject*>(object))
        gameObject->ChangeNetworkIdentity(identity);
}

Core::String GameNetObjectHooks::BaseName(Core::Object* object)
{
    auto* gameObject = dynamic_cast<GameObject*>(object);
    return gameObject != nullptr ? gameObject->NetworkBaseName() : Core::String();
}

void GameNetObjectHooks::SetBaseName(Core::Object* object, const Core::String& name)
{
    if (auto* gameObject = dynamic_cast<GameObject*>(object))
        gameObject->SetNetworkBaseName(name);
}

bool GameNetObjectHooks::IsReleased(Core::Object* object)
{
    auto* gameObject = dynamic_cast<GameObject*>(object);
    // An object that is not a GameObject counts as released, so callers treat it as already gone.
    return gameObject == nullptr || gameObject->IsReleased();
}

int32_t GameNetObjectHooks::LayerIndex(Core::Object* object)
{
    const Layer* layer = LayerOf(object);
    // -1 stands for any object that LayerOf cannot place in a Layer.
    return layer != nullptr ? layer->Index() : -1;
}

uint64_t GameNetObjectHooks::HeldBytes(Core::Object* object)
{
    auto* gameObject = dynamic_cast<GameObject*>(object);
    return gameObject != nullptr ? gameObject->NetworkHeldBytes() : 0;
}

void GameNetObjectHooks::Save(Core::Object* object, Core::File& file)
{
    WithNetworkFile(object, file, [&](GameObject& target) { target.NetworkSave(&file); });
}

void GameNetObjectHooks::Load(Core::Object* object, Core::File& file)
{
    WithNetworkFile(object, file, [&](GameObject& target) { target.NetworkLoad(&file); });
}

void GameNetObjectHooks::SyncSend(Core::Object* object, Core::File& file)
{
    WithNetworkFile(object, file, [&](GameObject& target) { target.NetworkSyncSend(&file); });
}

void GameNetObjectHooks::SyncReceive(Core::Object* object, Core::File& file)
{
    WithNetworkFile(object, file, [&](GameObject& target) { target.NetworkSyncReceive(&file); });
}

Core::ObjectPtr GameNetObjectHooks::Clone(Core::Object* prototype)
{
    auto* gameObject = dynamic_cast<GameObject*>(prototype);
    // The prototype's own Create makes the new object. A non-GameObject prototype gives an empty
    // ObjectPtr.
    return gameObject != nullptr ? Core::ObjectPtr(gameObject->Create()) : Core::ObjectPtr();
}

bool GameNetObjectHooks::QueueAddition(Core::Object* object, uint32_t layerIndex)
{
    auto* gameObject = dynamic_cast<GameObject*>(object);
    Level* level = game_.CurrentLevel();
    Layer* layer = level != nullptr ? level->LayerAt(layerIndex) : nullptr;
    // The hook refuses when there is no current level, when LayerAt gives null, or when the object
    // already has an owning layer. This last check keeps one object from being queued into a
    // second layer.
    if (gameObject == nullptr || layer == nullptr || gameObject->OwningLayer() != nullptr)
        return false;
    layer->QueueAddition(gameObject);
    return true;
}

void GameNetObjectHooks::QueueRemoval(Core::Object* object)
{
    if (Layer* layer = LayerOf(object))
        layer->QueueRemoval(static_cast<GameObject*>(object));
}

void GameNetObjectHooks::Erase(Core::Object* object)
{
    if (Layer* layer = LayerOf(object))
        layer->EraseGameObject(static_cast<GameObject*>(object));
}

Core::String GameNetObjectHooks::CurrentLevelName()
{
    const Level* level = game_.CurrentLevel();
    // With no current level, the result is an empty string rather than a failure.
    return level != nullptr ? level->Name() : Core::String();
}

void GameNetObjectHooks::RequestLevel(const Core::String& name)
{
    game_.RequestLevelByName(name);
}

} // namespace Zorvel
