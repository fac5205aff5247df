/*
 * Tests Zorvel::GameObject without scripts: id counting and defaults, lifetime and release,
 * objects mounted on a support and carried by its moves and turns, the transform held by its scene
 * node, and the exact bytes of its saved body. Several tests apply a table of steps to the same
 * objects and check after each step, so a fault shows up with the name of the step that caused it.
 * Bytes builds an expected byte sequence field by field, and Saved captures what Save writes, so
 * the two can be compared byte for byte.
 */
#include "Core_MemoryFile.h"
#include "Engine_TransformationGroup.h"
#include "Math_Matrix4x4.h"
#include "Zorvel_GameObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Zorvel::GameObject;

TEST(GameObject, FreshObjectHasTheDefaultsAndCountsIds)
{
    // After the reset, ids follow creation order: 0, 1, 2, and the clone made later gets 3.
    GameObject::ResetIdCounter();
    GameObject a;
    GameObject b;
    GameObject c;
    EXPECT_EQ(a.Id(), 0u);
    EXPECT_EQ(b.Id(), 1u);
    EXPECT_EQ(c.Id(), 2u);
    EXPECT_EQ(a.ScaleX(), 1.0f);
    EXPECT_EQ(a.ScaleY(), 1.0f);
    EXPECT_EQ(a.Opacity(), 1.0f);
    EXPECT_EQ(a.ModulationColor().a, 1.0f);
    EXPECT_EQ(a.LifeTime(), 0.0f);
    EXPECT_TRUE(a.AutomaticTransform());
    EXPECT_FALSE(a.IsScripted());
    EXPECT_EQ(a.Visible(), a.SceneNode()->IsVisible());

    a.ChangeName("hero");
    a.MoveToXY(3.0f, 4.0f);
    a.ChangeLifeTime(2.0f);
    // Create copies name, position and lifetime but gives the clone a new id and its own scene
    // node; the counter then stands at 4.
    std::unique_ptr<GameObject> clone(a.Create());
    EXPECT_EQ(clone->Id(), 3u);
    EXPECT_EQ(clone->Name(), "hero");
    EXPECT_EQ(clone->PositionX(), 3.0f);
    EXPECT_EQ(clone->LifeTime(), 2.0f);
    EXPECT_NE(clone->SceneNode(), a.SceneNode());
    EXPECT_EQ(GameObject::GetIdCounter(), 4u);
}

TEST(GameObject, LifeTimeAgesAndRequestsTheDestroyOnceExceeded)
{
    GameObject object;
    object.ChangeLifeTime(1.0f);
    object.Tick(0.5f);
    EXPECT_EQ(object.Age(), 0.5f);
    // At age 1.0, which equals the lifetime of 1.0, no destroy is requested yet; the limit must be
    // passed.
    object.Tick(0.5f);
    EXPECT_EQ(object.Age(), 1.0f);
    EXPECT_FALSE(object.IsDestroyRequested());
    object.Tick(0.5f);
    EXPECT_EQ(object.Age(), 1.5f);
    EXPECT_TRUE(object.IsDestroyRequested());
    // A destroy request from ageing does not release the object.
    EXPECT_FALSE(object.IsReleased());

    GameObject unlimited;
    // A negative lifetime stops ageing altogether: five ticks of 1.0 leave the age at 0 and
    // request nothing.
    unlimited.ChangeLifeTime(-1.0f);
    for (int i = 0; i < 5; ++i)
        unlimited.Tick(1.0f);
    EXPECT_EQ(unlimited.Age(), 0.0f);
    EXPECT_FALSE(unlimited.IsDestroyRequested());
}

TEST(GameObject, ReleaseRunsOnceAndRefusesLaterDestroyRequests)
{
    GameObject support;
    GameObject mount;
    support.Mount(&mount);
    // Release unmounts everything, so mount no longer counts as mounted and support carries
    // nothing.
    support.Release();
    EXPECT_TRUE(support.IsReleased());
    EXPECT_FALSE(mount.IsMounted());
    EXPECT_EQ(support.MountsCount(), 0u);
    // A destroy request after release is ignored, and a second Release must do no harm.
    support.RequestDestroy();
    EXPECT_FALSE(support.IsDestroyRequested());
    support.Release();
}

// ---- Placement --------------------------------------------------------------

