/*
 * Exercises the sprite leaf through the fixture's one-viewport scene graph. Each test builds
 * sprites below translated groups, then drives them with SetPlaying, Update, Pause and the
 * selection calls. It checks the frame index, frame timer, end flag and playing state, or the
 * items Render submits to the fixture's queue. Step tables replay a sequence of updates through
 * RunSteps in order, so each expectation depends on the state the previous update left behind.
 */
#include "Engine_Camera.h"
#include "Engine_SceneGraph.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_TransformationGroup.h"
#include "Engine_Viewport.h"
#include "LeafTestSupport.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Engine::Sprite;
using Engine::SpriteAnimation;
using Engine::SpriteFrame;

// A sprite below a transformation group of the scene graph, over
// animations cut from a 256 x 128 sheet in 32 x 16 frames.
class SceneSprite : public SceneTest::OneViewportSceneFixture {
protected:
    // With 32 x 16 frames on this sheet a cell spans 32 / 256 = 0.125 of U and 16 / 128 = 0.125 of
    // V, which the texture-rect expectations below rely on.
    Core::ObjectPtr sheet = LeafTest::MakeSheet(256, 128);

    // An animation of frames with the given delays, at cells (i, 2 i).
    Core::ObjectPtr Animation(const std::vector<float>& delays, const char* name = "")
    {
        // Frame i sits at column i, row 2 i, so three delays give cells (0, 0), (1, 2) and (2, 4);
        // the last-frame checks read column 2, row 4 from this pattern.
        SpriteAnimation::FrameList frames;
        for (size_t i = 0; i < delays.size(); ++i)
            frames.push_back(SpriteFrame{static_cast<int32_t>(i), static_cast<int32_t>(2 * i), delays[i]});
        Core::ObjectPtr animation(CORE_NEW SpriteAnimation(sheet, 32, 16, frames));
        animation.GetAs<SpriteAnimation>()->SetName(name);
        return animation;
    }

    // A sprite over the animations, hung below a group at (x, y).
    Core::ObjectPtr AddSprite(const Sprite::AnimationList& animations, float x = 0.0f, float y = 0.0f)
    {
        // The group's translation is the sprite's world position: the quad test expects m[12] and
        // m[13] to equal the x and y passed here.
        Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, 0.0f);
        holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
        Core::ObjectPtr sprite(CORE_NEW Sprite(animations));
        holder.GetAs<Engine::Group>()->AddChild(sprite);
        graph.AddChild(holder);
        return sprite;
    }
};

TEST_F(SceneSprite, ANewSpriteIsStoppedOnItsFirstFrame)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.1f, 0.1f})});
    Sprite& sprite = *ref.GetAs<Sprite>();
    EXPECT_FALSE(sprite.IsPlaying());
    EXPECT_FALSE(sprite.IsPaused());
    EXPECT_TRUE(sprite.GetLoop());
    EXPECT_EQ(sprite.GetAnimationSpeed(), 1.0f);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);
    EXPECT_EQ(sprite.GetModulationColor().r, 1.0f);
    // A sprite that is not playing ignores Update, even with a step fifty times the frame delay,
    // so frame and timer stay at zero.
    sprite.Update(5.0f);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);
    EXPECT_EQ(sprite.GetFrameTimer(), 0.0f);
    // The local box is the unit quad.
    EXPECT_EQ(sprite.GetBoundingVolume().GetLocalBox().corners[0].x, 0.5f);
    EXPECT_EQ(sprite.GetBoundingVolume().GetLocalBox().corners[6].z, -1.0f);
}

// One update of a playing sprite: the step, and what it leaves.
struct Step {
    float dt;
    uint32_t frame;
    float timer;
    bool end;
    bool playing;
};

