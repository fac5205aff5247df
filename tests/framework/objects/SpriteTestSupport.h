#pragma once
// Shared pieces of the sprite, text and tile-map tests: a sheet texture
// that only answers its size and name, and a host whose collision engine
// has one layer and whose layer calls are written down.
#include "Collision2D_CollisionEngine.h"
#include "Core_ObjectPtr.h"
#include "Physics2D_PhysicsEngine.h"
#include "Renderer_ITexture.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_ObjectHost.h"

#include <string>
#include <vector>

namespace SpriteTest {

class FakeSheet : public Renderer::ITexture {
public:
    FakeSheet(int32_t width, int32_t height, const char* name) : width_(width), height_(height), name_(name) {}
    int32_t GetWidth() const override { return width_; }
    int32_t GetHeight() const override { return height_; }
    int32_t GetFormat() const override { return 0; }
    int32_t GetType() const override { return 0; }
    uint32_t GetHandle() const override { return 0; }
    void Reload() override {}
    void Unload() override {}
    bool HasMipmaps() const override { return false; }
    Core::String GetFileName() const override { return name_; }

private:
    int32_t width_;
    int32_t height_;
    Core::String name_;
};

inline Core::ObjectPtr MakeSheet(int32_t width, int32_t height, const char* name = "sheet.raw")
{
    return Core::ObjectPtr(new FakeSheet(width, height, name));
}

/// Installed as the current host while it lives.
class LayerHost : public Zorvel::ObjectHost {
public:
    LayerHost()
    {
        collisions.AddLayer();
        SetCurrent(this);
    }
    ~LayerHost() override { SetCurrent(nullptr); }
    Collision2D::CollisionEngine* GetCollisionEngine() override { return &collisions; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return &physics; }
    void EraseGameObject(Core::Object*, Zorvel::GameObject*) override {}
    void RenameIndex(Core::Object*, Zorvel::GameObject*, const Core::String&, const Core::String&) override {}
    void InsertGameObject(Core::Object* layer, Zorvel::GameObject* object) override
    {
        if (layer != nullptr)
            inserted.emplace_back(object);
    }

    Collision2D::CollisionEngine collisions;
    Physics2D::PhysicsEngine physics;
    std::vector<Core::ObjectPtr> inserted;
};

} // namespace SpriteTest