TEST(GameObjectPlacement, MountsTurnAndMoveWithTheirSupport)
{
    GameObject support;
    GameObject mount;
    mount.MoveToXY(10.0f, 0.0f);
    support.Mount(&mount);
    // A turn of 90 degrees about the support at the origin moves the mount from (10, 0) to (0, 10)
    // and gives it the same angle.
    support.ChangeRotation(90.0f);
    EXPECT_NEAR(mount.PositionX(), 0.0f, 1e-5f);
    EXPECT_NEAR(mount.PositionY(), 10.0f, 1e-5f);
    EXPECT_EQ(mount.RotationAngle(), 90.0f);
    // A move of (5, 5) carries the mount by the same amount: (0, 10) becomes (5, 15).
    support.MoveToXY(5.0f, 5.0f);
    EXPECT_NEAR(mount.PositionX(), 5.0f, 1e-5f);
    EXPECT_NEAR(mount.PositionY(), 15.0f, 1e-5f);
}

TEST(GameObjectPlacement, AMoveCarriesTheObjectsMountedAtThatMoment)
{
    // Each step changes what is mounted, then the support moves 1 along x; the flags say which
    // objects must follow that move.
    struct Step {
        const char* name;
        void (*apply)(GameObject& support, GameObject& first, std::unique_ptr<GameObject>& second);
        bool firstCarried;
        bool secondCarried;
    };
    const Step steps[] = {
        {"nothing mounted", [](GameObject&, GameObject&, std::unique_ptr<GameObject>&) {}, false, false},
        {"one mounted", [](GameObject& s, GameObject& f, std::unique_ptr<GameObject>&) { s.Mount(&f); }, true,
         false},
        {"both mounted", [](GameObject& s, GameObject&, std::unique_ptr<GameObject>& o) { s.Mount(o.get()); },
         true, true},
        {"first unmounted", [](GameObject& s, GameObject& f, std::unique_ptr<GameObject>&) { s.UnMount(&f); },
         false, true},
        {"second deleted", [](GameObject&, GameObject&, std::unique_ptr<GameObject>& o) { o.reset(); }, false,
         false},
        {"first mounted again", [](GameObject& s, GameObject& f, std::unique_ptr<GameObject>&) { s.Mount(&f); },
         true, false},
        {"support read back from a body without mounts",
         [](GameObject& s, GameObject&, std::unique_ptr<GameObject>&) {
             GameObject bare;
             Core::MemoryFile saved;
             bare.Save(&saved);
             Core::MemoryFile in(saved.GetData(), saved.GetLength());
             // Loading a body saved with no mounts must leave the support carrying nothing.
             s.Load(&in);
         },
         false, false},
        {"first mounted after the read", [](GameObject& s, GameObject& f, std::unique_ptr<GameObject>&) {
             s.Mount(&f);
         },
         true, false},
        {"support released", [](GameObject& s, GameObject&, std::unique_ptr<GameObject>&) { s.Release(); },
         false, false},
    };
    GameObject support;
    GameObject first;
    auto second = std::make_unique<GameObject>();
    for (const Step& step : steps) {
        // Steps act on the same three objects in turn, so each one starts from the mounts left by
        // the step before.
        step.apply(support, first, second);
        const float firstBefore = first.PositionX();
        // Once second has been deleted it reads as 0 and is no longer checked.
        const float secondBefore = second ? second->PositionX() : 0.0f;
        support.MoveToX(support.PositionX() + 1.0f);
        EXPECT_EQ(first.PositionX(), firstBefore + (step.firstCarried ? 1.0f : 0.0f)) << step.name;
        if (second) {
            EXPECT_EQ(second->PositionX(), secondBefore + (step.secondCarried ? 1.0f : 0.0f)) << step.name;
        }
    }
}

TEST(GameObjectPlacement, ChainsTurnAboutTheTopSupport)
{
    GameObject a;
    GameObject b;
    GameObject c;
    b.MoveToXY(10.0f, 0.0f);
    c.MoveToXY(20.0f, 0.0f);
    a.Mount(&b);
    b.Mount(&c);
    // The turn reaches c through b, so c turns about a's origin: (20, 0) becomes (0, 20).
    a.ChangeRotation(90.0f);
    EXPECT_NEAR(c.PositionX(), 0.0f, 1e-4f);
    EXPECT_NEAR(c.PositionY(), 20.0f, 1e-4f);
    EXPECT_EQ(c.RotationAngle(), 90.0f);
}