// Applies each step's dt in order and checks all four results after it; the step index in each
// message locates the failing update, since later steps inherit the earlier ones' state.
void RunSteps(Sprite& sprite, const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        sprite.Update(steps[i].dt);
        EXPECT_EQ(sprite.GetCurrentFrameIndex(), steps[i].frame) << "step " << i;
        EXPECT_EQ(sprite.GetFrameTimer(), steps[i].timer) << "step " << i;
        EXPECT_EQ(sprite.IsEndOfAnimation(), steps[i].end) << "step " << i;
        EXPECT_EQ(sprite.IsPlaying(), steps[i].playing) << "step " << i;
    }
}

// Trace: 0.25 then 0.5 equals the 0.5 delay and stays on frame 0; 0.75 exceeds it, so the sprite
// moves to frame 1 and the timer restarts at zero instead of keeping the 0.25 excess.
TEST_F(SceneSprite, ATimerEqualToTheDelayDoesNotLeaveTheFrame)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.5f, 0.5f, 0.5f})});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetPlaying(true);
    RunSteps(sprite, {{0.25f, 0, 0.25f, false, true},
                      {0.25f, 0, 0.5f, false, true}, // equal: stays
                      {0.25f, 1, 0.0f, false, true}, // larger: next frame, timer restarts
                      {0.0f, 1, 0.0f, false, true}});
}

// With 0.1 s delays each 0.25 step still moves exactly one frame and resets the timer to 0. After
// frame 3 the sprite wraps to 0 with the end flag set, and the next update clears the flag while
// accumulating 0.05.
TEST_F(SceneSprite, ALongStepAdvancesOneFrameAndDropsTheRest)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.1f, 0.1f, 0.1f, 0.1f})});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetPlaying(true);
    RunSteps(sprite, {{0.25f, 1, 0.0f, false, true},
                      {0.25f, 2, 0.0f, false, true},
                      {0.25f, 3, 0.0f, false, true},
                      {0.25f, 0, 0.0f, true, true}, // wraps: the flag for one update
                      {0.05f, 0, 0.05f, false, true}});
}

// With the loop range 2..4 the first pass plays 1, 2, 3, 4 from the start. Every wrap then returns
// to frame 2 rather than 0 and sets the end flag for that one update.
TEST_F(SceneSprite, ALoopCyclesThroughItsRangeRaisingTheFlagAtEachWrap)
{
    Core::ObjectPtr animation = Animation({0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f});
    animation.GetAs<SpriteAnimation>()->SetLoopStartingFrame(2);
    animation.GetAs<SpriteAnimation>()->SetLoopEndingFrame(4);
    Core::ObjectPtr ref = AddSprite({animation});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetPlaying(true);
    RunSteps(sprite, {{0.25f, 1, 0.0f, false, true},
                      {0.25f, 2, 0.0f, false, true},
                      {0.25f, 3, 0.0f, false, true},
                      {0.25f, 4, 0.0f, false, true},
                      {0.25f, 2, 0.0f, true, true},
                      {0.25f, 3, 0.0f, false, true},
                      {0.25f, 4, 0.0f, false, true},
                      {0.25f, 2, 0.0f, true, true}});
}

// Without looping, the advance past frame 2 keeps frame 2, sets the end flag and stops playback;
// starting again returns to frame 0.
TEST_F(SceneSprite, WithoutLoopTheLastFrameStaysAndPlayStartsAgain)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.1f, 0.1f, 0.1f})});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetLoop(false);
    sprite.SetPlaying(true);
    RunSteps(sprite, {{0.25f, 1, 0.0f, false, true},
                      {0.25f, 2, 0.0f, false, true},
                      {0.25f, 2, 0.0f, true, false}, // stays on the last frame, stopped
                      {0.25f, 2, 0.0f, true, false}}); // the flag stays while stopped
    sprite.SetPlaying(true);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);
    EXPECT_TRUE(sprite.IsPlaying());
}

