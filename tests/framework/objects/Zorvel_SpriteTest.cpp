// The framework sprite: animation control over the engine sprite, the
// collision frame hand-off, the collision debug display and the saved body.
#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionAnimation.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_CollisionFrame.h"
#include "Collision2D_DynamicObject.h"
#include "Core_MemoryFile.h"
#include "Engine_Sprite.h"
#include "Engine_TransformationGroup.h"
#include "SpriteTestSupport.h"
#include "Zorvel_Circle.h"
#include "Zorvel_Line.h"
#include "Zorvel_Sprite.h"
#include "Zorvel_SpriteAnimation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Zorvel::Sprite;
using Zorvel::SpriteAnimation;

// An animation of frames frames of one delay over a 4 x 1 sheet of 64 x 16.
Core::ObjectPtr MakeAnimation(int32_t frames, float delay)
{
    // With 4 columns over a 64-pixel width each frame is 16 x 16. The ObjectPtr is returned so
    // each test holds the animation's reference while sprites are given only the raw pointer from
    // As.
    return Core::ObjectPtr(new SpriteAnimation(SpriteTest::MakeSheet(64, 16), 4, 1, frames, delay));
}

// Gives the raw pointer the Sprite constructors take. The tests keep the ObjectPtr alive for as
// long as any sprite built from that pointer is used.
SpriteAnimation* As(const Core::ObjectPtr& animation)
{
    return animation.GetAs<SpriteAnimation>();
}

// The frame index after each of count updates of dt.
std::vector<int32_t> Frames(Sprite& sprite, int count, float dt, std::vector<bool>* ends = nullptr)
{
    // Steps the engine sprite directly rather than Sprite::Tick, so frame timing is seen on its
    // own without the collision hand-off. It records one index per update, and records the end
    // flag only when ends is given.
    std::vector<int32_t> frames;
    for (int i = 0; i < count; ++i) {
        sprite.EngineSprite()->Update(dt);
        frames.push_back(sprite.CurrentFrameIndex());
        if (ends)
            ends->push_back(sprite.IsEndOfAnimation());
    }
    return frames;
}

TEST(SpriteAnimationObject, CutsTheSheetIntoFramesLeftToRightThenDown)
{
    // The frame size comes from 256 / 4 = 64 and 128 / 2 = 64. Only 6 of the grid's 8 cells become
    // frames, read along each row before the next. The loop range defaults to the whole animation,
    // 0 to 5.
    SpriteAnimation animation(SpriteTest::MakeSheet(256, 128), 4, 2, 6, 0.1f);
    EXPECT_EQ(animation.FrameWidth(), 64);
    EXPECT_EQ(animation.FrameHeight(), 64);
    ASSERT_EQ(animation.FramesCount(), 6);
    const int expected[6][2] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(animation.Frames()[i].column, expected[i][0]);
        EXPECT_EQ(animation.Frames()[i].row, expected[i][1]);
    }
    EXPECT_EQ(animation.LoopStartingFrame(), 0);
    EXPECT_EQ(animation.LoopEndingFrame(), 5);
    EXPECT_EQ(animation.Name(), "");
    // Integer division: 100 / 3 gives 33 and drops the remainder.
    EXPECT_EQ(SpriteAnimation(SpriteTest::MakeSheet(100, 100), 3, 1, 1, 0.0f).FrameWidth(), 33);
    // A grid of no columns is read as one column.
    EXPECT_EQ(SpriteAnimation(SpriteTest::MakeSheet(100, 100), 0, 0, 2, 0.0f).FrameWidth(), 100);

    // A default animation has no sheet and no frames. FrameDelay for a frame that does not exist
    // answers 0, and the loop end and the name can still be set.
    SpriteAnimation bare;
    bare.ChangeLoopEndingFrame(4);
    bare.ChangeName("idle");
    EXPECT_EQ(bare.FramesCount(), 0);
    EXPECT_EQ(bare.FrameDelay(0), 0.0f);
    EXPECT_EQ(bare.LoopEndingFrame(), 4);
    EXPECT_EQ(bare.Name(), "idle");
}

