// Sprite collision assets: flip variants of frames, the frame and variant a
// dynamic object takes from its sprite's state, the saved form, and what is
// left to the holders of assets that have gone.
#include "Collision2D_CollisionEngine.h"
#include "CollisionScriptFixture.h"
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionHotSpot.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_DynamicObject.h"
#include "Core_MemoryFile.h"
#include "Core_ObjectPtr.h"
#include "Core_ScriptHandle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace Collision2D;

void ExpectPoint(const Math::Vector2D& p, float x, float y)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

// In every flipped variant checked, pointA is the mirror of the original pointB, so a segment is
// not reversed by its flip. Under HFlip, (1,2)-(5,2) becomes (-5,2)-(-1,2).
TEST(CollisionFrame, MirroredShapesHaveTheirFourVariants)
{
    CollisionFrame frame;
    frame.AddLineSegment(Math::Vector2D(1, 2), Math::Vector2D(5, 2), 7, true);
    frame.AddCircle(Math::Vector2D(3, 4), 10, 9, true);
    // With false as the last argument the circle gets no mirrored variants, so all four variants
    // keep the center (3,4).
    frame.AddCircle(Math::Vector2D(3, 4), 2, 0, false);
    // Fields run top, left, right, bottom: top -1, left -2, right 6, bottom 3. HFlip gives left =
    // -right and right = -left. VFlip gives top = -bottom and bottom = -top. HVFlip does both,
    // giving {-3, -6, 2, 1}.
    frame.SetBoundingRectangle(ZorRect{-1, -2, 6, 3}, true);

    const DynamicCollisionLineSegment& s = *frame.LineSegments()[0];
    EXPECT_EQ(s.GetUserId(), 7u);
    ExpectPoint(s.Get(HFlip)->pointA, -5, 2);
    ExpectPoint(s.Get(HFlip)->pointB, -1, 2);
    ExpectPoint(s.Get(HVFlip)->pointA, -5, -2);
    ExpectPoint(s.Get(VFlip)->pointA, 5, -2);
    ExpectPoint(s.Get(NoFlip)->pointB, 5, 2);

    const DynamicCollisionCircle& c = *frame.Circles()[0];
    ExpectPoint(c.Get(HVFlip)->center, -3, -4);
    ExpectPoint(c.Get(HFlip)->center, -3, 4);
    ExpectPoint(c.Get(VFlip)->center, 3, -4);
    for (FlipVariant v : {NoFlip, HVFlip, HFlip, VFlip})
        ExpectPoint(frame.Circles()[1]->Get(v)->center, 3, 4);

    const ZorRect& hv = frame.GetBoundingRectangle(HVFlip);
    EXPECT_EQ(hv.top, -3);
    EXPECT_EQ(hv.left, -6);
    EXPECT_EQ(hv.right, 2);
    EXPECT_EQ(hv.bottom, 1);
    EXPECT_EQ(frame.GetBoundingRectangle(HFlip).left, -6);
    EXPECT_EQ(frame.GetBoundingRectangle(HFlip).top, -1);
    EXPECT_EQ(frame.GetBoundingRectangle(VFlip).top, -3);
    EXPECT_EQ(frame.GetBoundingRectangle(VFlip).left, -2);
}

// Two animations of one frame each; the second frame's shapes mark it.
class ActorFixture : public ::testing::Test {
protected:
    // The walk animation sits at index 0 and holds the plain frame; jump sits at index 1 and holds
    // the frame with the segment, circle and rectangle. Only the actor is listed in assets, and
    // TearDown's DeleteAll frees what the actor reaches.
    void SetUp() override
    {
        auto* first = new CollisionFrame();
        first->AddLineSegment(Math::Vector2D(1, 0), Math::Vector2D(2, 0), 1, true);
        auto* second = new CollisionFrame();
        second->AddLineSegment(Math::Vector2D(1, 2), Math::Vector2D(5, 2), 2, true);
        second->AddCircle(Math::Vector2D(3, 4), 10, 3, true);
        second->SetBoundingRectangle(ZorRect{-1, -2, 6, 3}, true);
        auto* walk = new CollisionAnimation();
        walk->AddFrame(first);
        auto* jump = new CollisionAnimation();
        jump->AddFrame(second);
        actor = new CollisionActor();
        actor->AddAnimation(walk);
        actor->AddAnimation(jump);
        assets.push_back(actor);
    }
    void TearDown() override { CollisionActor::DeleteAll(assets); }