// Trace: 0.75 exceeds the 0.5 delay, so the sprite moves to frame 1 with timer 0, and 0.25 more
// leaves timer 0.25. Pause freezes both, so Update(1.0) changes nothing. Stopping resets the frame
// to 0 but keeps the 0.25, which the later 0.375 step adds to.
TEST_F(SceneSprite, PauseResumesWhereItWasAndStopStartsAgainWithTheTimer)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.5f, 0.5f, 0.5f})});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetPlaying(true);
    sprite.Update(0.75f);
    sprite.Update(0.25f);
    ASSERT_EQ(sprite.GetCurrentFrameIndex(), 1u);
    sprite.Pause();
    EXPECT_TRUE(sprite.IsPaused());
    EXPECT_FALSE(sprite.IsPlaying());
    sprite.Update(1.0f);
    EXPECT_EQ(sprite.GetFrameTimer(), 0.25f);
    sprite.SetPlaying(true);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 1u);
    EXPECT_FALSE(sprite.IsPaused());

    sprite.SetPlaying(false);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);
    EXPECT_EQ(sprite.GetFrameTimer(), 0.25f);
    sprite.SetPlaying(true);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);
    sprite.Update(0.25f + 0.125f); // the carried timer counts: 0.625 > 0.5
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 1u);
}

TEST_F(SceneSprite, SpeedScalesTheStepAndZeroOrNegativeNeverAdvance)
{
    struct Case {
        float speed;
        uint32_t frame;
        float timer;
    };
    // The step is dt times the speed: 2 gives 0.75 > 0.5, so frame 1 with timer 0; 1 gives 0.375;
    // 0 gives 0; and -1 gives -0.375, which can never exceed a positive delay.
    const Case cases[] = {{2.0f, 1, 0.0f}, {1.0f, 0, 0.375f}, {0.0f, 0, 0.0f}, {-1.0f, 0, -0.375f}};
    for (const Case& c : cases) {
        // Each case hangs a fresh sprite on the graph, so speed and timer never carry over between
        // cases.
        Core::ObjectPtr ref = AddSprite({Animation({0.5f, 0.5f})});
        Sprite& sprite = *ref.GetAs<Sprite>();
        sprite.SetAnimationSpeed(c.speed);
        sprite.SetPlaying(true);
        sprite.Update(0.375f);
        EXPECT_EQ(sprite.GetCurrentFrameIndex(), c.frame) << c.speed;
        EXPECT_EQ(sprite.GetFrameTimer(), c.timer) << c.speed;
    }
}

TEST_F(SceneSprite, SelectingAnimationsAndFrames)
{
    Core::ObjectPtr walk = Animation({0.1f, 0.1f, 0.1f}, "walk");
    Core::ObjectPtr jump = Animation({0.1f, 0.1f}, "jump");
    Core::ObjectPtr ref = AddSprite({walk, jump});
    Sprite& sprite = *ref.GetAs<Sprite>();

    // SetCurrentFrame accepts indices below the frame count and ignores larger ones, so 3 on a
    // three-frame animation leaves frame 2.
    sprite.SetCurrentFrame(2, false);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 2u);
    sprite.SetCurrentFrame(3, false); // past the frames
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 2u);

    sprite.SetCurrentAnimation(2, true); // equal to the count: nothing
    EXPECT_EQ(sprite.GetCurrentAnimationIndex(), 0u);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 2u);

    sprite.SetCurrentAnimation(0, false); // already current, no reset
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 2u);
    sprite.SetCurrentAnimation(0, true); // already current, reset
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);

    // The name switch lands on frame 0 even with reset false, because it changes the animation;
    // only re-selecting the current one with reset false kept frame 2 above.
    sprite.GoToLastFrame(false);
    sprite.SetCurrentAnimationByName("jump", false);
    EXPECT_EQ(sprite.GetCurrentAnimationIndex(), 1u);
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 0u);
    EXPECT_EQ(sprite.GetCurrentAnimationName(), "jump");
    EXPECT_EQ(sprite.GetCurrentAnimation().Get(), jump.Get());

    // A case mismatch finds nothing and yields 0, the same index an unknown name such as "swim"
    // falls back to.
    EXPECT_EQ(sprite.FindAnimationByName("JUMP"), 0u); // exact case
    sprite.SetCurrentAnimationByName("swim", false); // unknown: animation 0
    EXPECT_EQ(sprite.GetCurrentAnimationIndex(), 0u);
    EXPECT_EQ(sprite.GetCurrentAnimationName(), "walk");

    sprite.GoToLastFrame(false);
    EXPECT_EQ(sprite.GetCurrentFrame().column, 2);
    EXPECT_EQ(sprite.GetCurrentFrame().row, 4);
}