TEST(GameObjectPlacement, MountCyclesAreRefused)
{
    GameObject a;
    GameObject b;
    GameObject c;
    a.Mount(&b);
    b.Mount(&c);
    // Both calls are refused: c already sits below a through b, and a cannot carry itself.
    c.Mount(&a);
    a.Mount(&a);
    EXPECT_EQ(c.MountsCount(), 0u);
    EXPECT_EQ(a.MountsCount(), 1u);
    EXPECT_FALSE(a.IsMounted());
    a.MoveToXY(1.0f, 1.0f);
    // a carries b, which carries c, so moving a by 1 moves c from 0 to 1.
    EXPECT_EQ(c.PositionX(), 1.0f);

    // Mounting twice and mounting on two supports stay allowed.
    GameObject d;
    a.Mount(&d);
    a.Mount(&d);
    // d is counted once for each mount, so a goes from 1 to 3; one UnMount removes a single entry
    // and leaves 2.
    EXPECT_EQ(a.MountsCount(), 3u);
    a.UnMount(&d);
    EXPECT_EQ(a.MountsCount(), 2u);
    EXPECT_EQ(a.MountAt(1), &d);
    // Indexes outside the list, above or below, give null.
    EXPECT_EQ(a.MountAt(2), nullptr);
    EXPECT_EQ(a.MountAt(-1), nullptr);

    // A released object leaves no list pointing at it, however often and
    // by however many supports it was carried.
    auto e = std::make_unique<GameObject>();
    a.Mount(e.get());
    b.Mount(e.get());
    b.Mount(e.get());
    // e sat once in a's list and twice in b's list; deleting it must drop every one of those
    // entries, and the move that follows must not reach it.
    e.reset();
    EXPECT_EQ(a.MountsCount(), 2u);
    EXPECT_EQ(b.MountsCount(), 1u);
    a.MoveToXY(2.0f, 2.0f);
}

TEST(GameObjectPlacement, TransformScalesShiftsByTheCentreTurnsAndPlaces)
{
    GameObject object;
    // With scale 2, centre (8, 8) and position (100, 100), the point (4, 4) scales to (8, 8),
    // minus the centre gives (0, 0), and placing it gives (100, 100); the z-order becomes z = 3.
    object.ChangeScale(2.0f, 2.0f);
    object.ChangeCenter(Math::Point2D(8.0f, 8.0f));
    object.MoveToXY(100.0f, 100.0f);
    object.ChangeZOrder(3.0f);
    object.RebuildTransform();
    const Math::Matrix4x4& m = object.SceneNode()->GetLocalTransform();
    const Math::Vector3 drawn = Math::Matrix4x4::TransformPoint(m, Math::Vector3(4.0f, 4.0f, 0.0f));
    EXPECT_EQ(drawn.x, 100.0f);
    EXPECT_EQ(drawn.y, 100.0f);
    EXPECT_EQ(drawn.z, 3.0f);

    // With a 90 degree turn, (5, 4) scales to (10, 8), minus the centre gives (2, 0), turns to (0,
    // 2), and is placed at (100, 102).
    object.ChangeRotation(90.0f);
    const Math::Vector3 turned =
        Math::Matrix4x4::TransformPoint(object.SceneNode()->GetLocalTransform(), Math::Vector3(5.0f, 4.0f, 0.0f));
    EXPECT_NEAR(turned.x, 100.0f, 1e-4f);
    EXPECT_NEAR(turned.y, 102.0f, 1e-4f);
}

// The node (read through a pointer kept from before, so that reading it
// does not count as handing the node out) holds the transform of the
// object's current pose.
void ExpectNodeHoldsThePose(const GameObject& object, const Engine::TransformationGroup* node, const char* step)
{
    // memcmp asks for bit-for-bit equality with a fresh PlaneTransform of the current pose, so
    // even a -0.0 against 0.0 difference fails.
    const Math::Matrix4x4 expected = Math::Matrix4x4::PlaneTransform(
        object.PositionX(), object.PositionY(), object.ZOrder(), object.RotationAngle(), object.Center().x,
        object.Center().y, object.ScaleX(), object.ScaleY());
    const Math::Matrix4x4& held = node->GetLocalTransform();
    EXPECT_EQ(std::memcmp(held.m, expected.m, sizeof held.m), 0) << step;
}