TEST(SpriteAnimationObject, NameAndLoopRangeSetLaterReachEverySpriteBuiltFromIt)
{
    Core::ObjectPtr walk = MakeAnimation(4, 0.1f);
    Sprite a(As(walk));
    Sprite b(As(walk));
    // The name is set after both sprites were built, so each sprite reads it through the shared
    // animation rather than from a copy taken at construction.
    As(walk)->ChangeName("walk");
    EXPECT_EQ(a.CurrentAnimationName(), "walk");
    EXPECT_EQ(b.CurrentAnimationName(), "walk");
}

TEST(SpriteAnimationControl, NewSpriteStandsOnFrameZeroUntilPlayed)
{
    Core::ObjectPtr walk = MakeAnimation(4, 0.5f);
    Sprite sprite(As(walk));
    // A new sprite loops by default but does not play, so three updates of a whole second each
    // leave it on frame 0.
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_TRUE(sprite.Loop());
    EXPECT_EQ(Frames(sprite, 3, 1.0f), (std::vector<int32_t>{0, 0, 0}));
    // The engine sprite hangs under the framework object's scene node.
    EXPECT_EQ(sprite.EngineSprite()->GetParent(), sprite.SceneNode());
}

TEST(SpriteAnimationControl, TimingTables)
{
    struct Case {
        const char* name;
        int32_t frames;
        float delay, speed, dt;
        bool loop;
        int32_t loopStart, loopEnd;
        std::vector<int32_t> expected;
        std::vector<bool> ends;
    };
    // Tracing "strictly greater": updates of 0.25 bring the timer to 0.25, 0.5 and 0.75, and only
    // 0.75 passes the 0.5 delay, giving frame 1. Frame 2 then takes three more updates, which fits
    // a timer that restarts from zero at each change. The end flag is set on the update that wraps
    // or would pass the last frame, not on the one that reaches it. In "no loop", frame 2 is
    // reached on update two but flagged only on update three.
    const Case cases[] = {
        // The frame changes only when the timer is strictly past the delay.
        {"strictly greater", 4, 0.5f, 1.0f, 0.25f, true, 0, 3, {0, 0, 1, 1, 1, 2}, {false, false, false, false, false, false}},
        // Never more than one frame per update.
        {"one frame per update", 4, 0.1f, 2.0f, 0.25f, true, 0, 3, {1, 2, 3, 0, 1}, {false, false, false, true, false}},
        // Once through to the loop end, then round the loop range.
        {"loop range", 4, 0.0f, 1.0f, 0.1f, true, 1, 2, {1, 2, 1, 2, 1}, {false, false, true, false, true}},
        // Without the loop the sprite stops on its last frame.
        {"no loop", 3, 0.0f, 1.0f, 0.1f, false, 0, 2, {1, 2, 2, 2}, {false, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Core::ObjectPtr animation = MakeAnimation(c.frames, c.delay);
        // The loop range is set on the shared animation before the sprite is built.
        As(animation)->ChangeLoopStartingFrame(c.loopStart);
        As(animation)->ChangeLoopEndingFrame(c.loopEnd);
        Sprite sprite(As(animation));
        sprite.ChangeLoop(c.loop);
        sprite.ChangeAnimationSpeed(c.speed);
        // Speed scales dt. In "one frame per update", 2 x 0.25 = 0.5 per update is five times the
        // delay, yet the frame moves by only one.
        sprite.Play(true);
        std::vector<bool> ends;
        EXPECT_EQ(Frames(sprite, static_cast<int>(c.expected.size()), c.dt, &ends), c.expected);
        EXPECT_EQ(ends, c.ends);
    }
}

TEST(SpriteAnimationControl, PlayAfterTheEndStartsAgainAndStopKeepsTheTimer)
{
    Core::ObjectPtr animation = MakeAnimation(3, 0.0f);
    Sprite sprite(As(animation));
    sprite.ChangeLoop(false);
    sprite.Play(true);
    // With three frames and no loop, the updates give frames 1, 2 and 2, and the third one ends
    // the animation and stops playing.
    Frames(sprite, 3, 0.1f);
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_TRUE(sprite.IsEndOfAnimation());
    // Playing again after the end restarts at frame 0 rather than staying on the last frame.
    sprite.Play(true);
    EXPECT_EQ(sprite.CurrentFrameIndex(), 0);
    EXPECT_TRUE(sprite.IsPlaying());

    Core::ObjectPtr slow = MakeAnimation(4, 0.5f);
    Sprite walker(As(slow));
    walker.Play(true);
    Frames(walker, 4, 0.25f); // frame 1, timer 0.25
    // Stop rewinds to frame 0 but keeps the 0.25 already gathered in the frame timer.
    walker.Stop();
    EXPECT_EQ(walker.CurrentFrameIndex(), 0);
    EXPECT_FALSE(walker.IsPlaying());
    EXPECT_FLOAT_EQ(walker.EngineSprite()->GetFrameTimer(), 0.25f);
    // IsPaused tells a pause apart from a stop, while IsPlaying is false for both.
    walker.Pause();
    EXPECT_TRUE(walker.IsPaused());
    EXPECT_FALSE(walker.IsPlaying());
}

TEST(SpriteAnimationControl, NegativeSpeedStandsStill)
{
    Core::ObjectPtr animation = MakeAnimation(4, 0.0f);
    Sprite sprite(As(animation));
    // A negative speed is clamped to zero, so playing leaves the frame where it is.
    sprite.ChangeAnimationSpeed(-2.0f);
    EXPECT_EQ(sprite.AnimationSpeed(), 0.0f);
    sprite.Play(true);
    EXPECT_EQ(Frames(sprite, 3, 0.5f), (std::vector<int32_t>{0, 0, 0}));
}

TEST(SpriteAnimationControl, SelectingTheCurrentIndexOrFrameChangesNothing)
{
    Core::ObjectPtr walk = MakeAnimation(4, 0.5f);
    Core::ObjectPtr jump = MakeAnimation(2, 0.5f);
    As(walk)->ChangeName("walk");
    As(jump)->ChangeName("jump");
    Sprite sprite(std::vector<SpriteAnimation*>{As(walk), As(jump)});
    sprite.Play(true);
    Frames(sprite, 4, 0.25f); // frame 1, timer 0.25
    // Both calls name what is already current, so neither one resets the frame or the 0.25 in the
    // timer.
    sprite.ChangeCurrentAnimationIndex(0, true);
    sprite.ChangeCurrentFrameIndex(1, true);
    EXPECT_EQ(sprite.CurrentFrameIndex(), 1);
    EXPECT_FLOAT_EQ(sprite.EngineSprite()->GetFrameTimer(), 0.25f);

    sprite.ChangeCurrentAnimationName("jump", false);
    EXPECT_EQ(sprite.CurrentAnimationIndex(), 1);
    // An unknown name gives index 0, here moving the sprite away from jump.
    sprite.ChangeCurrentAnimationName("nobody", false);
    EXPECT_EQ(sprite.CurrentAnimationIndex(), 0);
    // A frame index of 9 is out of range for walk and gives frame 0.
    sprite.ChangeCurrentFrameIndex(9, true);
    EXPECT_EQ(sprite.CurrentFrameIndex(), 0);
    // Walk has 4 frames, so its last frame is 3.
    sprite.GoToLastFrame(true);
    EXPECT_EQ(sprite.CurrentFrameIndex(), 3);
    EXPECT_EQ(sprite.AnimationFramesCount(1), 2);
    EXPECT_EQ(sprite.AnimationFrameWidth(0), 16);
    EXPECT_EQ(sprite.FrameDelay(1, 0), 0.5f);
}

TEST(SpriteAnimationControl, SpriteWithoutAnimationsAnswersDefaults)
{
    // Without an animation there is no engine sprite. Play, the flips and Tick change nothing, and
    // the queries answer false or 0, even IsInViewport given a null argument.
    Sprite sprite;
    sprite.Play(true);
    sprite.ChangeFlipHorizontal(true);
    sprite.Tick(0.1f);
    EXPECT_EQ(sprite.EngineSprite(), nullptr);
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_EQ(sprite.CurrentFrameDelay(), 0.0f);
    EXPECT_FALSE(sprite.IsInViewport(nullptr));
}

// A sprite with a dynamic collision object whose actor has two animations
// of one frame; the second one's segment and circle mark it.
class SpriteCollision : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first frame's bounding rectangle is what the bounding rectangle display draws.
        auto* first = new Collision2D::CollisionFrame();
        first->AddLineSegment(Math::Vector2D(1, 0), Math::Vector2D(2, 0), 1, true);
        first->AddLineSegment(Math::Vector2D(0, 1), Math::Vector2D(0, 2), 2, true);
        first->AddLineSegment(Math::Vector2D(3, 3), Math::Vector2D(4, 4), 3, true);
        first->SetBoundingRectangle(Collision2D::ZorRect{-1, -2, 6, 3}, true);
        auto* second = new Collision2D::CollisionFrame();
        second->AddLineSegment(Math::Vector2D(1, 2), Math::Vector2D(5, 2), 4, true);
        second->AddLineSegment(Math::Vector2D(0, 0), Math::Vector2D(0, 7), 5, true);
        second->AddCircle(Math::Vector2D(3, 4), 10, 6, true);
        // Each collision animation holds one frame, in the same order as the sprite's walk and
        // jump, so animation index 1 picks the second frame.
        auto* walk = new Collision2D::CollisionAnimation();
        walk->AddFrame(first);
        auto* jump = new Collision2D::CollisionAnimation();
        jump->AddFrame(second);
        auto* actor = new Collision2D::CollisionActor();
        actor->AddAnimation(walk);
        actor->AddAnimation(jump);
        // The actor goes into assets, which TearDown deletes with DeleteAll only after the sprite
        // has been released.
        assets.push_back(actor);

        // hold owns the sprite and releases it. sprite stays a raw pointer for the tests to use.
        sprite = new Sprite(std::vector<SpriteAnimation*>{As(walkAnimation), As(jumpAnimation)});
        hold = Core::ObjectPtr(sprite);
        // The debug lines are inserted into this layer's host and take their z order from this 2.
        sprite->ChangeLayer(&layer);
        sprite->ChangeZOrder(2.0f);
        // AddCollision answers 0 on failure. The object is then fetched back through
        // DynamicCollisionObject.
        ASSERT_NE(sprite->AddCollision(new Collision2D::DynamicObject(), 0), 0u);
        object = sprite->DynamicCollisionObject();
        ASSERT_NE(object, nullptr);
        // Actor index 0 selects the actor added here for both the frame hand-off and the display.
        object->AddCollisionData(actor, 0, 0);
        sprite->ChangeCollisionActorIndex(0);
    }

    void TearDown() override
    {
        // The sprite leaves the layer while it is still alive, before its last reference is
        // dropped. The host's record of inserted objects is emptied before the actors are deleted.
        sprite->ChangeLayer(nullptr);
        hold.Reset();
        host.inserted.clear();
        Collision2D::CollisionActor::DeleteAll(assets);
    }

    SpriteTest::LayerHost host;
    Zorvel::GameObject layer;
    std::vector<Collision2D::CollisionActor*> assets;
    // Both sprite animations have one frame each, matching the one-frame collision animations.
    Core::ObjectPtr walkAnimation = MakeAnimation(1, 0.0f);
    Core::ObjectPtr jumpAnimation = MakeAnimation(1, 0.0f);
    Sprite* sprite = nullptr;
    Core::ObjectPtr hold;
    Collision2D::DynamicObject* object = nullptr;

    // The display shows the shapes the last collision step placed: a tick
    // hands the frame over, the step places it, the next tick shows it.
    void TickAfterCollisionStep()
    {
        sprite->Tick(0.0f);
        object->PreUpdate(Collision2D::CollisionEngine::GetMaximumInterpolationValue());
        sprite->Tick(0.0f);
    }
};

