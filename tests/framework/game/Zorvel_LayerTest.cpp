// The layer without a window: its queues and passes, name index, saved body,
// static collision and debug displays, with a host of the test's own that
// owns a collision engine and hands the objects' layer calls on.
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionId.h"
#include "Collision2D_CollisionLayer.h"
#include "Collision2D_DynamicObject.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Engine_TransformationGroup.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Zorvel_Circle.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_Layer.h"
#include "Zorvel_Line.h"
#include "Zorvel_ObjectHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <algorithm>
#include <vector>

namespace {

using Zorvel::GameObject;
using Zorvel::Layer;

// Shared log for Probe and the releasing subclasses, cleared by the fixture before each test.
std::vector<std::string> events;

bool SameColor(const Math::Color& a, const Math::Color& b)
{
    // Exact float comparison: each component must match the one that was set.
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Owns the collision engine and hands the objects' layer calls to the layer.
class TestHost : public Zorvel::ObjectHost {
public:
    Collision2D::CollisionEngine* GetCollisionEngine() override { return &engine; }
    Physics2D::PhysicsEngine* GetPhysicsEngine() override { return nullptr; }
    // The layer argument is taken to be a Layer. Forwarding lets objects reach their own layer
    // through the current host when they leave.
    void EraseGameObject(Core::Object* layer, GameObject* object) override
    {
        static_cast<Layer*>(layer)->EraseGameObject(object);
    }
    void RenameIndex(Core::Object* layer, GameObject* object, const Core::String& oldName,
                     const Core::String& newName) override
    {
        // Forwards an object's rename so the layer can move it within its name index.
        static_cast<Layer*>(layer)->RenameIndex(object, oldName, newName);
    }
    // Every layer made while this host is current takes its collision layer from this engine. The
    // static collision tests inspect it directly.
    Collision2D::CollisionEngine engine;
};

// An object that writes its events into the log and can act in them.
class Probe : public GameObject {
public:
    explicit Probe(std::string tag) : tag_(std::move(tag)) {}
    void OnStart() override
    {
        Log("OnStart");
        if (onStart)
            onStart();
    }
    void OnEnd() override { Log("OnEnd"); }
    // The log entry comes before the callback, and the callback runs before the base Tick, so
    // anything the callback queues is logged after "Tick".
    void Tick(float dt) override
    {
        Log("Tick");
        if (onTick)
            onTick();
        GameObject::Tick(dt);
    }
    void UpdatePassTwo(float) override { Log("Pass2"); }
    void UpdatePassThree(float) override { Log("Pass3"); }
    void Release() override
    {
        // Logs only the first release, so a repeated Release leaves a single entry in the log.
        if (!IsReleased())
            Log("Release");
        GameObject::Release();
    }
    std::function<void()> onStart;
    std::function<void()> onTick;

private:
    void Log(const std::string& what) { events.push_back(tag_ + " " + what); }
    std::string tag_;
};

// Subclasses that override Release and run it from their own destructors,
// each logging its own part once.
class ReleasingObject : public GameObject {
public:
    // The qualified call runs this class's Release from the destructor. logged_ keeps the entry
    // single when Release already ran.
    ~ReleasingObject() override { ReleasingObject::Release(); }
    void Release() override
    {
        if (!logged_)
            events.push_back("object Release");
        logged_ = true;
        GameObject::Release();
    }

private:
    bool logged_ = false;
};

class ReleasingLayer : public Layer {
public:
    ReleasingLayer() : Layer(0.0f) {}
    // Same arrangement as ReleasingObject; IsReleased lets a release done before destruction log
    // only once.
    ~ReleasingLayer() override { ReleasingLayer::Release(); }
    void Release() override
    {
        if (!IsReleased())
            events.push_back("layer Release");
        Layer::Release();
    }
};

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        events.clear();
        // Resets the object ID counter so each test starts numbering objects afresh. Installing
        // the host before any layer exists lets every layer made in a test find the collision
        // engine.
        GameObject::ResetIdCounter();
        Zorvel::ObjectHost::SetCurrent(&host_);
    }
    // Removes the global host after each test so no layer built later reaches a fixture that is
    // gone.
    void TearDown() override { Zorvel::ObjectHost::SetCurrent(nullptr); }

    // The level's four passes over one layer.
    static void Frame(Layer& layer)
    {
        // Pass 1 starts queued objects, ends removed ones and ticks attached ones. The two hook
        // passes then produce Pass2 and Pass3, and the last step rebuilds scene transforms.
        layer.UpdateObjects(0.016f);
        layer.RunFirstHookPass(0.016f);
        layer.RunSecondHookPass(0.016f);
        layer.UpdateTransforms();
    }