TEST(GameObjectPlacement, EveryRebuildLeavesTheNodeWithThePoseOfThatMoment)
{
    // Each step changes the pose, or the node directly, in a different way, and is followed by two
    // rebuilds.
    struct Step {
        const char* name;
        void (*apply)(GameObject& object, GameObject& carried);
    };
    const Step steps[] = {
        {"move", [](GameObject& o, GameObject&) { o.MoveToXY(12.5f, -3.0f); }},
        {"same move", [](GameObject& o, GameObject&) { o.MoveToXY(12.5f, -3.0f); }},
        {"z order alone", [](GameObject& o, GameObject&) { o.ChangeZOrder(4.0f); }},
        {"turn", [](GameObject& o, GameObject&) { o.ChangeRotation(30.0f); }},
        {"move keeping the turn", [](GameObject& o, GameObject&) { o.MoveToX(-8.0f); }},
        {"turn to minus zero", [](GameObject& o, GameObject&) { o.ChangeRotation(-0.0f); }},
        {"centre and scale", [](GameObject& o, GameObject&) {
             o.ChangeCenter(Math::Point2D(2.0f, 1.0f));
             o.ChangeScale(3.0f, 0.5f);
         }},
        {"carried by its support", [](GameObject&, GameObject& support) {
             support.ChangeRotation(45.0f);
             support.MoveToXY(1.0f, 1.0f);
         }},
        {"node set from outside", [](GameObject& o, GameObject&) {
             Math::Matrix4x4 elsewhere;
             elsewhere.SetTranslation(99.0f, 99.0f, 99.0f);
             // The node is overwritten from outside, with no change to the object, so the next
             // rebuild must restore the object's pose.
             o.SceneNode()->SetLocalTransform(elsewhere);
         }},
        {"read back from a saved body", [](GameObject& o, GameObject&) {
             GameObject source;
             source.MoveToXY(-2.0f, 7.0f);
             source.ChangeRotation(10.0f);
             source.ChangeScale(1.5f, 2.5f);
             source.ChangeZOrder(6.0f);
             Core::MemoryFile saved;
             source.Save(&saved);
             Core::MemoryFile in(saved.GetData(), saved.GetLength());
             o.Load(&in);
         }},
    };
    GameObject object;
    GameObject support;
    support.Mount(&object);
    // The pointer is taken once before the loop, as the helper requires.
    const Engine::TransformationGroup* node = object.SceneNode();
    for (const Step& step : steps) {
        step.apply(object, support);
        // The second rebuild in each step checks that rebuilding an unchanged pose gives the same
        // matrix again.
        object.RebuildTransform();
        ExpectNodeHoldsThePose(object, node, step.name);
        object.RebuildTransform();
        ExpectNodeHoldsThePose(object, node, step.name);
    }
}

TEST(GameObjectPlacement, DirectionIsTheRotationInDegrees)
{
    GameObject object;
    // The direction (0, 1) gives a rotation of 90 degrees, and Direction returns the unit vector
    // for that angle.
    object.ChangeDirection(Math::Vector2D(0.0f, 1.0f));
    EXPECT_EQ(object.RotationAngle(), 90.0f);
    EXPECT_NEAR(object.Direction().x, 0.0f, 1e-6f);
    EXPECT_NEAR(object.Direction().y, 1.0f, 1e-6f);

    GameObject flat;
    // On a fresh object, setting only x to 0 leaves the angle at 0.
    flat.ChangeDirectionX(0.0f);
    EXPECT_EQ(flat.RotationAngle(), 0.0f);
}

// ---- Saved body -------------------------------------------------------------

// Little-endian bytes in the order a test lists them.
class Bytes {
public:
    // Values are copied from memory as they are, so the bytes follow the host's byte order.
    Bytes& F(float value) { return Raw(&value, 4); }
    Bytes& U(uint32_t value) { return Raw(&value, 4); }
    Bytes& B(uint8_t value) { return Raw(&value, 1); }
    // Writes the length as a 4-byte count and then the characters, with no terminator.
    Bytes& S(const char* text)
    {
        U(static_cast<uint32_t>(std::strlen(text)));
        return Raw(text, std::strlen(text));
    }
    const std::vector<uint8_t>& Get() const { return bytes_; }

private:
    Bytes& Raw(const void* data, size_t length)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + length);
        return *this;
    }
    std::vector<uint8_t> bytes_;
};

