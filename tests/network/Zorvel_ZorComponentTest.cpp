// Components track an object's bytes; managers and object entries hold
// each source once.
#include "Zorvel_ZorComponent.h"
#include "Zorvel_ZorComponentManager.h"
#include "Zorvel_ZorObjectComponent.h"
#include "ZorNetTestPeers.h"

#include <gtest/gtest.h>

namespace {

using NetworkTest::Peers;
using Zorvel::ZorComponent;

// The tracked component keeps a current and a previous copy of the 4 bytes it watches: a write to
// value shows as a change until a snapshot, RevertToCurrent puts the current copy back, and
// Restore brings back the bytes that were reverted.
TEST(ZorComponent, TrackingFollowsSnapshotsRevertsAndRestores)
{
    int32_t value = 1;
    // Built with tracking on (true) over the 4 bytes of value; the last argument, 9, is what
    // Value() reports.
    Core::ObjectPtr tracked = new ZorComponent(&value, sizeof(value), true, 9);
    auto& component = *tracked.GetAs<ZorComponent>();
    EXPECT_EQ(component.GetSize(), 4);
    EXPECT_EQ(component.Value(), 9u);
    EXPECT_FALSE(component.HasChanged());
    // The component reads value in place, so a plain write to it, with no call on the component,
    // already counts as a change.
    value = 2;
    EXPECT_TRUE(component.HasChanged());
    component.RevertToCurrent();
    EXPECT_EQ(value, 1) << "back to the current copy";
    component.Restore();
    EXPECT_EQ(value, 2) << "the previous copy held what was reverted";
    component.Snapshot();
    EXPECT_FALSE(component.HasChanged());
    const int32_t incoming = 5;
    // SetFrom copies as many bytes as the component was built with, here 4, and updates the
    // current copy along with value.
    component.SetFrom(&incoming);
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(component.HasChanged()) << "set bytes are the current copy too";
    int32_t copy = 0;
    component.CopyTo(&copy);
    EXPECT_EQ(copy, 5);

    // Built without tracking: changes never show, and Restore has no previous copy to put back, so
    // value stays 6.
    Core::ObjectPtr plain = new ZorComponent(&value, sizeof(value), false, 0);
    value = 6;
    EXPECT_FALSE(plain.GetAs<ZorComponent>()->HasChanged()) << "no tracking, no changes";
    plain.GetAs<ZorComponent>()->Restore();
    EXPECT_EQ(value, 6);
}

TEST(ZorComponent, ManagersAndObjectEntriesHoldEachSourceOnce)
{
    int32_t a = 0;
    double b = 0.0;
    Core::ObjectPtr first = new ZorComponent(&a, sizeof(a), false, 0);
    Core::ObjectPtr second = new ZorComponent(&b, sizeof(b), false, 0);
    // again watches the same bytes as first, with tracking on, so it differs only in its flags
    // from a source already held.
    Core::ObjectPtr again = new ZorComponent(&a, sizeof(a), true, 0);

    Core::ObjectPtr managerRef = new Zorvel::ZorComponentManager();
    auto& manager = *managerRef.GetAs<Zorvel::ZorComponentManager>();
    for (const Core::ObjectPtr& component : {first, second, again})
        manager.AddComponent(component.GetAs<ZorComponent>());
    // again is skipped as a repeat of a, leaving a and b; second's index of 1 shows indices follow
    // the order of adding, from 0.
    ASSERT_EQ(manager.GetComponents().size(), 2u);
    EXPECT_EQ(second.GetAs<ZorComponent>()->Index(), 1u);

    Core::ObjectPtr owner = new Core::Object();
    Core::ObjectPtr entryRef = new Zorvel::ZorObjectComponent(owner.Get());
    auto& entry = *entryRef.GetAs<Zorvel::ZorObjectComponent>();
    for (const Core::ObjectPtr& component : {first, second, again})
        entry.AddComponent(component.GetAs<ZorComponent>());
    EXPECT_EQ(entry.ComponentCount(), 2u);
    // The total is the sum of the sources held: 4 bytes of a plus 8 of b make 12; again's 4 are
    // not counted.
    EXPECT_EQ(entry.TotalSize(), 12u);
}

// Two entries for the same owner end up as one on the host, and only the host takes entries at
// all.
TEST_F(Peers, TheHostMergesObjectEntriesByObject)
{
    int32_t a = 0;
    int32_t b = 0;
    Core::ObjectPtr owner = new Core::Object();
    Core::ObjectPtr one = new Zorvel::ZorObjectComponent(owner.Get());
    Core::ObjectPtr two = new Zorvel::ZorObjectComponent(owner.Get());
    one.GetAs<Zorvel::ZorObjectComponent>()->AddComponent(new ZorComponent(&a, 4, false, 0));
    two.GetAs<Zorvel::ZorObjectComponent>()->AddComponent(new ZorComponent(&b, 4, false, 0));
    EXPECT_FALSE(client.AddObjectComponent(one.GetAs<Zorvel::ZorObjectComponent>())) << "the host's alone";
    ASSERT_TRUE(host.AddObjectComponent(one.GetAs<Zorvel::ZorObjectComponent>()));
    ASSERT_TRUE(host.AddObjectComponent(two.GetAs<Zorvel::ZorObjectComponent>()));
    ASSERT_EQ(host.ObjectComponents().size(), 1u);
    // The host merges into the entry it had first, so one now holds both 4-byte sources: 4 + 4 =
    // 8.
    EXPECT_EQ(one.GetAs<Zorvel::ZorObjectComponent>()->TotalSize(), 8u);
}

} // namespace
