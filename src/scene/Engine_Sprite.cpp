/*
 * Plays frame animations on a textured quad in the scene tree. A sprite holds a list of
 * SpriteAnimation references, an index into that list and a cached pointer to the selected
 * animation. RefreshCurrentAnimation must recompute that pointer after every change to the list or
 * the index. Update runs the callback and then AdvanceFrame, which steps the frame index by the
 * frame delays and the loop settings. Render scales the parent's matrix by the frame size, culls,
 * and fills one render item with the frame's cell of the sheet; Save and Load handle the same
 * fields in the same order.
 */
#include "Engine_Sprite.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_SceneGraph.h"
#include "Engine_SpriteAnimation.h"
#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"
#include "Renderer_ITexture.h"

namespace Engine {

namespace {

Core::Object* NewSprite() { return CORE_NEW Sprite(); }

// Registers NewSprite under the same name that GetClassName returns.
const Core::ClassRegistration g_spriteRegistration("Engine::Sprite", &NewSprite);

// The smallest saved object reference: its presence byte.
constexpr uint64_t SavedReferenceBytes = 1;

// True when the current scene graph's culling frustum has the box wholly
// outside it. Without a scene graph nothing is culled.
bool IsOutsideView(const Math::BoundingBox& box)
{
    const SceneGraph* graph = SceneGraph::GetCurrent();
    return graph && graph->GetCullingFrustum().IsBoxOutside(box);
}

// The quad of the render queue: x and y from -0.5 to 0.5, z from 0 to -1.
Math::BoundingBox UnitQuadBox() { return BoundingVolume::MakeBox(0.5f, 0.5f, 0.0f, -1.0f); }

// size / sheet size in double precision, 0 for a sheet without pixels.
float CellFraction(int32_t size, int32_t sheetSize)
{
    if (sheetSize == 0)
        return 0.0f;
    // A 32-pixel frame on a 128-pixel sheet gives 0.25.
    return static_cast<float>(static_cast<double>(size) / static_cast<double>(sheetSize));
}

} // namespace

Sprite::Sprite() { GetBoundingVolume().SetLocalBox(UnitQuadBox()); }

Sprite::Sprite(const AnimationList& animations) { Initialize(animations); }

Sprite::Sprite(const Sprite& other)
    : Node(other)
    , modulationColor_(other.modulationColor_)
    , opacity_(other.opacity_)
    , currentFrame_(other.currentFrame_)
    , playing_(other.playing_)
    , flipHorizontal_(other.flipHorizontal_)
    , flipVertical_(other.flipVertical_)
    , endOfAnimation_(other.endOfAnimation_)
    , loop_(other.loop_)
    , paused_(other.paused_)
    , frameTimer_(other.frameTimer_)
    , animationSpeed_(other.animationSpeed_)
    , currentAnimation_(other.currentAnimation_)
    , animations_(other.animations_)
{
    // The cached animation pointer is not copied; it is recomputed from the copied list and index.
    RefreshCurrentAnimation();
}

Sprite::~Sprite() = default;

void Sprite::Initialize(const AnimationList& animations)
{
    animations_ = animations;
    frameTimer_ = 0.0f;
    currentAnimation_ = 0;
    animationSpeed_ = 1.0f;
    currentFrame_ = 0;
    opacity_ = 1.0f;
    endOfAnimation_ = false;
    loop_ = true;
    playing_ = false;
    paused_ = false;
    flipHorizontal_ = false;
    flipVertical_ = false;
    modulationColor_ = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    // This runs after the list and the index are set, so the cached pointer matches them.
    RefreshCurrentAnimation();
    GetBoundingVolume().SetLocalBox(UnitQuadBox());
}

Sprite* Sprite::Create() const { return CORE_NEW Sprite(*this); }

void Sprite::Save(Core::File* file)
{
    Node::Save(file);
    // The count comes first so Load knows how many references follow, and the fields after the
    // references must stay in the order Load reads them.
    Core::File::WriteInt32(*file, GetAnimationsCount());
    for (const Core::ObjectPtr& animation : animations_)
        file->WriteObject(animation.Get());
    Core::File::WriteColor(*file, modulationColor_);
    Core::File::WriteInt32(*file, opacity_);
    Core::File::WriteInt32(*file, frameTimer_);
    Core::File::WriteInt32(*file, animationSpeed_);
    Core::File::WriteInt32(*file, currentFrame_);
    Core::File::WriteInt32(*file, currentAnimation_);
    Core::File::WriteByte(*file, endOfAnimation_);
    Core::File::WriteByte(*file, loop_);
    Core::File::WriteByte(*file, playing_);
    Core::File::WriteByte(*file, paused_);
    Core::File::WriteByte(*file, flipHorizontal_);
    Core::File::WriteByte(*file, flipVertical_);
}

void Sprite::Load(Core::File* file)
{
    Node::Load(file);
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    // A count that fails the check leaves the sprite's own part unchanged, though the node part
    // has already been read.
    if (!file->CheckCount(count, SavedReferenceBytes))
        return;
    // The sprite's own part is read aside and taken only when the whole
    // record could be read.
    AnimationList animations = animations_;
    // Read references are appended after the animations the sprite already holds, and the loop
    // stops at the first failed read.
    for (uint32_t i = 0; i < count && !file->HasReadFailed(); ++i)
        animations.emplace_back(file->ReadObjectAs<SpriteAnimation>());
    Math::Color color;
    float numbers[3] = {};
    uint32_t indices[2] = {};
    bool flags[6] = {};
    Core::File::ReadColor(*file, color);
    for (float& number : numbers)
        Core::File::ReadInt32(*file, number);
    for (uint32_t& index : indices)
        Core::File::ReadInt32(*file, index);
    for (bool& flag : flags)
        Core::File::ReadByte(*file, flag);
    if (file->HasReadFailed())
        return;
    animations_.swap(animations);
    modulationColor_ = color;
    opacity_ = numbers[0];
    frameTimer_ = numbers[1];
    animationSpeed_ = numbers[2];
    currentFrame_ = indices[0];
    currentAnimation_ = indices[1];
    endOfAnimation_ = flags[0];
    loop_ = flags[1];
    playing_ = flags[2];
    paused_ = flags[3];
    flipHorizontal_ = flags[4];
    flipVertical_ = flags[5];
    // A loaded index beyond the list leaves the cached pointer null, so the sprite draws nothing.
    RefreshCurrentAnimation();
}

const char* Sprite::GetClassName() const { return "Engine::Sprite"; }

int Sprite::GetSize() const { return static_cast<int>(sizeof(Sprite)); }

void Sprite::Update(float dt)
{
    RunUpdateCallback(dt);
    // The callback runs before the frame advances, so it sees the frame index from before this
    // update.
    AdvanceFrame(dt);
}

void Sprite::RenderSubtree(const Math::Frustum&) { Render(); }

void Sprite::RenderRecursive() { Render(); }

void Sprite::Render()
{
    if (!IsVisible())
        return;
    const SpriteAnimation* animation = CurrentAnimationPtr();
    // A frame index past the animation's frames, which a loop range beyond them can leave, draws
    // nothing.
    if (!animation || currentFrame_ >= animation->GetFramesCount())
        return;
    const Core::ObjectPtr& sheet = animation->GetTexture();
    RenderQueue* queue = RenderQueue::GetInstance();
    if (!sheet || !queue)
        return;
    // This world matrix includes the frame size, so the unit quad box transformed by it covers the
    // drawn quad.
    const Math::Matrix4x4 world = ComputeWorldMatrix(ParentWorldTransform());
    if (!IsHUDObject()) {
        GetBoundingVolume().Transform(world);
        if (IsOutsideView(GetWorldBox()))
            return;
    }
    RenderItem* item = queue->AddSpriteQuad(sheet, IsHUDObject());
    if (!item)
        return;
    item->worldTransform = world;
    item->textureRect = ComputeFrameTextureRect();
    // Alpha comes from opacity_, not from the modulation colour's own alpha.
    item->color = Math::Color(modulationColor_.r, modulationColor_.g, modulationColor_.b, opacity_);
}

Core::ObjectPtr Sprite::GetAnimation(uint32_t index) const
{
    // An out-of-range index gives a null reference.
    return index < animations_.size() ? animations_[index] : Core::ObjectPtr();
}

Core::ObjectPtr Sprite::GetCurrentAnimation() const { return GetAnimation(currentAnimation_); }

Core::String Sprite::GetCurrentAnimationName() const
{
    const SpriteAnimation* animation = CurrentAnimationPtr();
    return animation ? animation->GetName() : Core::String();
}

void Sprite::SetCurrentAnimation(uint32_t index, bool reset)
{
    if (index >= animations_.size())
        return;
    // With reset, the animation is selected and rewound even when it is already current; the frame
    // and timer stay as they were when it has no frames.
    if (reset) {
        currentAnimation_ = index;
        RefreshCurrentAnimation();
        if (CurrentFramesCount() > 0) {
            frameTimer_ = 0.0f;
            currentFrame_ = 0;
            endOfAnimation_ = false;
        }
        return;
    }
    // Without reset, choosing the current animation keeps its frame and timer.
    if (index == currentAnimation_)
        return;
    currentAnimation_ = index;
    RefreshCurrentAnimation();
    // When the new animation has no frames this does nothing, and the old frame index stays.
    SetCurrentFrame(0, true);
}

void Sprite::SetCurrentAnimationByName(const Core::String& name, bool reset)
{
    SetCurrentAnimation(FindAnimationByName(name), reset);
}

uint32_t Sprite::FindAnimationByName(const Core::String& name) const
{
    for (uint32_t i = 0; i < animations_.size(); ++i) {
        const SpriteAnimation* animation = animations_[i].GetAs<SpriteAnimation>();
        if (animation && animation->GetName() == name)
            return i;
    }
    // No match gives 0, so an unknown name selects the first animation.
    return 0;
}

void Sprite::SetCurrentFrame(uint32_t index, bool force)
{
    if (index >= CurrentFramesCount())
        return;
    // force restarts the timer even on the frame already shown.
    if (force || index != currentFrame_) {
        currentFrame_ = index;
        frameTimer_ = 0.0f;
    }
    // Any valid index clears the end flag, even when the frame does not change.
    endOfAnimation_ = false;
}

void Sprite::GoToLastFrame(bool force)
{
    const uint32_t count = CurrentFramesCount();
    if (count > 0)
        SetCurrentFrame(count - 1, force);
}

SpriteFrame Sprite::GetCurrentFrame() const
{
    const SpriteAnimation* animation = CurrentAnimationPtr();
    return animation ? animation->GetFrame(currentFrame_) : SpriteFrame();
}

void Sprite::SetPlaying(bool playing)
{
    if (playing) {
        // Playing again after an animation ended, with no pause in between, rewinds to frame 0;
        // resuming after Pause keeps the frame.
        if (!playing_ && !paused_ && endOfAnimation_)
            currentFrame_ = 0;
        playing_ = true;
        paused_ = false;
        return;
    }
    playing_ = false;
    // Stopping rewinds the frame but leaves the timer as it is.
    currentFrame_ = 0;
    paused_ = false;
}

void Sprite::Pause()
{
    playing_ = false;
    paused_ = true;
}

void Sprite::AdvanceFrame(float dt)
{
    // A stopped sprite reads nothing but its own flags.
    if (!playing_)
        return;
    const SpriteAnimation* animation = CurrentAnimationPtr();
    const uint32_t count = CurrentFramesCount();
    if (count == 0)
        return;
    // At speed 2, a step of 0.06 adds 0.12 to the timer, which passes a delay of 0.1 and moves one
    // frame.
    frameTimer_ += animationSpeed_ * dt;
    endOfAnimation_ = false;
    // A frame index past the frames (a loop range beyond them) has no delay
    // to compare with: the sprite waits there until a frame is selected.
    if (currentFrame_ >= count || !(frameTimer_ > animation->GetFrame(currentFrame_).delay))
        return;
    // At most one frame is advanced per call, however large dt is, because the timer restarts at
    // 0.
    ++currentFrame_;
    frameTimer_ = 0.0f;
    // Using uint64_t keeps a loop end of UINT32_MAX from wrapping around to 0.
    const uint64_t limit = loop_ ? uint64_t{animation->GetLoopEndingFrame()} + 1 : count;
    const uint32_t restart = loop_ ? animation->GetLoopStartingFrame() : count - 1;
    // With four frames and no loop, leaving frame 3 gives 4, which goes back to 3 with the end
    // flag set and play stopped; when looping frames 1 to 2, leaving frame 2 goes back to 1.
    if (currentFrame_ >= limit) {
        currentFrame_ = restart;
        endOfAnimation_ = true;
        if (!loop_)
            playing_ = false;
    }
}

void Sprite::ComputeBoundingVolume(Math::BoundingBox& out)
{
    // A sprite without a parent uses a default-constructed matrix; a sprite with a parent uses
    // that parent's GetTransform.
    const Math::Matrix4x4 parent = GetParent() ? GetParent()->GetTransform() : Math::Matrix4x4();
    GetBoundingVolume().Transform(ComputeWorldMatrix(parent));
    out = GetWorldBox();
}

Math::Matrix4x4 Sprite::ComputeWorldMatrix(const Math::Matrix4x4& parentWorld) const
{
    const SpriteAnimation* animation = CurrentAnimationPtr();
    // Without an animation both scales are 0, and the quad collapses to a point.
    const float width = animation ? static_cast<float>(animation->GetFrameWidth()) : 0.0f;
    const float height = animation ? static_cast<float>(animation->GetFrameHeight()) : 0.0f;
    // The parent's matrix times a scale: its first two columns scaled.
    Math::Matrix4x4 world = parentWorld;
    // For a 32 x 16 frame flipped horizontally, column 0 is multiplied by -32 and column 1 by 16,
    // which mirrors the quad about its centre.
    const float scaleX = flipHorizontal_ ? -width : width;
    const float scaleY = flipVertical_ ? -height : height;
    for (int row = 0; row < 4; ++row) {
        world.m[row] *= scaleX;
        world.m[4 + row] *= scaleY;
    }
    return world;
}

TextureRect Sprite::ComputeFrameTextureRect() const
{
    const SpriteAnimation* animation = CurrentAnimationPtr();
    if (!animation)
        return TextureRect();
    const Renderer::ITexture* sheet = animation->GetTexture().GetAs<Renderer::ITexture>();
    const float u = sheet ? CellFraction(animation->GetFrameWidth(), sheet->GetWidth()) : 0.0f;
    const float v = sheet ? CellFraction(animation->GetFrameHeight(), sheet->GetHeight()) : 0.0f;
    const SpriteFrame frame = animation->GetFrame(currentFrame_);
    // Only the low eight bits of the column and row are used; a 32-pixel frame on a 128-pixel
    // sheet in column 2 starts at u = 0.5.
    const float column = static_cast<float>(frame.column & 0xFF);
    const float row = static_cast<float>(frame.row & 0xFF);
    // The frame's cell: a scale by the cell size after a move to its corner.
    return TextureRect{u, v, column * u, row * v};
}

Math::Matrix4x4 Sprite::ComputeFrameTextureMatrix() const { return ComputeFrameTextureRect().ToMatrix(); }

const SpriteAnimation* Sprite::CurrentAnimationPtr() const { return currentAnimationPtr_; }

void Sprite::RefreshCurrentAnimation()
{
    // GetAs gives null for a reference that is not a SpriteAnimation, and that counts as no
    // animation.
    currentAnimationPtr_ = currentAnimation_ < animations_.size()
                               ? animations_[currentAnimation_].GetAs<SpriteAnimation>()
                               : nullptr;
}

uint32_t Sprite::CurrentFramesCount() const
{
    const SpriteAnimation* animation = CurrentAnimationPtr();
    return animation ? animation->GetFramesCount() : 0;
}

} // namespace Engine