TEST_F(SpriteCollision, TickHandsTheFrameAndFlipsToTheCollisionObject)
{
    // Jump is selected without a restart. The tick writes the animation index and the flips into
    // the object's frameChoice, and PreUpdate places the shapes.
    sprite->ChangeCurrentAnimationIndex(1, false);
    sprite->ChangeFlipHorizontal(true);
    sprite->Tick(0.0f);
    object->PreUpdate(Collision2D::CollisionEngine::GetMaximumInterpolationValue());
    EXPECT_EQ(object->frameChoice.animationIndex, 1u);
    EXPECT_TRUE(object->frameChoice.horizontalFlip);
    EXPECT_FALSE(object->frameChoice.verticalFlip);
    // The horizontally flipped segment runs from the mirrored end to the
    // mirrored start.
    ASSERT_EQ(object->GetLineSegments().size(), 2u);
    // Segment (1,2)-(5,2) flipped horizontally gives x values of -5 and -1. pointA takes the
    // mirrored end, so the segment's direction reverses.
    EXPECT_EQ(object->GetCurrentLineSegments()[0]->pointA.x, -5.0f);
    EXPECT_EQ(object->GetCurrentLineSegments()[0]->pointB.x, -1.0f);

    sprite->ChangeFlipVertical(true);
    sprite->Tick(0.0f);
    object->PreUpdate(Collision2D::CollisionEngine::GetMaximumInterpolationValue());
    // With both flips on, the y of 2 becomes -2 and the circle centre (3, 4) becomes (-3, -4).
    EXPECT_EQ(object->GetCurrentLineSegments()[0]->pointA.y, -2.0f);
    EXPECT_EQ(object->GetCurrentCircles()[0]->center.x, -3.0f);
    EXPECT_EQ(object->GetCurrentCircles()[0]->center.y, -4.0f);
}