// Copies the written bytes out before the MemoryFile goes out of scope.
std::vector<uint8_t> Saved(GameObject& object)
{
    Core::MemoryFile file;
    object.Save(&file);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

TEST(GameObjectSave, BodyHoldsTheFieldsInTheirOrderAndRoundTrips)
{
    // Setting the counter to 41 gives the object the id that the expected bytes hold.
    GameObject::SetIdCounter(41);
    GameObject object;
    object.MoveToXY(1.0f, 2.0f);
    object.ChangeCenter(Math::Point2D(3.0f, 4.0f));
    object.ChangeRotation(30.0f);
    object.ChangeName("box");
    object.ChangeScale(5.0f, 6.0f);
    object.ChangeOpacity(0.5f);
    object.ChangeModulationColor(Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    object.ChangeVisible(false);
    object.ChangeLifeTime(9.0f);
    // One tick of 0.25 with lifetime 9 leaves the age at 0.25, the value saved after the lifetime.
    object.Tick(0.25f);
    object.ChangeZOrder(7.0f);
    object.ChangeScriptFile("Box.lua");

    Bytes expected;
    expected.F(1.0f).F(2.0f)                    // position
        .F(3.0f).F(4.0f)                        // centre
        .F(30.0f)                               // rotation
        .U(0)                                   // mounts: count
        .B(0)                                   // mount support: null reference
        .B(0)                                   // layer: null reference
        .S("box")                               // name
        .F(5.0f).F(6.0f)                        // scale x, y
        .F(0.5f)                                // opacity
        .F(0.1f).F(0.2f).F(0.3f).F(0.4f)        // modulation colour
        .B(0)                                   // visible
        .F(9.0f).F(0.25f)                       // life time, age
        .F(7.0f)                                // z-order
        .U(41)                                  // id
        .U(0).U(0)                              // collision id, physics id
        .B(0).B(0).B(1).B(0)                    // released, destroy requested, automatic transform, release done
        .B(0)                                   // scripted
        .S("Box.lua")                           // script file
        .B(0).B(0);                             // cloned script, script started
    const std::vector<uint8_t> saved = Saved(object);
    EXPECT_EQ(saved, expected.Get());

    // Loading must use up every byte, restore fields such as visibility and id, and save again to
    // the same bytes.
    Core::MemoryFile file(saved.data(), static_cast<int>(saved.size()));
    GameObject loaded;
    loaded.Load(&file);
    EXPECT_EQ(file.GetRemaining(), 0u);
    EXPECT_FALSE(loaded.Visible());
    EXPECT_EQ(loaded.Id(), 41u);
    EXPECT_EQ(Saved(loaded), saved);
}

// Either may come first in the file: the support's body inside the mount's
// reference to it, or the mount's body inside the support's mounts list.
TEST(GameObjectSave, MountsAndSupportComeBackPointingAtEachOther)
{
    // Only one of the two objects is written each time; the other must come back through the
    // references in that body.
    for (const bool supportFirst : {false, true}) {
        auto* support = new GameObject();
        auto* mount = new GameObject();
        Core::ObjectPtr holdSupport(support);
        Core::ObjectPtr holdMount(mount);
        support->Mount(mount);

        Core::MemoryFile file;
        file.WriteObject(supportFirst ? support : mount);
        Core::MemoryFile in(file.GetData(), file.GetLength());
        Core::ObjectPtr readFirst(in.ReadObject());
        auto* first = readFirst.GetAs<GameObject>();
        ASSERT_NE(first, nullptr);
        // When the support comes first, the mount is read as its first mount; otherwise the mount
        // is the object that was read.
        GameObject* loadedMount = supportFirst ? first->MountAt(0) : first;
        ASSERT_NE(loadedMount, nullptr) << supportFirst;
        Core::ObjectPtr holdLoadedMount(loadedMount);
        GameObject* loadedSupport = loadedMount->MountSupport();
        ASSERT_NE(loadedSupport, nullptr) << supportFirst;
        Core::ObjectPtr holdLoadedSupport(loadedSupport);
        // The link holds both ways, and nothing is left over in the file.
        EXPECT_EQ(loadedSupport->MountAt(0), loadedMount) << supportFirst;
        EXPECT_EQ(in.GetRemaining(), 0u) << supportFirst;
    }
}

} // namespace