// Two 0.25 steps over 0.1 s delays reach frame 1 and then end without looping, which sets the end
// flag checked by the assertion.
TEST_F(SceneSprite, SelectingAFrameClearsTheEndFlag)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.1f, 0.1f})});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetLoop(false);
    sprite.SetPlaying(true);
    sprite.Update(0.25f);
    sprite.Update(0.25f);
    ASSERT_TRUE(sprite.IsEndOfAnimation());
    sprite.SetCurrentFrame(1, false); // same frame: timer kept, flag cleared
    EXPECT_FALSE(sprite.IsEndOfAnimation());
}

TEST_F(SceneSprite, TheQuadIsTheFrameSizeAroundTheParentAndTheFlipsMirrorIt)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.1f, 0.1f, 0.1f, 0.1f})}, 100.0f, 50.0f);
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetCurrentFrame(3, false);
    sprite.SetModulationColor(Math::Color(0.25f, 0.5f, 0.75f, 0.0f));
    sprite.SetOpacity(0.5f);
    // Updating the graph first propagates the group's (100, 50) translation to the sprite before
    // Render reads its world transform.
    graph.UpdateAsCurrent(0.0f);

    struct Case {
        bool horizontal;
        bool vertical;
        float sx;
        float sy;
    };
    // The frame size, 32 x 16, becomes the world transform's x and y scale, and each flip negates
    // its axis.
    const Case cases[] = {{false, false, 32, 16}, {true, false, -32, 16}, {false, true, 32, -16}, {true, true, -32, -16}};
    for (const Case& c : cases) {
        sprite.SetFlipHorizontal(c.horizontal);
        sprite.SetFlipVertical(c.vertical);
        sprite.Render();
        ASSERT_EQ(queue.GetBlendedItems().size(), 1u);
        const Engine::RenderItem& item = queue.GetBlendedItems()[0];
        EXPECT_EQ(item.worldTransform.m[0], c.sx);
        EXPECT_EQ(item.worldTransform.m[5], c.sy);
        EXPECT_EQ(item.worldTransform.m[12], 100.0f);
        EXPECT_EQ(item.worldTransform.m[13], 50.0f);
        EXPECT_TRUE(item.spriteQuad);
        EXPECT_FALSE(item.screenSpace);
        EXPECT_EQ(item.texture.Get(), sheet.Get());
        EXPECT_EQ(item.mesh.Get(), queue.GetQuadMesh().Get());
        EXPECT_EQ(item.color.b, 0.75f);
        EXPECT_EQ(item.color.a, 0.5f); // the opacity, not the colour's alpha
        // Frame 3 is cell (3, 6): 32 / 256 and 16 / 128 of the sheet per cell.
        EXPECT_EQ(item.textureRect.scaleU, 0.125f);
        EXPECT_EQ(item.textureRect.scaleV, 0.125f);
        EXPECT_EQ(item.textureRect.offsetU, 0.375f);
        EXPECT_EQ(item.textureRect.offsetV, 0.75f);
        // Clearing after each case keeps exactly one item in the blended list for the next flip
        // combination.
        queue.Clear();
    }
    // The world box follows the quad, mirrored or not.
    Math::BoundingBox box;
    // The world box spans x 84 to 116, which is 100 plus or minus half the 32-wide frame, whatever
    // flip was last set.
    sprite.ComputeBoundingVolume(box);
    float minX = box.corners[0].x;
    float maxX = box.corners[0].x;
    for (const Math::Vector3& corner : box.corners) {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
    }
    EXPECT_EQ(minX, 84.0f);
    EXPECT_EQ(maxX, 116.0f);
}