TEST_F(SpriteCollision, CollisionDataDisplayFollowsTheFrameAndGoesWhenSwitchedOff)
{
    sprite->SetCollisionDataVisible(true);
    sprite->SetCollisionDataColor(Math::Color(1, 0, 0, 1));
    TickAfterCollisionStep();
    // Three lines are made for the walk frame's three segments, each inserted into the layer host,
    // and there are no circles.
    ASSERT_EQ(sprite->DebugLinesCount(), 3u);
    EXPECT_EQ(sprite->DebugCirclesCount(), 0u);
    EXPECT_EQ(host.inserted.size(), 3u);
    Zorvel::Line* third = sprite->DebugLineAt(2);
    // Debug shapes sit 0.1 above the sprite's z order: 2 + 0.1.
    EXPECT_FLOAT_EQ(third->ZOrder(), 2.1f);
    EXPECT_EQ(third->ModulationColor().r, 1.0f);
    // The third line starts at the third segment's point (3, 3).
    EXPECT_EQ(third->Start().x, 3.0f);

    // A frame of two segments: the first two lines follow it, the third
    // keeps its place; one circle is made.
    sprite->ChangeCurrentAnimationIndex(1, false);
    sprite->ChangeZOrder(5.0f);
    TickAfterCollisionStep();
    EXPECT_EQ(sprite->DebugLinesCount(), 3u);
    EXPECT_EQ(sprite->ShownSegmentsCount(), 2);
    EXPECT_EQ(sprite->DebugLineAt(0)->End().x, 5.0f);
    EXPECT_EQ(third->Start().x, 3.0f);
    EXPECT_TRUE(third->Visible());
    ASSERT_EQ(sprite->DebugCirclesCount(), 1u);
    // The circle takes the frame circle's radius of 10 and centre x of 3, and a z order of 5 + 0.1
    // after the change.
    EXPECT_EQ(sprite->DebugCircleAt(0)->Radius(), 10.0f);
    EXPECT_EQ(sprite->DebugCircleAt(0)->Position().x, 3.0f);
    EXPECT_FLOAT_EQ(sprite->DebugCircleAt(0)->ZOrder(), 5.1f);

    // keep holds a reference, so third can still be inspected after the sprite lets go of it.
    Core::ObjectPtr keep(third);
    // Switching the display off requests destruction of every debug shape and empties the lists
    // and the shown count.
    sprite->SetCollisionDataVisible(false);
    EXPECT_TRUE(third->IsDestroyRequested());
    EXPECT_EQ(sprite->DebugLinesCount(), 0u);
    EXPECT_EQ(sprite->DebugCirclesCount(), 0u);
    EXPECT_EQ(sprite->ShownSegmentsCount(), 0);
    sprite->SetCollisionDataVisible(true);
    // Switched back on, the display is rebuilt from the current jump frame, so only two lines are
    // made.
    TickAfterCollisionStep();
    EXPECT_EQ(sprite->DebugLinesCount(), 2u);
}