    // The objects the layer reports as attached, in the layer's order. The display tests also
    // index into this list.
    static std::vector<GameObject*> Attached(const Layer& layer)
    {
        std::vector<GameObject*> list;
        layer.CollectGameObjects(list);
        return list;
    }

    TestHost host_;
};

// ---- Pass 1 timeline ---------------------------------------------------------

TEST_F(LayerTest, SubclassReleasesRunOnceWhetherReleasedFirstOrDestroyed)
{
    struct Case { const char* name; bool releaseFirst; };
    // Both routes must log the layer's release before the object's, and each exactly once.
    for (const Case& c : {Case{"released, then destroyed", true}, Case{"destroyed unreleased", false}}) {
        events.clear();
        Core::ObjectPtr layerRef = new ReleasingLayer();
        auto* object = new ReleasingObject();
        layerRef.GetAs<Layer>()->InsertGameObject(object, false, nullptr);
        layerRef.GetAs<Layer>()->UpdateObjects(0.0f);
        if (c.releaseFirst)
            layerRef.GetAs<Layer>()->Release();
        // Dropping the last reference destroys the layer, and in the unreleased case its
        // destructor does the releasing.
        layerRef = nullptr;
        EXPECT_EQ(events, (std::vector<std::string>{"layer Release", "object Release"})) << c.name;
    }
    events.clear();
    { ReleasingObject alone; }
    EXPECT_EQ(events, std::vector<std::string>{"object Release"}) << "an object in no layer";
}

TEST_F(LayerTest, AnObjectAddedDuringATickIsAttachedAtTheNextPassOne)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    Probe* first = new Probe("a");
    Probe* late = new Probe("b");
    first->onTick = [&] {
        // The guard keeps the insertion to one time, because b would otherwise be queued again on
        // every tick of a.
        if (late->OwningLayer() == nullptr)
            layer.InsertGameObject(late, false, nullptr);
    };
    layer.InsertGameObject(first, false, nullptr);
    Frame(layer);
    // b was queued during a's tick, so it does not start in that pass and the count stays 1.
    EXPECT_EQ(events, (std::vector<std::string>{"a OnStart", "a Tick", "a Pass2", "a Pass3"}));
    EXPECT_EQ(layer.GameObjectCount(), 1u);
    EXPECT_EQ(layer.FindGameObject("") , first) << "queued objects are found by name at once";
    events.clear();
    layer.UpdateObjects(0.016f);
    // At the next pass 1, b starts before any tick, then both tick in order.
    EXPECT_EQ(events, (std::vector<std::string>{"b OnStart", "a Tick", "b Tick"}));
}

TEST_F(LayerTest, AnObjectAddedDuringAnOnStartIsAttachedInTheSameStep)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    Probe* first = new Probe("a");
    Probe* second = new Probe("b");
    first->onStart = [&] { layer.InsertGameObject(second, false, nullptr); };
    layer.InsertGameObject(first, false, nullptr);
    layer.UpdateObjects(0.016f);
    // An insertion during OnStart is taken up in the same start phase, so both objects start
    // before either ticks.
    EXPECT_EQ(events, (std::vector<std::string>{"a OnStart", "b OnStart", "a Tick", "b Tick"}));
    EXPECT_EQ(layer.GameObjectCount(), 2u);
}

TEST_F(LayerTest, AnObjectRemovedDuringATickKeepsItsLaterPassesUntilTheNextPassOne)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    Probe* object = new Probe("a");
    // Holds the object alive past its release so the test can still inspect it.
    Core::ObjectPtr keep = object;
    layer.InsertGameObject(object, false, nullptr);
    layer.UpdateObjects(0.016f);
    object->onTick = [&] {
        object->RequestDestroy();
        // Changed after RequestDestroy, to show that the transform step still serves an object
        // whose removal is pending.
        object->ChangeZOrder(7.0f);
    };
    events.clear();
    Frame(layer);
    EXPECT_EQ(events, (std::vector<std::string>{"a Tick", "a Pass2", "a Pass3"}));
    // Element 14 of the local transform carries the z order here, as the layer's group check in
    // the round-trip test also shows.
    EXPECT_EQ(object->SceneNode()->GetLocalTransform().m[14], 7.0f) << "its transform was rebuilt";
    // It stays attached after the request, but the name lookup drops it at once.
    EXPECT_EQ(Attached(layer).size(), 1u);
    EXPECT_EQ(layer.FindGameObject(""), nullptr) << "a removed object leaves the name index at once";
    events.clear();
    object->onTick = nullptr;
    layer.UpdateObjects(0.016f);
    // At the next pass 1 the object is ended and released, without ticking.
    EXPECT_EQ(events, (std::vector<std::string>{"a OnEnd", "a Release"}));
    EXPECT_EQ(layer.GameObjectCount(), 0u);
    EXPECT_EQ(layer.Group()->GetChildCount(), 0u);
    EXPECT_EQ(object->OwningLayer(), nullptr);
}