TEST_F(SceneSprite, OnlyTheLowByteOfColumnAndRowLocatesTheCell)
{
    Core::ObjectPtr animation(
        CORE_NEW SpriteAnimation(sheet, 32, 16, SpriteAnimation::FrameList{SpriteFrame{0x102, -255, 0.1f}}));
    Core::ObjectPtr ref = AddSprite({animation});
    // Column 0x102 keeps its low byte 2, giving offset 2 x 0.125. Row -255 is 0xFFFFFF01 as a
    // 32-bit integer, whose low byte 1 gives 0.125, while GetCurrentFrame still reports the full
    // column.
    const Math::Matrix4x4 matrix = ref.GetAs<Sprite>()->ComputeFrameTextureMatrix();
    EXPECT_EQ(matrix.m[12], 2 * 0.125f);
    EXPECT_EQ(matrix.m[13], 1 * 0.125f);
    EXPECT_EQ(ref.GetAs<Sprite>()->GetCurrentFrame().column, 0x102);
}

TEST_F(SceneSprite, HiddenSpritesSubmitNothingAndHUDSpritesGoToScreenSpace)
{
    Core::ObjectPtr ref = AddSprite({Animation({0.1f})});
    Sprite& sprite = *ref.GetAs<Sprite>();
    // A hidden sprite submits nothing. Turning it back into a HUD object sends its item to the
    // screen-space list instead of the blended one.
    sprite.SetVisible(false, false);
    sprite.Render();
    EXPECT_TRUE(queue.GetBlendedItems().empty());

    sprite.SetVisible(true, false);
    sprite.SetHUDObject(true);
    sprite.Render();
    EXPECT_TRUE(queue.GetBlendedItems().empty());
    ASSERT_EQ(queue.GetScreenSpaceItems().size(), 1u);
    EXPECT_TRUE(queue.GetScreenSpaceItems()[0].screenSpace);
}

TEST_F(SceneSprite, SpritesOutsideTheCamerasViewAreCulledButHUDSpritesAreNot)
{
    Core::ObjectPtr holder(CORE_NEW Engine::TransformationGroup());
    Math::Matrix4x4 at;
    at.SetTranslation(0.0f, 0.0f, 869.0f);
    holder.GetAs<Engine::TransformationGroup>()->SetLocalTransform(at);
    Core::ObjectPtr camera(CORE_NEW Engine::Camera(45.0f, 0.1f, 10000.0f));
    holder.GetAs<Engine::Group>()->AddChild(camera);
    graph.AddChild(holder);
    AddSprite({Animation({0.1f})}, 0.0f, 0.0f);      // in view
    AddSprite({Animation({0.1f})}, 5000.0f, 0.0f);   // far to the right
    Core::ObjectPtr hud = AddSprite({Animation({0.1f})}, 5000.0f, 0.0f);
    hud.GetAs<Sprite>()->SetHUDObject(true);
    Core::ObjectPtr viewport(CORE_NEW Engine::Viewport(0, 0, 1280, 720));
    graph.UpdateAsCurrent(0.0f);
    // Clearing the log makes the count reflect only this render. Two draws are the in-view sprite
    // and the HUD sprite; the sprite at x 5000 is culled, and the HUD sprite at the same spot is
    // not.
    renderer.log.clear();
    graph.RenderThroughCamera(camera, viewport);
    EXPECT_EQ(renderer.Count("DrawRange"), 2);
}