    CollisionActor* actor = nullptr;
    std::vector<CollisionActor*> assets;
};

// Current shapes are frame offsets plus the object's position. After a PreUpdate at the engine's
// maximum interpolation value they are expected in place. Example: (1,0) plus (100,50) gives
// (101,50).
TEST_F(ActorFixture, FlipsSelectTheVariantOfTheFrameState)
{
    DynamicObject object;
    object.AddCollisionData(actor, 0, 0);
    object.SetPosition(Math::Vector2D(100, 50));
    object.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    ExpectPoint(object.GetCurrentLineSegments()[0]->pointA, 101, 50);

    struct Case {
        bool h, v;
        float startX, startY, centerX, centerY, left, top;
    };
    // Each row is the jump frame's variant moved by (100,50). For h only, segment start (-5,2)
    // becomes (95,52), center (-3,4) becomes (97,54) and box left -6 becomes 94. For v only, start
    // (5,-2) becomes (105,48) and box top -3 becomes 47.
    const Case cases[] = {
        {false, false, 101, 52, 103, 54, 98, 49},
        {true, false, 95, 52, 97, 54, 94, 49},
        {false, true, 105, 48, 103, 46, 98, 47},
        {true, true, 95, 48, 97, 46, 94, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        // Animation 1 and frame 0 pick the jump frame; the two flags pick which of its four
        // variants is used.
        object.SetCurrentCollisionFrame(1, 0, c.h, c.v);
        object.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        ASSERT_EQ(object.GetLineSegments().size(), 1u);
        ASSERT_EQ(object.GetCircles().size(), 1u);
        ExpectPoint(object.GetCurrentLineSegments()[0]->pointA, c.startX, c.startY);
        ExpectPoint(object.GetCurrentCircles()[0]->center, c.centerX, c.centerY);
        EXPECT_EQ(object.GetCurrentCircles()[0]->radius, 10);
        const ZorRect box = object.GetCurrentBoundingRectangle();
        EXPECT_FLOAT_EQ(box.left, c.left);
        EXPECT_FLOAT_EQ(box.top, c.top);
    }
}

// Animation 2 does not exist, animation 0 has no frame 1, and 0xFFFFFFFF is far out of range. Each
// choice must leave the object with no frame and no shapes.
TEST_F(ActorFixture, FrameChoiceNamingNoFrameLeavesNoCurrentFrame)
{
    DynamicObject object;
    object.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(object.GetCurrentCollisionFrame(), nullptr);
    for (auto [animation, frame] : {std::pair{2u, 0u}, std::pair{0u, 1u}, std::pair{0xFFFFFFFFu, 0u}}) {
        // Re-attaching the actor before each bad choice starts every case from the valid frame 0
        // of animation 0.
        object.SetCollisionActor(actor, 0, 0);
        object.SetCurrentCollisionFrame(animation, frame, false, false);
        object.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        EXPECT_EQ(object.GetCurrentCollisionFrame(), nullptr);
        EXPECT_TRUE(object.GetLineSegments().empty());
    }
}

// Saving the loaded copy must give the very bytes it was read from, so the load loses and adds
// nothing the save writes.
TEST_F(ActorFixture, SavedActorReadsBackByteForByte)
{
    Core::MemoryFile saved;
    actor->Save(&saved);
    std::vector<CollisionActor*> loaded{new CollisionActor()};
    loaded[0]->Load(&saved);
    EXPECT_FALSE(saved.HasReadFailed());
    Core::MemoryFile again;
    loaded[0]->Save(&again);
    EXPECT_EQ(again.GetLength(), saved.GetLength());
    EXPECT_EQ(0, std::memcmp(again.GetData(), saved.GetData(), static_cast<size_t>(saved.GetLength())));
    CollisionActor::DeleteAll(loaded);
}

TEST_F(ActorFixture, TruncatedOrInflatedActorsFailWithoutCrashing)
{
    Core::MemoryFile saved;
    actor->Save(&saved);
    const auto* bytes = static_cast<const uint8_t*>(saved.GetData());
    // Every proper prefix of the saved form, from 0 bytes to one byte short, must mark the read
    // failed, and deleting what was half loaded must not crash.
    for (int64_t length = 0; length < saved.GetLength(); ++length) {
        Core::MemoryFile prefix(bytes, static_cast<int>(length));
        std::vector<CollisionActor*> loaded{new CollisionActor()};
        loaded[0]->Load(&prefix);
        EXPECT_TRUE(prefix.HasReadFailed()) << length;
        CollisionActor::DeleteAll(loaded);
    }
    Core::MemoryFile huge;
    // A leading count of 0xFFFFFFFF with no data behind it must fail the read and leave the actor
    // with no animations.
    Core::File::WriteInt32(huge, uint32_t{0xFFFFFFFF});
    CollisionActor hostile;
    hostile.Load(&huge);
    EXPECT_TRUE(huge.HasReadFailed());
    EXPECT_EQ(hostile.AnimationsCount(), 0u);
}

TEST_F(ActorFixture, SharedPartsAreFreedOnce)
{
    auto* other = new CollisionActor();
    other->AddAnimation(actor->AnimationAt(0));
    other->AddAnimation(actor->AnimationAt(0));
    actor->AnimationAt(1)->AddFrame(actor->AnimationAt(1)->FrameAt(0));
    assets.push_back(other);
    assets.push_back(actor);
    // DeleteAll must free each shared part once and empty the vector. That leaves TearDown's
    // DeleteAll nothing to free.
    CollisionActor::DeleteAll(assets);
    EXPECT_TRUE(assets.empty());
}

using CollisionTest::CollisionScripts;

class FrameScripts : public CollisionScripts {
protected:
    void SetUp() override
    {
        CollisionScripts::SetUp();
        // The script reaches the fixture's own frame under the global name f.
        SetGlobal("f", &frame);
    }
    CollisionFrame frame;
};

TEST_F(FrameScripts, AddCollisionDataChoosesTheShapeByItsArguments)
{
    // A point and a flag make a hot spot. Its mirrored variants negate x, y or both.
    Run("f:AddCollisionData({X=3, Y=4}, true)");
    ASSERT_EQ(frame.HotSpots().size(), 1u);
    const DynamicCollisionHotSpot& hotSpot = *frame.HotSpots()[0];
    ExpectPoint(*hotSpot.Get(NoFlip), 3, 4);
    ExpectPoint(*hotSpot.Get(HVFlip), -3, -4);
    ExpectPoint(*hotSpot.Get(HFlip), -3, 4);
    ExpectPoint(*hotSpot.Get(VFlip), 3, -4);

    // Two points, an id and a flag make a line segment. A point, a number, an id and a flag make a
    // circle.
    Run("f:AddCollisionData({X=1, Y=2}, {X=5, Y=2}, 7, true)");
    ASSERT_EQ(frame.LineSegments().size(), 1u);
    EXPECT_EQ(frame.LineSegments()[0]->GetUserId(), 7u);
    ExpectPoint(frame.LineSegments()[0]->Get(HFlip)->pointA, -5, 2);
    ExpectPoint(frame.LineSegments()[0]->Get(HFlip)->pointB, -1, 2);

    Run("f:AddCollisionData({X=0, Y=0}, 10, -1, false)");
    ASSERT_EQ(frame.Circles().size(), 1u);
    // The id -1 given by the script is stored as the unsigned 0xFFFFFFFF.
    EXPECT_EQ(frame.Circles()[0]->GetUserId(), 0xFFFFFFFFu);
    for (FlipVariant v : {NoFlip, HVFlip, HFlip, VFlip}) {
        ExpectPoint(frame.Circles()[0]->Get(v)->center, 0, 0);
        EXPECT_EQ(frame.Circles()[0]->Get(v)->radius, 10);
    }

    // Calls with three, one, zero and five arguments each add nothing, so the three shapes added
    // above are still the only ones.
    Run("f:AddCollisionData({X=1, Y=1}, {X=2, Y=2}, 3) f:AddCollisionData({X=1, Y=1}) f:AddCollisionData() "
        "f:AddCollisionData({X=1, Y=1}, 2, 3, true, 5)");
    EXPECT_EQ(frame.HotSpots().size() + frame.LineSegments().size() + frame.Circles().size(), 3u)
        << "other argument counts add nothing";
    // A string where the radius goes raises a script error rather than being ignored.
    EXPECT_NE(ErrorOf("f:AddCollisionData({X=1, Y=1}, 'wide', 3, true)"), "");
}

TEST_F(FrameScripts, SetBoundingRectangleMirrorsUnlessTold)
{
    struct Case {
        const char* call;
        ZorRect hv, h, v;
    };
    const ZorRect r{10, -4, 6, -2};
    // With the flag left out, the rectangle is mirrored. For top 10, left -4, right 6, bottom -2,
    // HVFlip gives {2, -6, 4, -10}. The second case overwrites the first and sets all variants to
    // the unmirrored rectangle.
    const Case cases[] = {
        {"f:SetBoundingRectangle(ZorRect(10, -4, 6, -2))", {2, -6, 4, -10}, {10, -6, 4, -2}, {2, -4, 6, -10}},
        {"f:SetBoundingRectangle(ZorRect(10, -4, 6, -2), false)", r, r, r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.call);
        EXPECT_EQ(frame.GetBoundingRectangle(NoFlip), r);
        EXPECT_EQ(frame.GetBoundingRectangle(HVFlip), c.hv);
        EXPECT_EQ(frame.GetBoundingRectangle(HFlip), c.h);
        EXPECT_EQ(frame.GetBoundingRectangle(VFlip), c.v);
    }
    // Three arguments, or a number in place of a rectangle, leave the last rectangle as it was.
    Run("f:SetBoundingRectangle(ZorRect(1, 1, 1, 1), true, 3) f:SetBoundingRectangle(5)");
    EXPECT_EQ(frame.GetBoundingRectangle(NoFlip), r) << "wrong argument counts or no handle: nothing";
    EXPECT_NE(ErrorOf("f:SetBoundingRectangle(CollisionFrame())"), "");
    // ZorRect with fewer than four arguments sets every field to zero, so only the assigned right
    // adds to the sum.
    Run("z = ZorRect(1, 2) z.right = 7");
    EXPECT_EQ(Number("z.top + z.left + z.right + z.bottom"), 7) << "too few arguments: all zero";
}

TEST_F(FrameScripts, AnimationsAndActorsKeepTheVeryObjectsTheyAreGiven)
{
    auto* actor = new CollisionActor();
    std::vector<CollisionActor*> assets{actor};
    SetGlobal("actor", actor);
    // The frame is filled again after it was added to the animation. AddCollisionFrame with no
    // argument or with a number adds no frame.
    Run("frame = CollisionFrame() frame:AddCollisionData({X=1, Y=1}, false) animation = CollisionAnimation() "
        "animation:AddCollisionFrame(frame) actor:AddCollisionAnimation(animation) "
        "frame:AddCollisionData({X=2, Y=2}, false) animation:AddCollisionFrame() animation:AddCollisionFrame(3)");
    ASSERT_EQ(actor->AnimationsCount(), 1u);
    ASSERT_EQ(actor->AnimationAt(0)->FramesCount(), 1u);
    EXPECT_EQ(actor->AnimationAt(0)->FrameAt(0)->HotSpots().size(), 2u) << "filled after it was added";
    EXPECT_NE(ErrorOf("animation:AddCollisionFrame(animation)"), "");
    EXPECT_NE(ErrorOf("actor:AddCollisionAnimation(frame)"), "");
    // DeleteAll frees the script-made animation and frame through the actor, which kills their
    // script handles.
    CollisionActor::DeleteAll(assets);
    EXPECT_NE(ErrorOf("frame:AddCollisionData({X=1, Y=1}, false)"), "") << "the freed frame's handle is dead";
}

TEST(CollisionAssets, ActorsOfSeveralAnimationsReadBackInOrder)
{
    std::vector<CollisionActor*> assets{new CollisionActor()};
    for (int a = 0; a < 2; ++a) {
        auto* animation = new CollisionAnimation();
        for (int f = 0; f < 3; ++f) {
            auto* frame = new CollisionFrame();
            // n runs 0, 1, 2, 10, 11, 12. Each frame's rectangle, segment, ids and hot spot are
            // built from n, so any frame read back can be checked on its own.
            const auto n = static_cast<float>(10 * a + f);
            // ZorRect(n, -1, 1, -n) is symmetric about both axes, so its mirrored variants equal
            // the rectangle itself.
            frame->SetBoundingRectangle(ZorRect(n, -1, 1, -n), true);
            frame->AddLineSegment(Math::Point2D(n, 0), Math::Point2D(0, n), static_cast<uint32_t>(n), true);
            frame->AddCircle(Math::Point2D(n, n), 1, 100 + static_cast<uint32_t>(n), false);
            frame->AddHotSpot(Math::Point2D(-n, n), true);
            animation->AddFrame(frame);
        }
        assets[0]->AddAnimation(animation);
    }
    Core::MemoryFile saved;
    assets[0]->Save(&saved);
    // Starting at -1 makes the zero check depend on the bytes copied. Bytes 8 to 11 hold the top
    // of the first frame, where n is 0.
    float firstTop = -1;
    std::memcpy(&firstTop, static_cast<const uint8_t*>(saved.GetData()) + 8, 4);
    EXPECT_EQ(firstTop, 0) << "animation count, frame count, then the first frame's NoFlip rectangle";

    assets.push_back(new CollisionActor());
    assets[1]->Load(&saved);
    ASSERT_FALSE(saved.HasReadFailed());
    ASSERT_EQ(assets[1]->AnimationsCount(), 2u);
    // Animation 1, frame 2 is n = 12. Its HFlip pointA is the mirror of (0,12), its circle id is
    // 100 + 12, and its VFlip hot spot is (-12,-12).
    const CollisionFrame& frame = *assets[1]->AnimationAt(1)->FrameAt(2);
    EXPECT_EQ(frame.GetBoundingRectangle(HVFlip), ZorRect(12, -1, 1, -12));
    EXPECT_EQ(frame.LineSegments()[0]->GetUserId(), 12u);
    ExpectPoint(frame.LineSegments()[0]->Get(HFlip)->pointA, 0, 12);
    EXPECT_EQ(frame.Circles()[0]->GetUserId(), 112u);
    ExpectPoint(*frame.HotSpots()[0]->Get(VFlip), -12, -12);
    CollisionActor::DeleteAll(assets);
}

// Assets that go while others still name them: the keeper frees them (their
// level ended) or a counted holder lets go of one. A body, an actor and an
// animation that outlive them find no asset where it was: no frame, no
// shapes, an empty place in the saved form; nothing reads freed memory.
TEST(CollisionAssets, WhatHasGoneLeavesItsHoldersNoAsset)
{
    struct Assets {
        CollisionFrame* frame = new CollisionFrame();
        CollisionAnimation* animation = new CollisionAnimation();
        CollisionActor* actor = new CollisionActor();
    };
    struct Case {
        const char* what;
        std::function<void(Assets&)> end;
        bool actorStays;
    };
    const Case cases[] = {
        {"the keeper frees them",
         [](Assets& a) {
             std::vector<CollisionActor*> kept{a.actor};
             CollisionActor::DeleteAll(kept);
         },
         false},
        {"a holder lets go of the frame", [](Assets& a) { Core::ObjectPtr(a.frame).Reset(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Assets a;
        a.frame->AddLineSegment({0, 0}, {4, 0}, 1, false);
        a.frame->SetBoundingRectangle(ZorRect(5, -1, 6, -2), false);
        a.animation->AddFrame(a.frame);
        a.actor->AddAnimation(a.animation);
        // An actor and an animation that share the parts but are never kept.
        std::vector<CollisionActor*> other{new CollisionActor()};
        other[0]->AddAnimation(a.animation);
        auto* sharing = new CollisionAnimation();
        sharing->AddFrame(a.frame);
        other[0]->AddAnimation(sharing);
        DynamicObject body;
        body.AddCollisionData(a.actor, 0, 0);
        body.PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
        ASSERT_EQ(body.GetLineSegments().size(), 1u);
        // The rectangle placed before the parts go is what the body must keep, since no frame is
        // left to place a new one.
        const ZorRect placed = body.GetCurrentBoundingRectangle();

        c.end(a);
        EXPECT_EQ(body.GetCollisionActor() != nullptr, c.actorStays);
        EXPECT_EQ(body.GetCurrentCollisionFrame(), nullptr);
        EXPECT_TRUE(body.GetLineSegments().empty());
        body.SetBoundingRectangle(ZorRect(1, 2, 3, 4), true);
        body.SetPosition({50, 50});
        body.ResetMotion();
        EXPECT_EQ(body.GetCurrentBoundingRectangle(), placed) << "no frame to place";
        // A copy of a body whose assets are gone must carry the same state, and PreUpdate on
        // either must not bring a frame back.
        DynamicObject copy(body);
        EXPECT_EQ(copy.GetCollisionActor() != nullptr, c.actorStays);
        for (DynamicObject* object : {&body, &copy}) {
            object->PreUpdate(CollisionEngine::GetMaximumInterpolationValue());
            EXPECT_EQ(object->GetCurrentCollisionFrame(), nullptr);
        }
        EXPECT_EQ(sharing->FrameAt(0), nullptr);
        EXPECT_EQ(other[0]->AnimationAt(0) != nullptr, c.actorStays);
        EXPECT_EQ(other[0]->AnimationsCount(), 2u) << "the places stay";

        // A gone place is saved empty, so the other keeps its index.
        Core::MemoryFile saved;
        other[0]->Save(&saved);
        std::vector<CollisionActor*> loaded{new CollisionActor()};
        loaded[0]->Load(&saved);
        ASSERT_FALSE(saved.HasReadFailed());
        ASSERT_EQ(loaded[0]->AnimationsCount(), 2u);
        // In the frame case the animation survives with an empty frame place, so one frame is read
        // back. In the keeper case the whole animation place is saved empty.
        EXPECT_EQ(loaded[0]->AnimationAt(0)->FramesCount(), c.actorStays ? 1u : 0u);
        ASSERT_EQ(loaded[0]->AnimationAt(1)->FramesCount(), 1u);
        EXPECT_TRUE(loaded[0]->AnimationAt(1)->FrameAt(0)->LineSegments().empty());
        CollisionActor::DeleteAll(loaded);
        // In the keeper case a.actor is already freed, so it is deleted here only when it stayed.
        std::vector<CollisionActor*> rest{a.actor};
        if (c.actorStays)
            CollisionActor::DeleteAll(rest);
        CollisionActor::DeleteAll(other);
    }
}

// The keeper deletes every asset reached from its actors, but one that a
// counted holder holds (a script gave it to a holder's managed objects) is
// left to that holder, which deletes it as it lets go.
TEST(CollisionAssets, TheKeeperLeavesWhatAHolderHoldsToIt)
{
    // held picks the frame, the animation or the actor as the one part a counted holder keeps.
    for (int held = 0; held < 3; ++held) {
        SCOPED_TRACE(held);
        auto* frame = new CollisionFrame();
        auto* animation = new CollisionAnimation();
        animation->AddFrame(frame);
        auto* actor = new CollisionActor();
        actor->AddAnimation(animation);
        Core::Object* const parts[] = {frame, animation, actor};
        Core::ObjectPtr holder(parts[held]);
        std::vector<Core::ScriptHandle> handles;
        for (Core::Object* part : parts)
            handles.push_back(Core::MakeScriptHandle(part));
        // The actor is listed twice, and it must still be deleted only once.
        std::vector<CollisionActor*> kept{actor, actor};
        CollisionActor::DeleteAll(kept);
        EXPECT_TRUE(kept.empty());
        // Only the held part's handle stays live; the keeper freed the other two.
        for (int part = 0; part < 3; ++part)
            EXPECT_EQ(Core::IsHandleLive(handles[static_cast<size_t>(part)]), part == held) << part;
        if (held == 2) {
            // A held actor survives, but the animation the keeper freed is no longer reachable
            // through it.
            EXPECT_EQ(actor->AnimationAt(0), nullptr) << "what the keeper freed is gone from the held actor";
        }
        // Letting go of the last holder deletes the held part, so its handle dies too.
        holder.Reset();
        EXPECT_FALSE(Core::IsHandleLive(handles[static_cast<size_t>(held)]));
    }
}

} // namespace