TEST_F(SpriteCollision, BoundingRectangleEdgesFormOneClosedLoop)
{
    sprite->MoveToXY(10.0f, 20.0f);
    sprite->SetBoundingRectangleVisible(true);
    TickAfterCollisionStep();
    // Each edge must end where the next one starts, and edge 3 wraps round to edge 0.
    for (int side = 0; side < 4; ++side) {
        Zorvel::Line* edge = sprite->BoundingRectangleEdge(side);
        Zorvel::Line* next = sprite->BoundingRectangleEdge((side + 1) % 4);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->End().x, next->Start().x);
        EXPECT_EQ(edge->End().y, next->Start().y);
    }
    EXPECT_EQ(sprite->BoundingRectangleEdge(0)->Start().x, 8.0f);
    EXPECT_EQ(sprite->BoundingRectangleEdge(0)->Start().y, 19.0f);
    EXPECT_EQ(sprite->BoundingRectangleEdge(1)->End().y, 23.0f);
    Zorvel::Line* top = sprite->BoundingRectangleEdge(0);
    Core::ObjectPtr keep(top);
    // Hiding the rectangle requests destruction of its edges and clears them, so edge 0 answers
    // null.
    sprite->SetBoundingRectangleVisible(false);
    EXPECT_TRUE(top->IsDestroyRequested());
    EXPECT_EQ(sprite->BoundingRectangleEdge(0), nullptr);
}