TEST_F(LayerTest, AnObjectAddedAndRemovedBeforePassOneStartsEndsAndIsReleasedThere)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    Probe* object = new Probe("a");
    Core::ObjectPtr keep = object;
    layer.InsertGameObject(object, false, nullptr);
    layer.EraseGameObject(object);
    layer.UpdateObjects(0.016f);
    // The layer still starts an object whose removal was queued before its first pass 1, then ends
    // and releases it in that same pass.
    EXPECT_EQ(events, (std::vector<std::string>{"a OnStart", "a OnEnd", "a Release"}));
    EXPECT_EQ(layer.GameObjectCount(), 0u);
    EXPECT_TRUE(object->IsReleased());
}

TEST_F(LayerTest, AnObjectRemovedTwiceBeforePassOneEndsOnce)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    Probe* object = new Probe("a");
    Core::ObjectPtr keep = object;
    layer.InsertGameObject(object, false, nullptr);
    layer.UpdateObjects(0.016f);
    events.clear();
    layer.EraseGameObject(object);
    // A second erase of the same object queues nothing further, so it ends and releases once.
    layer.EraseGameObject(object);
    layer.UpdateObjects(0.016f);
    EXPECT_EQ(events, (std::vector<std::string>{"a OnEnd", "a Release"}));
}

TEST_F(LayerTest, RefusedInsertionsAndRemovalsChangeNothing)
{
    Core::ObjectPtr firstRef = new Layer(0.0f);
    Core::ObjectPtr secondRef = new Layer(0.0f);
    Layer& first = *firstRef.GetAs<Layer>();
    Layer& second = *secondRef.GetAs<Layer>();
    GameObject* member = new GameObject();
    GameObject* released = new GameObject();
    GameObject* stranger = new GameObject();
    Core::ObjectPtr keep[] = {member, released, stranger};
    // A released object, a null pointer and an object that already belongs to another layer are
    // all refused.
    released->Release();
    first.InsertGameObject(member, false, nullptr);
    first.InsertGameObject(nullptr, false, nullptr);
    first.InsertGameObject(released, false, nullptr);
    second.InsertGameObject(member, false, nullptr);
    first.UpdateObjects(0.0f);
    second.UpdateObjects(0.0f);
    EXPECT_EQ(first.GameObjectCount(), 1u);
    EXPECT_EQ(second.GameObjectCount(), 0u);
    EXPECT_EQ(member->OwningLayer(), &first);
    // A networked insertion needs a running network game.
    first.InsertGameObject(stranger, true, nullptr);
    EXPECT_EQ(stranger->OwningLayer(), nullptr);
    EXPECT_EQ(first.InsertNetworkGameObject("Ship", nullptr), nullptr);

    // Erasing from a layer that does not own the object, erasing an object never inserted, and
    // erasing null all leave the member attached and unreleased.
    second.EraseGameObject(member);
    first.EraseGameObject(stranger);
    first.EraseGameObject(nullptr);
    first.UpdateObjects(0.0f);
    EXPECT_EQ(first.GameObjectCount(), 1u);
    EXPECT_FALSE(member->IsReleased());
}

// ---- Name index ---------------------------------------------------------------

TEST_F(LayerTest, TheNameIndexKeepsAddingOrderAndLosesRemovedObjectsAtOnce)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    GameObject* earlier = new GameObject();
    GameObject* later = new Zorvel::Circle(2.0f);
    earlier->ChangeName("Rock");
    later->ChangeName("Rock");
    layer.InsertGameObject(earlier, false, nullptr);
    layer.InsertGameObject(later, false, nullptr);
    std::vector<GameObject*> list;
    layer.CollectGameObjectsByName("Rock", list);
    // Objects sharing a name are listed in the order they were inserted, even while they are still
    // queued.
    EXPECT_EQ(list, (std::vector<GameObject*>{earlier, later}));
    EXPECT_EQ(layer.FindGameObject("Rock"), earlier);
    // The optional class-name argument skips earlier objects of other classes.
    EXPECT_EQ(layer.FindGameObject("Rock", "Zorvel::Circle"), later);
    layer.CollectGameObjectsByName("Rock", list, "Zorvel::Circle");
    EXPECT_EQ(list, (std::vector<GameObject*>{later}));
    layer.UpdateObjects(0.0f);
    // An ID lookup after pass 1 finds the attached object.
    EXPECT_EQ(layer.FindGameObject(earlier->Id()), earlier);
    layer.EraseGameObject(earlier);
    EXPECT_EQ(layer.FindGameObject("Rock"), later);
    // A name lookup forgets the erased object immediately, while an ID lookup keeps finding it
    // until pass 1 detaches it.
    EXPECT_EQ(layer.FindGameObject(earlier->Id()), earlier) << "still attached until the next pass 1";
}

