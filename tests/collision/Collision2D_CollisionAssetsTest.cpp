// Sprite collision assets: flip variants of frames, the frame and variant a
// dynamic object takes from its sprite's state, and the saved form.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicCollisionCircle.h"
#include "Collision2D_DynamicCollisionLineSegment.h"
#include "Collision2D_DynamicObject.h"
#include "Core_MemoryFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace Collision2D;

void ExpectPoint(const Math::Vector2D& p, float x, float y)
{
    EXPECT_FLOAT_EQ(p.x, x);
    EXPECT_FLOAT_EQ(p.y, y);
}

TEST(CollisionFrame, MirroredShapesHaveTheirFourVariants)
{
    CollisionFrame frame;
    frame.AddLineSegment(Math::Vector2D(1, 2), Math::Vector2D(5, 2), 7, true);
    frame.AddCircle(Math::Vector2D(3, 4), 10, 9, true);
    frame.AddCircle(Math::Vector2D(3, 4), 2, 0, false);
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

TEST_F(ActorFixture, FlipsSelectTheVariantOfTheFrameState)
{
    DynamicObject object;
    object.AddCollisionData(actor, 0, 0);
    object.SetPosition(Math::Vector2D(100, 50));
    ASSERT_EQ(object.WorldSegments().size(), 1u);
    ExpectPoint(object.WorldSegments()[0].start, 101, 50);

    struct Case {
        bool h, v;
        float startX, startY, centerX, centerY, left, top;
    };
    const Case cases[] = {
        {false, false, 101, 52, 103, 54, 98, 49},
        {true, false, 95, 52, 97, 54, 94, 49},
        {false, true, 105, 48, 103, 46, 98, 47},
        {true, true, 95, 48, 97, 46, 94, 47},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        object.SetFrameState(1, 0, c.h, c.v);
        const std::vector<WorldSegment> segments = object.WorldSegments();
        const std::vector<WorldCircle> circles = object.WorldCircles();
        ASSERT_EQ(segments.size(), 1u);
        ASSERT_EQ(circles.size(), 1u);
        ExpectPoint(segments[0].start, c.startX, c.startY);
        ExpectPoint(circles[0].center, c.centerX, c.centerY);
        EXPECT_EQ(circles[0].radius, 10);
        const ZorRect box = object.GetBoundingRectangle();
        EXPECT_FLOAT_EQ(box.left, c.left);
        EXPECT_FLOAT_EQ(box.top, c.top);
    }
}

TEST_F(ActorFixture, FrameStateNamingNoFrameGivesNoShapes)
{
    DynamicObject object;
    EXPECT_TRUE(object.WorldSegments().empty());
    object.AddCollisionData(actor, 0, 0);
    for (auto [animation, frame] : {std::pair{2, 0}, std::pair{0, 1}, std::pair{-1, 0}}) {
        object.SetFrameState(animation, frame, false, false);
        EXPECT_TRUE(object.WorldSegments().empty());
        EXPECT_TRUE(object.WorldCircles().empty());
        EXPECT_EQ(object.GetBoundingRectangle().right, 0);
    }
}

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
    for (int64_t length = 0; length < saved.GetLength(); ++length) {
        Core::MemoryFile prefix(bytes, static_cast<int>(length));
        std::vector<CollisionActor*> loaded{new CollisionActor()};
        loaded[0]->Load(&prefix);
        EXPECT_TRUE(prefix.HasReadFailed()) << length;
        CollisionActor::DeleteAll(loaded);
    }
    Core::MemoryFile huge;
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
    CollisionActor::DeleteAll(assets);
    EXPECT_TRUE(assets.empty());
}

} // namespace
