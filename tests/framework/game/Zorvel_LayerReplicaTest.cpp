// A layer's hook passes leave replicas of another peer's objects to that
// peer: on a client in a network game they run only for local objects. The
// host makes networked objects from registered prototypes.
#include "Core_ObjectPtr.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_NetObjectID.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_ZorNet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each Hooked object appends its tag and the pass number here, so a test reads back which objects
// ran which hook pass and in what order; tests clear it before each run.
std::vector<std::string> hooks;

// IsActive always returns true, so any layer whose host hands out this network sees a running
// network game. The host flag switches between host and client. Only the name "Ship" finds a
// prototype, and CreateNetObject returns acceptCreation, so a test can make the network refuse a
// clone.
class ClientNet : public Zorvel::ZorNet {
public:
    bool IsActive() const override { return true; }
    bool IsHostMode() const override { return host; }
    Zorvel::GameObject* FindBaseNetObject(const Core::String& name) const override
    {
        return name == "Ship" ? prototype : nullptr;
    }
    bool CreateNetObject(Zorvel::GameObject*, int32_t, Core::Object*) override { return acceptCreation; }
    bool host = false;
    bool acceptCreation = true;
    Zorvel::GameObject* prototype = nullptr;
};

// Counts the copies of it that are destroyed.
int destroyedCopies = 0;
class Ship : public Zorvel::GameObject {
public:
    Ship() = default;
    // A copy marks itself, so the destructor below counts only clones made through Create and
    // never the prototype.
    Ship(const Ship& other) : GameObject(other), copy_(true) {}
    ~Ship() override { destroyedCopies += copy_ ? 1 : 0; }
    Ship* Create() const override { return new Ship(*this); }

private:
    bool copy_ = false;
};

// Has no collision or physics engine, and its erase and rename calls do nothing, so the layer's
// own queues are what the tests exercise. GetNetwork hands out the embedded ClientNet, which each
// test reconfigures directly.
class ClientHost : public Zorvel::ObjectHost {
public:
    Collision2D::CollisionEngine* GetCollisionEngine() override { return nullptr; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return nullptr; }
    void EraseGameObject(Core::Object*, Zorvel::GameObject*) override {}
    void RenameIndex(Core::Object*, Zorvel::GameObject*, const Core::String&, const Core::String&) override {}
    Zorvel::ZorNet* GetNetwork() override { return &net; }
    ClientNet net;
};

class Hooked : public Zorvel::GameObject {
public:
    explicit Hooked(std::string tag) : tag_(std::move(tag)) {}
    void UpdatePassTwo(float) override { hooks.push_back(tag_ + " 2"); }
    void UpdatePassThree(float) override { hooks.push_back(tag_ + " 3"); }

private:
    std::string tag_;
};

TEST(LayerReplicas, HookPassesSkipReplicasOnAClientOnly)
{
    ClientHost host;
    Zorvel::ObjectHost::SetCurrent(&host);
    hooks.clear();
    Core::ObjectPtr layerRef = new Zorvel::Layer(0.0f);
    auto& layer = *layerRef.GetAs<Zorvel::Layer>();
    Hooked* local = new Hooked("local");
    Hooked* replica = new Hooked("replica");
    // Only the replica gets a network identity; the local object keeps none, and that difference
    // is what the client-side hook passes go by.
    replica->ChangeNetworkIdentity(new Zorvel::NetObjectID(2, 1));
    layer.InsertGameObject(local, false, nullptr);
    layer.InsertGameObject(replica, false, nullptr);
    // Pass 1 attaches the two queued objects first; the hook passes run only over attached
    // objects.
    layer.UpdateObjects(0.016f);
    layer.RunFirstHookPass(0.016f);
    layer.RunSecondHookPass(0.016f);
    // On a client the first hook pass gives pass 2 and the second gives pass 3, and the replica
    // takes part in neither.
    EXPECT_EQ(hooks, (std::vector<std::string>{"local 2", "local 3"}));
    hooks.clear();
    // From here on the same layer acts as host, and one hook pass now reaches the replica as well.
    host.net.host = true;
    layer.RunFirstHookPass(0.016f);
    EXPECT_EQ(hooks, (std::vector<std::string>{"local 2", "replica 2"})) << "the host runs every object";
    // The layer is dropped while this host is still current, and the current host is cleared only
    // afterwards.
    layerRef = nullptr;
    Zorvel::ObjectHost::SetCurrent(nullptr);
}

TEST(LayerNetworkObjects, TheHostClonesThePrototypeWithItsBaseNameAndDropsARefusedClone)
{
    // destroyed is the count of clones destroyed in the case: 1 only when the host made a clone
    // and the network refused it.
    struct Case { const char* name; bool host; bool accepted; const char* baseName; bool made; int destroyed; };
    const Case cases[] = {
        {"host, creation accepted", true, true, "Ship", true, 0},
        {"host, creation refused", true, false, "Ship", false, 1},
        {"host, no such prototype", true, true, "Boat", false, 0},
        {"client", false, true, "Ship", false, 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh host, prototype and layer, so no state from an earlier case
        // carries over.
        ClientHost host;
        Zorvel::ObjectHost::SetCurrent(&host);
        Core::ObjectPtr prototypeRef = new Ship();
        host.net.prototype = prototypeRef.GetAs<Zorvel::GameObject>();
        host.net.prototype->SetNetworkBaseName("Ship");
        host.net.host = c.host;
        host.net.acceptCreation = c.accepted;
        // The counter is global, so it is reset before each insertion to count only this case's
        // clones.
        destroyedCopies = 0;
        Core::ObjectPtr layerRef = new Zorvel::Layer(0.0f);
        auto& layer = *layerRef.GetAs<Zorvel::Layer>();
        Zorvel::GameObject* made = layer.InsertNetworkGameObject(c.baseName, nullptr);
        EXPECT_EQ(made != nullptr, c.made) << c.name;
        EXPECT_EQ(destroyedCopies, c.destroyed) << c.name;
        if (made != nullptr) {
            EXPECT_EQ(made->NetworkBaseName(), "Ship") << c.name;
            EXPECT_EQ(made->OwningLayer(), &layer) << c.name;
            // The object placed in the layer is a clone carrying the prototype's base name, never
            // the registered prototype itself.
            EXPECT_NE(made, host.net.prototype) << c.name;
        }
        layerRef = nullptr;
        Zorvel::ObjectHost::SetCurrent(nullptr);
    }
}

} // namespace