// However many objects share a name and in whatever order they leave, the
// rest keep their order: by name, in the layer's group (drawing and saving
// follow it), and across a rename.
TEST_F(LayerTest, ObjectsLeavingAManyNamedLayerLeaveTheRestInOrder)
{
    // Forty objects share one name, and each case removes a different pattern of them in one
    // batch.
    constexpr size_t kCount = 40;
    struct Case {
        const char* name;
        bool (*leaves)(size_t);
    };
    const Case cases[] = {
        {"the first half", [](size_t i) { return i < kCount / 2; }},
        {"the last half", [](size_t i) { return i >= kCount / 2; }},
        {"every third", [](size_t i) { return i % 3 == 0; }},
        {"all", [](size_t) { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::ObjectPtr layerRef = new Layer(0.0f);
        Layer& layer = *layerRef.GetAs<Layer>();
        std::vector<GameObject*> objects;
        for (size_t i = 0; i < kCount; ++i) {
            objects.push_back(new GameObject());
            objects.back()->ChangeName("Rock");
            layer.InsertGameObject(objects.back(), false, nullptr);
        }
        layer.UpdateObjects(0.0f);
        std::vector<GameObject*> staying;
        for (size_t i = 0; i < kCount; ++i) {
            if (c.leaves(i))
                layer.EraseGameObject(objects[i]);
            else
                staying.push_back(objects[i]);
        }
        std::vector<GameObject*> list;
        layer.CollectGameObjectsByName("Rock", list);
        EXPECT_EQ(list, staying) << "out of the name index at once";
        // With nobody left, the name finds nothing. Otherwise it finds the first object that
        // stayed.
        EXPECT_EQ(layer.FindGameObject("Rock"), staying.empty() ? nullptr : staying.front());
        layer.UpdateObjects(0.0f);
        // After pass 1 the scene group's children follow the surviving objects in insertion order.
        ASSERT_EQ(layer.Group()->GetChildCount(), staying.size());
        for (size_t i = 0; i < staying.size(); ++i)
            EXPECT_EQ(layer.Group()->GetChild(i).Get(), staying[i]->SceneNode()) << i;
        if (staying.empty())
            continue;
        staying.front()->ChangeName("Stone");
        staying.front()->ChangeName("Rock");
        // A rename away and back moves the first survivor to the end of its name's list, which is
        // a left rotation by one.
        std::rotate(staying.begin(), staying.begin() + 1, staying.end());
        layer.CollectGameObjectsByName("Rock", list);
        EXPECT_EQ(list, staying) << "a renamed object goes to the end";
    }
}

TEST_F(LayerTest, RenamingMovesToTheEndAndANameLeavesTheIndexWithItsLastObject)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    GameObject* first = new GameObject();
    GameObject* second = new GameObject();
    first->ChangeName("Beta");
    second->ChangeName("Beta");
    layer.InsertGameObject(first, false, nullptr);
    layer.InsertGameObject(second, false, nullptr);
    first->ChangeName("Alpha");
    second->ChangeName("Alpha");
    std::vector<GameObject*> list;
    layer.CollectGameObjectsByName("Alpha", list);
    EXPECT_EQ(list, (std::vector<GameObject*>{first, second}));
    first->ChangeName("Beta");
    layer.CollectGameObjectsByName("Beta", list);
    EXPECT_EQ(list, (std::vector<GameObject*>{first}));
    second->ChangeName("Gamma");
    EXPECT_EQ(layer.FindGameObject("Alpha"), nullptr);
    // "Alpha" left the index when its last object was renamed, leaving "Beta" and "Gamma".
    EXPECT_EQ(layer.IndexedNameCount(), 2u);

    // Name index: "Beta" and "Gamma" in ascending order; "Alpha", borne by
    // nobody, is not saved.
    Core::MemoryFile file;
    layer.Save(&file);
    std::vector<uint8_t> expected = {0, 0, 0, 0}; // empty layer name
    const float header[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    // The floats are compared as their in-memory bytes, so the expected header follows the
    // platform's float layout.
    const uint8_t* headerBytes = reinterpret_cast<const uint8_t*>(header);
    expected.insert(expected.end(), headerBytes, headerBytes + sizeof(header));
    // Only this prefix is checked: a length-prefixed name followed by a four-byte count. The first
    // indexed name is "Beta", since names are written in ascending order.
    const uint8_t rest[] = {0, 0, 0, 0,                 // index
                            0,                          // released
                            layer.CollisionLayerIndex(), // collision layer
                            2, 0, 0, 0,                 // two names
                            4, 0, 0, 0, 'B', 'e', 't', 'a', 1, 0, 0, 0};
    expected.insert(expected.end(), rest, rest + sizeof(rest));
    ASSERT_GE(file.GetLength(), static_cast<int>(expected.size()));
    EXPECT_EQ(std::vector<uint8_t>(file.GetData(), file.GetData() + expected.size()), expected);
}

TEST_F(LayerTest, RenamingAnObjectQueuedForRemovalKeepsItOutOfTheNameIndex)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    GameObject* object = new GameObject();
    layer.InsertGameObject(object, false, nullptr);
    layer.UpdateObjects(0.0f);
    layer.EraseGameObject(object);
    object->ChangeName("Ghost");
    // A rename while the removal is queued must not put the object back into the index, and pass 1
    // then detaches it.
    layer.UpdateObjects(0.0f);
    EXPECT_EQ(layer.FindGameObject("Ghost"), nullptr);
}

// ---- Saved body -----------------------------------------------------------------

TEST_F(LayerTest, ASavedLayerLoadsBackAndSavesToTheSameBytes)
{
    Core::ObjectPtr layerRef = new Layer(2.5f);
    Layer& layer = *layerRef.GetAs<Layer>();
    layer.SetName("Front");
    layer.SetScale(2.0f, 3.0f);
    layer.SetRotation(30.0f);
    layer.SetIndex(4);
    GameObject* objects[4];
    const char* names[4] = {"Ship", "Rock", "Ship", "Late"};
    for (int i = 0; i < 4; ++i) {
        objects[i] = new GameObject();
        objects[i]->ChangeName(names[i]);
        objects[i]->MoveToXY(10.0f * i, 5.0f);
        if (i < 3)
            layer.InsertGameObject(objects[i], false, nullptr);
    }
    layer.UpdateObjects(0.0f);
    // This leaves one addition and one removal pending, so the saved layer holds both queues.
    layer.InsertGameObject(objects[3], false, nullptr);
    layer.EraseGameObject(objects[1]);
    layer.SetCollisionDataColor(Math::Color(0.5f, 0.25f, 1.0f, 1.0f));
    layer.SetPartitionColor(Math::Color(1.0f, 0.0f, 0.0f, 0.5f));
    layer.SetCollisionProperties(Math::Vector2D(-5.0f, 6.0f), 640, 480, 20);

    Core::MemoryFile saved;
    saved.WriteObject(&layer);
    Core::MemoryFile reading(saved.GetData(), saved.GetLength());
    Core::ObjectPtr copyRef = reading.ReadObject();
    ASSERT_FALSE(reading.HasReadFailed());
    Layer* copy = dynamic_cast<Layer*>(copyRef.Get());
    ASSERT_NE(copy, nullptr);
    Core::MemoryFile again;
    again.WriteObject(copy);
    // Saving the loaded copy gives the same bytes, so every saved field, queues included, survives
    // the round trip.
    ASSERT_EQ(again.GetLength(), saved.GetLength());
    EXPECT_EQ(std::memcmp(again.GetData(), saved.GetData(), saved.GetLength()), 0);

    EXPECT_EQ(copy->Name(), "Front");
    EXPECT_EQ(copy->ZOrder(), 2.5f);
    EXPECT_EQ(copy->Index(), 4);
    EXPECT_EQ(copy->CollisionLayerIndex(), layer.CollisionLayerIndex());
    EXPECT_EQ(copy->GridCellSize(), 20);
    // The copy keeps the attached set as saved: two Ships and Rock.
    EXPECT_EQ(copy->GameObjectCount(), 3u);
    EXPECT_EQ(copy->Group()->GetChildCount(), 3u);
    EXPECT_EQ(copy->Group()->GetLocalTransform().m[14], 2.5f);
    GameObject* ship = copy->FindGameObject("Ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->Id(), objects[0]->Id());
    EXPECT_EQ(ship->OwningLayer(), copy);
    EXPECT_EQ(copy->FindGameObject("Late")->Id(), objects[3]->Id());
    // The pending removal already keeps Rock out of the name index, and the pending addition is
    // already findable as Late.
    EXPECT_EQ(copy->FindGameObject("Rock"), nullptr);
    // The queues come back: the removal and the addition happen at pass 1.
    copy->UpdateObjects(0.0f);
    EXPECT_EQ(copy->GameObjectCount(), 3u);
    EXPECT_EQ(copy->FindGameObject(objects[1]->Id()), nullptr);
    EXPECT_NE(copy->FindGameObject(objects[3]->Id()), nullptr);
}

TEST_F(LayerTest, EveryTruncatedSavedLayerFailsWithoutACrash)
{
    Core::ObjectPtr layerRef = new Layer(1.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    for (int i = 0; i < 2; ++i) {
        GameObject* object = new GameObject();
        object->ChangeName("Box");
        layer.InsertGameObject(object, false, nullptr);
    }
    layer.UpdateObjects(0.0f);
    Core::MemoryFile saved;
    saved.WriteObject(&layer);
    // Every strict prefix of the saved bytes, from empty to one byte short, must report a failed
    // read.
    for (int length = 0; length < saved.GetLength(); ++length) {
        Core::MemoryFile reading(saved.GetData(), length);
        Core::ObjectPtr copy = reading.ReadObject();
        EXPECT_TRUE(reading.HasReadFailed()) << length;
    }
}

// ---- Static collision ------------------------------------------------------------

class LayerCollisionTest : public LayerTest {
protected:
    std::string WriteFile(const std::string& text)
    {
        // The name depends only on the process ID, so each call in a test overwrites the same
        // file. The path may be recorded more than once.
        const std::string path =
            (std::filesystem::path(::testing::TempDir()) / ("zorvel_static_" + std::to_string(getpid()) + ".txt"))
                .string();
        std::ofstream(path, std::ios::binary) << text;
        paths_.push_back(path);
        return path;
    }
    void TearDown() override
    {
        // Removing a path that no longer exists is not an error for std::filesystem::remove, so
        // repeated entries do no harm.
        for (const std::string& path : paths_)
            std::filesystem::remove(path);
        LayerTest::TearDown();
    }
    std::vector<std::string> paths_;
};

TEST_F(LayerCollisionTest, StaticShapesGetEncodedIdsInTheLayersCollisionLayer)
{
    Core::ObjectPtr otherRef = new Layer(0.0f);
    Core::ObjectPtr layerRef = new Layer(1.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    // The layer made first took collision layer 0, so this one gets 1.
    ASSERT_EQ(layer.CollisionLayerIndex(), 1);
    const uint32_t circle = layer.AddStaticCircle(Math::Vector2D(3.0f, 4.0f), 5.0f, 9, 77);
    const uint32_t segment = layer.AddStaticSegment(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(1.0f, 2.0f), 2, 8);
    // The low 16 bits hold a fixed base for the shape kind plus slot 1, bits 16 to 23 hold the z,
    // and bits 24 and up hold the collision layer.
    EXPECT_EQ(circle, (535u + 1u) | (9u << 16) | (1u << 24));
    EXPECT_EQ(segment, (3535u + 1u) | (2u << 16) | (1u << 24));
    auto* shape = dynamic_cast<Collision2D::StaticCollisionCircle*>(host_.engine.GetObject(circle));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->GetCircle()->radius, 5.0f);
    EXPECT_EQ(shape->GetUserId(), 77u);
    EXPECT_EQ(layer.CollisionLayer(), host_.engine.Layer(1));
    const Collision2D::ClassifiedCollisionId parts = Collision2D::ClassifyCollisionId(segment);
    EXPECT_EQ(parts.kind, Collision2D::CollisionKind::StaticSegment);
    EXPECT_EQ(parts.index, 1u);
    EXPECT_EQ(parts.z, 2);
    EXPECT_EQ(parts.layer, 1);
    // A layer made for reading a saved game has no collision layer of its own.
    Core::ObjectPtr loaded = new Layer();
    EXPECT_EQ(loaded.GetAs<Layer>()->CollisionLayerIndex(), 0);
    EXPECT_EQ(host_.engine.LayerCount(), 2u);
}

TEST_F(LayerCollisionTest, ReleaseClearsOnlyItsOwnStaticShapes)
{
    Core::ObjectPtr firstRef = new Layer(0.0f);
    Core::ObjectPtr secondRef = new Layer(0.0f);
    Layer& first = *firstRef.GetAs<Layer>();
    Layer& second = *secondRef.GetAs<Layer>();
    first.AddStaticCircle(Math::Vector2D(), 1.0f, 0, 0);
    second.AddStaticCircle(Math::Vector2D(), 1.0f, 0, 0);
    second.AddStaticSegment(Math::Vector2D(), Math::Vector2D(1.0f, 1.0f), 0, 0);
    // Release clears this layer's static shapes; the other layer's shape in the same slot remains.
    second.Release();
    EXPECT_EQ(second.CollisionLayer()->StaticCircleAt(1), nullptr);
    EXPECT_EQ(second.CollisionLayer()->StaticSegmentAt(1), nullptr);
    EXPECT_NE(first.CollisionLayer()->StaticCircleAt(1), nullptr);
}

TEST_F(LayerCollisionTest, AFileWithNoSegmentsAndOneCircleAddsOneCircle)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    // Each circle reads as x, y, radius, z, user ID. A z of 258.7 is cut to 258, whose low byte
    // gives 2.
    EXPECT_TRUE(layer.ReadStaticCollision(WriteFile("Segments 0\nCircles 1\n150 , 80 , 25 , 258.7 , 4\n").c_str()));
    Collision2D::CollisionLayer* collision = layer.CollisionLayer();
    // An empty layer already reports one slot, so one circle makes two and no segments leave one.
    EXPECT_EQ(collision->StaticSegmentSlots(), 1u);
    ASSERT_EQ(collision->StaticCircleSlots(), 2u);
    const Collision2D::StaticCollisionCircle* circle = collision->StaticCircleAt(1);
    EXPECT_EQ(circle->GetCircle()->center, Math::Vector2D(150.0f, 80.0f));
    EXPECT_EQ(circle->GetCircle()->radius, 25.0f);
    EXPECT_EQ(circle->GetZ_Collision(), 2);
    EXPECT_EQ(circle->GetUserId(), 4u);
}

TEST_F(LayerCollisionTest, SegmentsComeInFileOrderWithTheLowByteOfTheirZ)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    EXPECT_TRUE(layer.ReadStaticCollision(
        WriteFile("Segments 2 10,20,300,20,0,7\n1;2;3;4;-1;9\nCircles -3\n").c_str()));
    Collision2D::CollisionLayer* collision = layer.CollisionLayer();
    ASSERT_EQ(collision->StaticSegmentSlots(), 3u);
    EXPECT_EQ(collision->StaticSegmentAt(1)->GetLineSegment()->pointB, Math::Vector2D(300.0f, 20.0f));
    EXPECT_EQ(collision->StaticSegmentAt(1)->GetUserId(), 7u);
    EXPECT_EQ(collision->StaticSegmentAt(2)->GetZ_Collision(), 255);
    EXPECT_EQ(collision->StaticCircleSlots(), 1u);
}

TEST_F(LayerCollisionTest, AMissingOrTruncatedFileFailsCleanly)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    EXPECT_FALSE(layer.ReadStaticCollision("/nonexistent/zorvel/static.txt"));
    // A failed read adds no circles.
    EXPECT_EQ(layer.CollisionLayer()->StaticCircleSlots(), 1u);
    const std::string text = "Segments 1 10,20,300,20,0,7\nCircles 1 150,80,25,1,0";
    // Each strictly shorter prefix of a complete file must fail and add no circle, including
    // prefixes that hold a whole segment.
    for (size_t length = 0; length < text.size(); ++length) {
        Core::ObjectPtr partRef = new Layer(0.0f);
        Layer& part = *partRef.GetAs<Layer>();
        const bool complete = part.ReadStaticCollision(WriteFile(text.substr(0, length)).c_str());
        EXPECT_FALSE(complete) << length;
        EXPECT_EQ(part.CollisionLayer()->StaticCircleSlots(), 1u) << length;
    }
}