TEST_F(SceneSprite, SpritesWithoutUsableAnimationsNeitherAnimateNorDraw)
{
    Core::ObjectPtr noFrames(CORE_NEW SpriteAnimation(sheet, 32, 16, SpriteAnimation::FrameList{}));
    Core::ObjectPtr noSheet(
        CORE_NEW SpriteAnimation(Core::ObjectPtr(), 32, 16, SpriteAnimation::FrameList{SpriteFrame{1, 1, 0.1f}}));
    // The four cases are an empty list, an animation with no frames, one without a sheet and a
    // null animation. Every call below must run without effect, the name stays empty and nothing
    // reaches the queue.
    const Sprite::AnimationList cases[] = {{}, {noFrames}, {noSheet}, {Core::ObjectPtr()}};
    for (const Sprite::AnimationList& animations : cases) {
        Core::ObjectPtr ref = AddSprite(animations);
        Sprite& sprite = *ref.GetAs<Sprite>();
        sprite.SetPlaying(true);
        sprite.Update(1.0f);
        sprite.GoToLastFrame(true);
        sprite.SetCurrentFrame(0, true);
        sprite.SetCurrentAnimation(0, true);
        sprite.SetCurrentAnimationByName("any", true);
        EXPECT_EQ(sprite.GetCurrentAnimationName(), "");
        sprite.Render();
        Math::BoundingBox box;
        sprite.ComputeBoundingVolume(box);
    }
    EXPECT_TRUE(queue.GetBlendedItems().empty());
    // GetAnimation on an empty list returns a null pointer.
    EXPECT_FALSE(Core::ObjectPtr(CORE_NEW Sprite(Sprite::AnimationList{})).GetAs<Sprite>()->GetAnimation(0));
}

TEST_F(SceneSprite, ZeroSizedFramesAndSheetsGiveAFiniteEmptyCell)
{
    const struct {
        int32_t frameWidth;
        int32_t sheetWidth;
    } cases[] = {{0, 256}, {32, 0}, {0, 0}};
    for (const auto& c : cases) {
        // The same value sets frame width and height, and sheet width and height, so each case
        // makes one of the two sizes zero. The texture matrix must then stay finite with zero
        // scale and offset.
        Core::ObjectPtr animation(CORE_NEW SpriteAnimation(LeafTest::MakeSheet(c.sheetWidth, c.sheetWidth), c.frameWidth,
                                                           c.frameWidth, {SpriteFrame{3, 3, 0.1f}}));
        Core::ObjectPtr ref = AddSprite({animation});
        const Math::Matrix4x4 matrix = ref.GetAs<Sprite>()->ComputeFrameTextureMatrix();
        for (float element : matrix.m)
            EXPECT_TRUE(std::isfinite(element));
        EXPECT_EQ(matrix.m[0], 0.0f);
        EXPECT_EQ(matrix.m[12], 0.0f);
    }
}

TEST_F(SceneSprite, ALoopRangeBeyondTheFramesStopsTheAnimationWithoutReadingPastThem)
{
    Core::ObjectPtr animation = Animation({0.1f, 0.1f});
    animation.GetAs<SpriteAnimation>()->SetLoopStartingFrame(7);
    animation.GetAs<SpriteAnimation>()->SetLoopEndingFrame(9);
    Core::ObjectPtr ref = AddSprite({animation});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetPlaying(true);
    // Frame 1 steps on to 2, which is below the loop's end but past the
    // frames: the sprite waits there.
    for (int i = 0; i < 20; ++i)
        sprite.Update(0.25f);
    // Frame 2 does not exist in a two-frame animation, so Render submits nothing until a valid
    // frame is selected again.
    EXPECT_EQ(sprite.GetCurrentFrameIndex(), 2u);
    sprite.Render();
    EXPECT_TRUE(queue.GetBlendedItems().empty());
    sprite.SetCurrentFrame(1, true); // a valid frame brings it back
    sprite.Render();
    EXPECT_EQ(queue.GetBlendedItems().size(), 1u);
}

