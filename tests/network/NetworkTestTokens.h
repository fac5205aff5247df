#pragma once
// Game-object hooks over plain tokens, for the network tests and the
// network fuzz targets: the network layer never looks inside a game object,
// so the tokens travel in their place. No test framework here; the fuzz
// targets include this file too.
#include "Core_MemoryFile.h"
#include "Zorvel_NetObjectHooks.h"
#include "Zorvel_NetObjectID.h"

#include <memory>
#include <vector>

namespace NetworkTest {

/// A networked object: a number that the host changes. Until it is queued
/// into a layer it reports unplacedLayer, and so do its copies.
class Token : public Core::Object {
public:
    explicit Token(int32_t unplacedLayer = -1) : layer(unplacedLayer), unplacedLayer_(unplacedLayer) {}
    Core::Object* Create() const override
    {
        auto* copy = new Token(unplacedLayer_);
        copy->value = value;
        return copy;
    }
    Core::ObjectPtr identity;
    Core::String baseName;
    int32_t layer;
    bool released = false;
    int32_t value = 0;

private:
    int32_t unplacedLayer_;
};

inline Token* AsToken(Core::Object* object)
{
    return dynamic_cast<Token*>(object);
}

/// Game-object hooks over tokens; a level of two layers named levelName.
/// With keepRecords the objects queued and the levels asked for are kept in
/// added and requested.
class TokenHooks : public Zorvel::NetObjectHooks {
public:
    Core::Object* AsObject(Zorvel::GameObject* object) override { return reinterpret_cast<Core::Object*>(object); }
    Zorvel::GameObject* AsGameObject(Core::Object* object) override
    {
        return AsToken(object) != nullptr ? reinterpret_cast<Zorvel::GameObject*>(object) : nullptr;
    }
    std::unique_ptr<Core::MemoryFile> OpenFile(const void* data, int length) override
    {
        return data != nullptr ? std::make_unique<Core::MemoryFile>(data, length)
                               : std::make_unique<Core::MemoryFile>();
    }
    Zorvel::NetObjectID* Identity(Core::Object* object) override
    {
        return AsToken(object)->identity.GetAs<Zorvel::NetObjectID>();
    }
    void SetIdentity(Core::Object* object, Zorvel::NetObjectID* identity) override
    {
        AsToken(object)->identity = identity;
    }
    Core::String BaseName(Core::Object* object) override { return AsToken(object)->baseName; }
    void SetBaseName(Core::Object* object, const Core::String& name) override { AsToken(object)->baseName = name; }
    bool IsReleased(Core::Object* object) override { return AsToken(object)->released; }
    int32_t LayerIndex(Core::Object* object) override { return AsToken(object)->layer; }
    uint64_t HeldBytes(Core::Object* object) override { return sizeof(Token) + AsToken(object)->baseName.size(); }
    void Save(Core::Object* object, Core::File& file) override
    {
        const Zorvel::NetObjectID* identity = Identity(object);
        Core::File::WriteInt32(file, identity != nullptr ? identity->Owner() : 0u);
        Core::File::WriteInt32(file, identity != nullptr ? identity->Number() : 0u);
        Core::File::WriteInt32(file, AsToken(object)->value);
    }
    void Load(Core::Object* object, Core::File& file) override
    {
        uint32_t owner = 0;
        uint32_t number = 0;
        Core::File::ReadInt32(file, owner);
        Core::File::ReadInt32(file, number);
        Core::File::ReadInt32(file, AsToken(object)->value);
        SetIdentity(object, new Zorvel::NetObjectID(owner, number));
    }
    void SyncSend(Core::Object* object, Core::File& file) override
    {
        Core::File::WriteInt32(file, AsToken(object)->value);
    }
    void SyncReceive(Core::Object* object, Core::File& file) override
    {
        Core::File::ReadInt32(file, AsToken(object)->value);
    }
    Core::ObjectPtr Clone(Core::Object* prototype) override { return prototype->Create(); }
    bool QueueAddition(Core::Object* object, uint32_t layerIndex) override
    {
        if (layerIndex >= 2)
            return false;
        AsToken(object)->layer = static_cast<int32_t>(layerIndex);
        if (keepRecords)
            added.emplace_back(object);
        return true;
    }
    void QueueRemoval(Core::Object* object) override { AsToken(object)->released = true; }
    void Erase(Core::Object* object) override { AsToken(object)->released = true; }
    Core::String CurrentLevelName() override { return levelName; }
    void RequestLevel(const Core::String& name) override
    {
        if (keepRecords)
            requested.push_back(name);
    }

    bool keepRecords = true;
    std::vector<Core::ObjectPtr> added;
    std::vector<Core::String> requested;
    Core::String levelName = "L0";
};

} // namespace NetworkTest