TEST_F(LayerCollisionTest, TheGridKeepsTheGivenCellWhileTheEngineRaisesIt)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    layer.SetCollisionProperties(Math::Vector2D(10.0f, 20.0f), 640, 480, 20);
    EXPECT_EQ(layer.GridCellSize(), 20);
    const Collision2D::LayerGridInfo grid = host_.engine.GetLayerGrid(layer.CollisionLayerIndex());
    // The layer remembers the 20 it was given, while the engine uses 50. A 640 by 480 area then
    // needs ceil(640/50) = 13 columns and ceil(480/50) = 10 rows.
    EXPECT_EQ(grid.cellSize, 50.0f);
    EXPECT_EQ(grid.columns, 13);
    EXPECT_EQ(grid.rows, 10);
    EXPECT_EQ(grid.originX, 10.0f);
}

TEST_F(LayerCollisionTest, InsertingAnObjectPlacesItsDynamicEntryWithoutMotion)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    GameObject* object = new GameObject();
    Core::ObjectPtr keep = object;
    object->MoveToXY(5.0f, 6.0f);
    object->ChangeRotation(30.0f);
    auto* dynamic = new Collision2D::DynamicObject();
    ASSERT_NE(object->AddCollision(dynamic, layer.CollisionLayerIndex()), 0u);
    // A stale earlier pose is planted so the test can show that insertion overwrites it.
    dynamic->SetOldPosition(Math::Vector2D(-100.0f, -100.0f));
    dynamic->SetOldOrientation(90.0f);
    layer.InsertGameObject(object, false, nullptr);
    // Insertion sets both the current and the old pose to the object's own position and rotation,
    // so the entry shows no motion.
    EXPECT_EQ(dynamic->pose.position, Math::Vector2D(5.0f, 6.0f));
    EXPECT_EQ(dynamic->pose.oldPosition, Math::Vector2D(5.0f, 6.0f));
    EXPECT_EQ(dynamic->pose.orientation, 30.0f);
    EXPECT_EQ(dynamic->pose.oldOrientation, 30.0f);
}