TEST_F(SceneSprite, CopiesShareTheAnimationsAndKeepTheState)
{
    Core::ObjectPtr animation = Animation({0.1f, 0.1f, 0.1f});
    Core::ObjectPtr ref = AddSprite({animation});
    Sprite& sprite = *ref.GetAs<Sprite>();
    sprite.SetCurrentFrame(2, false);
    sprite.SetFlipVertical(true);
    sprite.SetPlaying(true);
    // Create yields a sprite that shares the same animation objects and copies frame, flip,
    // playing state and parent.
    Core::ObjectPtr copyRef(sprite.Create());
    const Sprite& copy = *copyRef.GetAs<Sprite>();
    EXPECT_EQ(copy.GetAnimation(0).Get(), animation.Get());
    EXPECT_EQ(copy.GetCurrentFrameIndex(), 2u);
    EXPECT_TRUE(copy.GetFlipVertical());
    EXPECT_TRUE(copy.IsPlaying());
    EXPECT_EQ(copy.GetParent(), sprite.GetParent());
}

TEST_F(SceneSprite, EveryWayOfChoosingTheAnimationDrawsAndAdvancesTheChosenOne)
{
    // a: 32 x 16 frames of 0.1 s at cells (i, 2 i); b: 64 x 32 frames of
    // 1 s at cells (5, 6).
    Core::ObjectPtr a = Animation({0.1f, 0.1f});
    // Animation b has 64 x 32 frames of 1 s, so a 0.5 s update stays on frame 0, while a's 0.1 s
    // delay moves it to frame 1.
    Core::ObjectPtr b(CORE_NEW SpriteAnimation(sheet, 64, 32, {SpriteFrame{5, 6, 1.0f}, SpriteFrame{5, 6, 1.0f}}));
    // Builds a sprite over {a, b} in the graph and applies one way of choosing the animation
    // before the checks run.
    auto made = [&](auto&& change) {
        Core::ObjectPtr ref = AddSprite({a, b});
        change(*ref.GetAs<Sprite>());
        return ref;
    };
    auto selectB = [](Sprite& s) { s.SetCurrentAnimation(1, true); };
    const struct {
        const char* how;
        Core::ObjectPtr sprite;
        bool isB;
    } cases[] = {
        {"made with the list", made([](Sprite&) {}), false},
        {"initialized again", made([&](Sprite& s) { s.Initialize({b}); }), true},
        {"selected with reset", made(selectB), true},
        {"selected without reset", made([](Sprite& s) { s.SetCurrentAnimation(1, false); }), true},
        {"selected back", made([&](Sprite& s) {
             selectB(s);
             s.SetCurrentAnimation(0, false);
         }),
         false},
        {"copied", Core::ObjectPtr(made(selectB).GetAs<Sprite>()->Create()), true},
        {"past the list", made([](Sprite& s) { s.SetCurrentAnimation(2, true); }), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Sprite& sprite = *c.sprite.GetAs<Sprite>();
        EXPECT_EQ(sprite.GetCurrentFrame().column, c.isB ? 5 : 0);
        // With an identity parent the world x scale is the frame width, 32 for a and 64 for b. The
        // texture offset is column times frame width over sheet width: 5 x 64 / 256 = 1.25 for b,
        // and 0 for a's frame 0.
        EXPECT_EQ(sprite.ComputeWorldMatrix(Math::Matrix4x4()).m[0], c.isB ? 64.0f : 32.0f);
        EXPECT_EQ(sprite.ComputeFrameTextureMatrix().m[12], c.isB ? 5.0f * 64.0f / 256.0f : 0.0f);
        sprite.SetPlaying(true);
        sprite.Update(0.5f);
        EXPECT_EQ(sprite.GetCurrentFrameIndex(), c.isB ? 0u : 1u);
    }
}

} // namespace