TEST_F(SpriteCollision, NoActorIndexShowsNothing)
{
    // An index of -1 selects no actor, so neither display builds anything and nothing reaches the
    // layer host.
    sprite->ChangeCollisionActorIndex(-1);
    sprite->SetCollisionDataVisible(true);
    sprite->SetBoundingRectangleVisible(true);
    sprite->Tick(0.0f);
    EXPECT_EQ(sprite->DebugLinesCount(), 0u);
    EXPECT_EQ(sprite->BoundingRectangleEdge(0), nullptr);
    EXPECT_TRUE(host.inserted.empty());
}

TEST_F(SpriteCollision, CloneCopiesSettingsButMakesItsOwnDisplay)
{
    sprite->SetCollisionDataVisible(true);
    sprite->Tick(0.0f);
    sprite->ChangeCurrentFrameIndex(0, true);
    sprite->Play(true);
    // Create copies settings such as visibility, actor index, shown count and playing state. It
    // does not copy the debug lines, and the clone gets its own engine sprite under its own scene
    // node.
    Core::ObjectPtr copy(sprite->Create());
    auto* clone = copy.GetAs<Sprite>();
    EXPECT_TRUE(clone->CollisionDataVisible());
    EXPECT_EQ(clone->CollisionActorIndex(), 0);
    EXPECT_EQ(clone->ShownSegmentsCount(), 3);
    EXPECT_EQ(clone->DebugLinesCount(), 0u);
    EXPECT_TRUE(clone->IsPlaying());
    EXPECT_NE(clone->EngineSprite(), sprite->EngineSprite());
    EXPECT_EQ(clone->EngineSprite()->GetParent(), clone->SceneNode());
}

TEST(SpriteSaveLoad, BodyRoundTripsByteForByteAndKeepsTheAnimationState)
{
    Core::ObjectPtr walk = MakeAnimation(4, 0.25f);
    Core::ObjectPtr jump = MakeAnimation(2, 0.5f);
    As(jump)->ChangeName("jump");
    Core::ObjectPtr hold(new Sprite(std::vector<SpriteAnimation*>{As(walk), As(jump)}));
    auto* sprite = hold.GetAs<Sprite>();
    sprite->ChangeCurrentAnimationIndex(1, true);
    sprite->ChangeCurrentFrameIndex(1, true);
    sprite->ChangeFlipVertical(true);
    sprite->ChangeLoop(false);
    sprite->ChangeAnimationSpeed(1.5f);
    sprite->Play(true);
    sprite->SetHUDObject(true);
    sprite->ChangeCollisionActorIndex(3);
    sprite->SetCollisionDataColor(Math::Color(0.5f, 0.25f, 1, 1));
    sprite->SetBoundingRectangleColor(Math::Color(1, 1, 1, 1));
    // Advances the timer by 0.1 so the load can show that the timer is not kept.
    sprite->EngineSprite()->Update(0.1f);

    Core::MemoryFile saved;
    saved.WriteObject(sprite);
    Core::MemoryFile in(saved.GetData(), saved.GetLength());
    Core::ObjectPtr loadedHold(in.ReadObjectAs<Sprite>());
    auto* loaded = loadedHold.GetAs<Sprite>();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->AnimationsCount(), 2u);
    EXPECT_EQ(loaded->CurrentAnimationIndex(), 1);
    EXPECT_EQ(loaded->CurrentAnimationName(), "jump");
    EXPECT_EQ(loaded->CurrentFrameIndex(), 1);
    EXPECT_TRUE(loaded->FlipVertical());
    EXPECT_FALSE(loaded->FlipHorizontal());
    EXPECT_FALSE(loaded->Loop());
    EXPECT_EQ(loaded->AnimationSpeed(), 1.5f);
    EXPECT_TRUE(loaded->IsPlaying());
    EXPECT_TRUE(loaded->IsHUDObject());
    EXPECT_EQ(loaded->CollisionActorIndex(), 3);
    EXPECT_EQ(loaded->CollisionDataColor().g, 0.25f);
    // The 0.1 of timer comes back as 0, and the bounding rectangle's red of 1 comes back as 0. The
    // byte-equal save below holds even though both differ, so neither value is part of the body.
    EXPECT_EQ(loaded->EngineSprite()->GetFrameTimer(), 0.0f);
    EXPECT_EQ(loaded->BoundingRectangleColor().r, 0.0f);

    // Written again, the loaded sprite gives the same bytes.
    Core::MemoryFile first;
    // Save writes the body alone, so the two bodies can be compared byte for byte.
    sprite->Save(&first);
    Core::MemoryFile second;
    loaded->Save(&second);
    ASSERT_EQ(first.GetLength(), second.GetLength());
    std::vector<uint8_t> a(first.GetData(), first.GetData() + first.GetLength());
    std::vector<uint8_t> b(second.GetData(), second.GetData() + second.GetLength());
    EXPECT_EQ(a, b);
}