// ---- Debug displays ---------------------------------------------------------------

struct LineEnds {
    Math::Vector2D start;
    Math::Vector2D end;
    // Defaulted memberwise equality, so EXPECT_EQ can compare whole lists of line ends.
    bool operator==(const LineEnds&) const = default;
};

// Keeps only the Line objects, in the given order, as their start and end points.
std::vector<LineEnds> LinesOf(const std::vector<GameObject*>& objects)
{
    std::vector<LineEnds> lines;
    for (GameObject* object : objects)
        if (auto* line = dynamic_cast<Zorvel::Line*>(object))
            lines.push_back({line->Start(), line->End()});
    return lines;
}

TEST_F(LayerTest, APartitionOfANeverSetGridShowsThreeByThreeLinesOfLengthTwo)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    layer.SetPartitionColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    layer.SetPartitionVisible(true);
    // Showing an already shown partition adds no second set of lines.
    layer.SetPartitionVisible(true);
    layer.UpdateObjects(0.0f);
    const std::vector<GameObject*> objects = Attached(layer);
    // With no grid set, the partition shows a 2 by 2 grid of unit cells: three horizontal lines at
    // y = 0, 1, 2, then three vertical lines at x = 0, 1, 2.
    const std::vector<LineEnds> expected = {
        {{0, 0}, {2, 0}}, {{0, 1}, {2, 1}}, {{0, 2}, {2, 2}}, {{0, 0}, {0, 2}}, {{1, 0}, {1, 2}}, {{2, 0}, {2, 2}},
    };
    EXPECT_EQ(LinesOf(objects), expected);
    EXPECT_TRUE(SameColor(objects.front()->ModulationColor(), Math::Color(0.0f, 1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(objects.front()->Visible());

    layer.SetPartitionVisible(false);
    // Hiding queues the six lines for removal, and they stay counted until pass 1.
    EXPECT_EQ(layer.GameObjectCount(), 6u) << "they leave at the next pass 1";
    layer.UpdateObjects(0.0f);
    EXPECT_EQ(layer.GameObjectCount(), 0u);
}

TEST_F(LayerTest, ShowingCollisionDataAgainAddsOnlyTheShapesAddedSince)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    layer.AddStaticCircle(Math::Vector2D(40.0f, 50.0f), 6.0f, 0, 0);
    layer.AddStaticSegment(Math::Vector2D(1.0f, 2.0f), Math::Vector2D(3.0f, 4.0f), 0, 0);
    layer.SetCollisionDataVisible(true);
    // A repeated show before pass 1 adds no duplicates: one circle and one segment display.
    layer.SetCollisionDataVisible(true);
    layer.UpdateObjects(0.0f);
    std::vector<GameObject*> objects = Attached(layer);
    ASSERT_EQ(objects.size(), 2u);
    auto* circle = dynamic_cast<Zorvel::Circle*>(objects[0]);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->Radius(), 6.0f);
    EXPECT_EQ(circle->Position(), Math::Vector2D(40.0f, 50.0f));
    EXPECT_EQ(LinesOf(objects), (std::vector<LineEnds>{{{1, 2}, {3, 4}}}));

    layer.AddStaticCircle(Math::Vector2D(), 1.0f, 0, 0);
    layer.AddStaticCircle(Math::Vector2D(), 2.0f, 0, 0);
    // Showing again adds displays only for the two circles added since, and they come after the
    // existing ones.
    layer.SetCollisionDataVisible(true);
    // A new colour reaches every display object, old and new.
    layer.SetCollisionDataColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    layer.UpdateObjects(0.0f);
    objects = Attached(layer);
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_NE(dynamic_cast<Zorvel::Circle*>(objects[3]), nullptr);
    for (GameObject* object : objects)
        EXPECT_TRUE(SameColor(object->ModulationColor(), Math::Color(1.0f, 0.0f, 0.0f, 1.0f)));
    layer.SetCollisionDataVisible(false);
    layer.UpdateObjects(0.0f);
    EXPECT_EQ(layer.GameObjectCount(), 0u);
}

TEST_F(LayerTest, AnObjectOfADisplayRemovedElsewhereIsSafeToRecolour)
{
    Core::ObjectPtr layerRef = new Layer(0.0f);
    Layer& layer = *layerRef.GetAs<Layer>();
    layer.SetPartitionVisible(true);
    layer.UpdateObjects(0.0f);
    // The display's objects are removed directly, without hiding the display.
    for (GameObject* object : Attached(layer))
        layer.EraseGameObject(object);
    layer.UpdateObjects(0.0f);
    // Recolouring and hiding must then skip the objects the layer has already removed, and the
    // count stays zero.
    layer.SetPartitionColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    layer.SetPartitionVisible(false);
    EXPECT_EQ(layer.GameObjectCount(), 0u);
}

} // namespace