TEST(SpriteSaveLoad, TruncatedBodiesLoadWithoutCrashing)
{
    Core::ObjectPtr walk = MakeAnimation(2, 0.25f);
    Core::ObjectPtr hold(new Sprite(As(walk)));
    Core::MemoryFile saved;
    saved.WriteObject(hold.Get());
    // Every strict prefix must set the read-failed flag. Any sprite that still comes back is
    // ticked to show that it can be used.
    for (int length = 0; length < saved.GetLength(); ++length) {
        Core::MemoryFile prefix(saved.GetData(), length);
        Core::ObjectPtr loaded(prefix.ReadObject());
        EXPECT_TRUE(prefix.HasReadFailed()) << length;
        if (auto* sprite = dynamic_cast<Sprite*>(loaded.Get()))
            sprite->Tick(0.1f);
    }
    Core::MemoryFile whole(saved.GetData(), saved.GetLength());
    Core::ObjectPtr loaded(whole.ReadObject());
    EXPECT_FALSE(whole.HasReadFailed());
    EXPECT_NE(dynamic_cast<Sprite*>(loaded.Get()), nullptr);
}

} // namespace

namespace {

TEST(SpriteNetwork, ReplicaShowsTheSendersFrameAndDoesNotAnimate)
{
    Core::ObjectPtr walk = MakeAnimation(4, 0.0f);
    Core::ObjectPtr jump = MakeAnimation(3, 0.0f);
    As(jump)->ChangeName("jump");
    Sprite host(std::vector<SpriteAnimation*>{As(walk), As(jump)});
    Sprite replica(std::vector<SpriteAnimation*>{As(walk), As(jump)});
    host.ChangeCurrentAnimationIndex(1, false);
    host.ChangeCurrentFrameIndex(2, false);
    host.ChangeFlipHorizontal(true);
    host.SetHUDObject(true);
    replica.Play(true);
    Core::MemoryFile sync;
    // The receiver reads the whole sync record and stops playing. An update of 0.5 with a delay of
    // 0 then leaves it on frame 2.
    host.NetworkSyncSend(&sync);
    replica.NetworkSyncReceive(&sync);
    EXPECT_EQ(sync.GetRemaining(), 0u);
    EXPECT_EQ(replica.CurrentAnimationIndex(), 1);
    EXPECT_EQ(replica.CurrentFrameIndex(), 2);
    EXPECT_TRUE(replica.FlipHorizontal());
    EXPECT_TRUE(replica.IsHUDObject());
    EXPECT_FALSE(replica.IsPlaying());
    replica.EngineSprite()->Update(0.5f);
    EXPECT_EQ(replica.CurrentFrameIndex(), 2);
}

} // namespace
