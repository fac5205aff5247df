/*
 * Wraps an engine sprite, which it builds from a list of SpriteAnimations and hangs under the
 * object's scene node, while animations_ keeps the game-side animations referenced. The animation,
 * frame, flip and HUD methods forward to that engine sprite and return fixed defaults when there
 * is none. Tick hands the current frame and flips to the collision engine's dynamic object, and
 * AfterTick copies opacity and color to the engine sprite. Save and Load write and read one fixed
 * field order, which the two must keep in step; network sync carries a shorter record. Collision
 * links store collision results as sprite ids and resolve them again through the object host's
 * layers.
 */
#include "Zorvel_Sprite.h"

#include "Collision2D_CollisionActor.h"
#include "Collision2D_CollisionEngine.h"
#include "Collision2D_DynamicObject.h"
#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_RenderingApplication.h"
#include "Engine_Sprite.h"
#include "Engine_SpriteAnimation.h"
#include "Engine_TransformationGroup.h"
#include "Math_BoundingBox.h"
#include "Math_Frustum.h"
#include "PAL_Paths.h"
#include "Zorvel_Circle.h"
#include "Zorvel_Line.h"
#include "Zorvel_ObjectHost.h"
#include "Zorvel_SpriteAnimation.h"

#include <cmath>

namespace Zorvel {

namespace {

Core::Object* NewSprite()
{
    // The registry's form has no engine sprite until Load or BuildFromAnimations builds one, so
    // every forwarding method returns its default until then.
    return new Sprite();
}

// The name GetClassName returns, tied to NewSprite for the class registry.
const Core::ClassRegistration registration("Zorvel::Sprite", &NewSprite);

} // namespace

Sprite::Sprite() = default;

Sprite::Sprite(const Core::String& fileName)
{
    // The ObjectPtr holds the new animation while BuildEngineSprite runs; animations_ takes its
    // own reference there, so the animation outlives this local.
    Core::ObjectPtr animation(new SpriteAnimation(fileName, 1, 1, 1, 0.0f));
    BuildEngineSprite({animation.GetAs<SpriteAnimation>()});
}

Sprite::Sprite(const AnimationList& animations)
{
    BuildEngineSprite(animations);
}

Sprite::Sprite(SpriteAnimation* animation)
{
    BuildEngineSprite({animation});
}

// animations_ shares the same SpriteAnimation objects as other. The debug shape lists and edges_
// are not copied and start empty or default.
Sprite::Sprite(const Sprite& other)
    : GameObject(other)
    , animations_(other.animations_)
    , collisionActorIndex_(other.collisionActorIndex_)
    , shownSegmentCount_(other.shownSegmentCount_)
    , shownCircleCount_(other.shownCircleCount_)
    , collisionDataShown_(other.collisionDataShown_)
    , boundingRectangleShown_(other.boundingRectangleShown_)
    , collisionDataColor_(other.collisionDataColor_)
    , boundingRectangleColor_(other.boundingRectangleColor_)
{
    // The copy gets its own engine sprite made by the source's Create, not a shared one. When
    // other has none, neither does the copy.
    if (Engine::Sprite* source = other.EngineSprite())
        AttachEngineSprite(Core::ObjectPtr(source->Create()));
    // OnClone is called only when all three conditions hold, and it receives the original sprite.
    if (IsScripted() && GetScript() != nullptr && IsClonedScript())
        CallOnClone(const_cast<Sprite*>(&other));
}

Sprite::~Sprite()
{
    // References are dropped in this order: the debug shapes, then the engine sprite, then the
    // SpriteAnimations whose engine animations it was built from.
    debugLines_.clear();
    debugCircles_.clear();
    engineSprite_.Reset();
    animations_.clear();
}

Sprite* Sprite::Create() const
{
    // Unlike Sound::Create, which goes through Clone, this is a plain copy through the copy
    // constructor.
    return new Sprite(*this);
}

const char* Sprite::GetClassName() const
{
    return registration.name;
}

int Sprite::GetSize() const
{
    return sizeof(Sprite);
}

Engine::Sprite* Sprite::EngineSprite() const
{
    // Null when no engine sprite is attached; every forwarding method checks for that.
    return engineSprite_.GetAs<Engine::Sprite>();
}

void Sprite::AttachEngineSprite(const Core::ObjectPtr& engineSprite)
{
    // The old engine sprite leaves the scene node before the new one is added, so the node never
    // carries two. A null argument only detaches.
    if (engineSprite_)
        SceneNode()->RemoveChild(engineSprite_);
    engineSprite_ = engineSprite;
    if (engineSprite_)
        SceneNode()->AddChild(engineSprite_);
}

void Sprite::BuildEngineSprite(const AnimationList& animations)
{
    // held references every entry, nulls included, but only animations that have an engine
    // animation reach the engine sprite. Engine indices can therefore shift: {a, null, c} gives
    // a's and c's engine animations indices 0 and 1.
    std::vector<Core::ObjectPtr> held(animations.begin(), animations.end());
    Engine::Sprite::AnimationList engineAnimations;
    for (SpriteAnimation* animation : animations) {
        if (animation != nullptr && animation->EngineAnimation())
            engineAnimations.push_back(animation->EngineAnimation());
    }
    animations_ = std::move(held);
    // The new engine sprite always replaces any earlier one, including when engineAnimations is
    // empty.
    AttachEngineSprite(Core::ObjectPtr(new Engine::Sprite(engineAnimations)));
}

void Sprite::ResetDisplaySettings()
{
    // -1 names no collision asset; Load attaches data only for an index of 0 or more that lies
    // within the asset list.
    collisionActorIndex_ = -1;
    collisionDataShown_ = false;
    boundingRectangleShown_ = false;
    shownSegmentCount_ = 0;
    shownCircleCount_ = 0;
    collisionDataColor_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    boundingRectangleColor_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The edge slots keep their count and are only emptied.
    for (Core::ObjectPtr& edge : edges_)
        edge.Reset();
}

void Sprite::BuildFromAnimations(const AnimationList& animations)
{
    BuildEngineSprite(animations);
    // Only this path resets the display settings; the constructors rely on member defaults, and
    // the copy takes other's settings.
    ResetDisplaySettings();
}

// ---- Animation control -------------------------------------------------------

uint32_t Sprite::AnimationsCount() const
{
    const Engine::Sprite* sprite = EngineSprite();
    // This counts the engine sprite's animations, which can be fewer than animations_ holds.
    return sprite != nullptr ? sprite->GetAnimationsCount() : 0;
}

namespace {

// The engine animation of index, or null when the sprite has none there.
const Engine::SpriteAnimation* AnimationOf(const Engine::Sprite* sprite, int32_t index, Core::ObjectPtr& hold)
{
    // A negative index gives null before the engine sprite is asked.
    if (sprite == nullptr || index < 0)
        return nullptr;
    hold = sprite->GetAnimation(static_cast<uint32_t>(index));
    // The returned pointer lives only as long as hold, so callers keep hold in scope while they
    // read from it.
    return hold.GetAs<Engine::SpriteAnimation>();
}

} // namespace

int32_t Sprite::AnimationFramesCount(int32_t animation) const
{
    Core::ObjectPtr hold;
    const Engine::SpriteAnimation* found = AnimationOf(EngineSprite(), animation, hold);
    return found != nullptr ? static_cast<int32_t>(found->GetFramesCount()) : 0;
}

int32_t Sprite::AnimationFrameWidth(int32_t animation) const
{
    Core::ObjectPtr hold;
    const Engine::SpriteAnimation* found = AnimationOf(EngineSprite(), animation, hold);
    return found != nullptr ? found->GetFrameWidth() : 0;
}

int32_t Sprite::AnimationFrameHeight(int32_t animation) const
{
    Core::ObjectPtr hold;
    const Engine::SpriteAnimation* found = AnimationOf(EngineSprite(), animation, hold);
    return found != nullptr ? found->GetFrameHeight() : 0;
}

float Sprite::FrameDelay(int32_t animation, int32_t frame) const
{
    Core::ObjectPtr hold;
    const Engine::SpriteAnimation* found = AnimationOf(EngineSprite(), animation, hold);
    // A negative frame gives a delay of 0, the same as a missing animation.
    if (found == nullptr || frame < 0)
        return 0.0f;
    return found->GetFrame(static_cast<uint32_t>(frame)).delay;
}

float Sprite::CurrentFrameDelay() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr ? sprite->GetCurrentFrame().delay : 0.0f;
}

int32_t Sprite::CurrentAnimationIndex() const
{
    const Engine::Sprite* sprite = EngineSprite();
    // Without an engine sprite this is 0, which cannot be told apart from the first animation.
    return sprite != nullptr ? static_cast<int32_t>(sprite->GetCurrentAnimationIndex()) : 0;
}

void Sprite::ChangeCurrentAnimationIndex(int32_t index, bool restart)
{
    Engine::Sprite* sprite = EngineSprite();
    // The call is skipped when the index is already current, so
    // ChangeCurrentAnimationIndex(current, true) does not restart that animation.
    if (sprite != nullptr && index >= 0 && index != CurrentAnimationIndex())
        sprite->SetCurrentAnimation(static_cast<uint32_t>(index), restart);
}

Core::String Sprite::CurrentAnimationName() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr ? sprite->GetCurrentAnimationName() : Core::String();
}

void Sprite::ChangeCurrentAnimationName(const Core::String& name, bool restart)
{
    Engine::Sprite* sprite = EngineSprite();
    // As with the index, naming the current animation changes nothing and does not restart it.
    if (sprite != nullptr && name != CurrentAnimationName())
        sprite->SetCurrentAnimationByName(name, restart);
}

int32_t Sprite::CurrentFrameIndex() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr ? static_cast<int32_t>(sprite->GetCurrentFrameIndex()) : 0;
}

void Sprite::ChangeCurrentFrameIndex(int32_t index, bool force)
{
    Engine::Sprite* sprite = EngineSprite();
    // Asking for the frame that is already shown does nothing, whatever force says.
    if (sprite != nullptr && index >= 0 && index != CurrentFrameIndex())
        sprite->SetCurrentFrame(static_cast<uint32_t>(index), force);
}

void Sprite::GoToFirstFrame(bool force)
{
    if (Engine::Sprite* sprite = EngineSprite())
        sprite->GoToFirstFrame(force);
}

void Sprite::GoToLastFrame(bool force)
{
    if (Engine::Sprite* sprite = EngineSprite())
        sprite->GoToLastFrame(force);
}

bool Sprite::IsEndOfAnimation() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr && sprite->IsEndOfAnimation();
}

void Sprite::ChangeLoop(bool loop)
{
    if (Engine::Sprite* sprite = EngineSprite())
        sprite->SetLoop(loop);
}

bool Sprite::Loop() const
{
    const Engine::Sprite* sprite = EngineSprite();
    // Without an engine sprite this reports looping, the same default Load starts from.
    return sprite == nullptr || sprite->GetLoop();
}

void Sprite::ChangeAnimationSpeed(float speed)
{
    // Non-finite speeds are ignored, and negative ones are clamped: -2 becomes 0, which stops the
    // animation from advancing.
    if (!std::isfinite(speed))
        return;
    if (Engine::Sprite* sprite = EngineSprite())
        sprite->SetAnimationSpeed(speed < 0.0f ? 0.0f : speed);
}

float Sprite::AnimationSpeed() const
{
    const Engine::Sprite* sprite = EngineSprite();
    // 1 without an engine sprite, matching the speed Load assumes before reading.
    return sprite != nullptr ? sprite->GetAnimationSpeed() : 1.0f;
}

void Sprite::Play(bool play)
{
    if (Engine::Sprite* sprite = EngineSprite())
        sprite->SetPlaying(play);
}

void Sprite::Pause()
{
    if (Engine::Sprite* sprite = EngineSprite())
        sprite->Pause();
}

bool Sprite::IsPlaying() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr && sprite->IsPlaying();
}

bool Sprite::IsPaused() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr && sprite->IsPaused();
}

void Sprite::ChangeFlipHorizontal(bool flip)
{
    Engine::Sprite* sprite = EngineSprite();
    // Each setter is called only when the value changes.
    if (sprite != nullptr && sprite->GetFlipHorizontal() != flip)
        sprite->SetFlipHorizontal(flip);
}

void Sprite::ChangeFlipVertical(bool flip)
{
    Engine::Sprite* sprite = EngineSprite();
    if (sprite != nullptr && sprite->GetFlipVertical() != flip)
        sprite->SetFlipVertical(flip);
}

bool Sprite::FlipHorizontal() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr && sprite->GetFlipHorizontal();
}

bool Sprite::FlipVertical() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr && sprite->GetFlipVertical();
}

void Sprite::SetHUDObject(bool hud)
{
    if (Engine::Sprite* sprite = EngineSprite())
        sprite->SetHUDObject(hud);
}

bool Sprite::IsHUDObject() const
{
    const Engine::Sprite* sprite = EngineSprite();
    return sprite != nullptr && sprite->IsHUDObject();
}

// ---- Per frame -------------------------------------------------------------------

void Sprite::Tick(float dt)
{
    // Only a Sprite with a collision id tells its dynamic object which animation, frame and flips
    // are current, and only such a Sprite updates its debug display. Both happen before the
    // GameObject's own Tick.
    if (CollisionId() != 0) {
        ObjectHost* host = ObjectHost::Current();
        Collision2D::CollisionEngine* engine = host != nullptr ? host->GetCollisionEngine() : nullptr;
        // When the id names an object of another type, the frame is not passed on, but the debug
        // display is still updated.
        auto* object = engine != nullptr ? dynamic_cast<Collision2D::DynamicObject*>(engine->GetObject(CollisionId()))
                                         : nullptr;
        if (object != nullptr)
            object->SetCurrentCollisionFrame(CurrentAnimationIndex(), CurrentFrameIndex(), FlipHorizontal(), FlipVertical());
        UpdateDebugDisplay();
    }
    GameObject::Tick(dt);
}

void Sprite::AfterTick(float)
{
    if (Engine::Sprite* sprite = EngineSprite()) {
        // The GameObject's opacity and modulation color are copied to the engine sprite after
        // every tick, so changes made during the tick show in the same frame.
        sprite->SetOpacity(Opacity());
        sprite->SetModulationColor(ModulationColor());
    }
}

// ---- Viewports ------------------------------------------------------------------

bool Sprite::IsInViewport(Core::Object* viewport)
{
    ObjectHost* host = ObjectHost::Current();
    Engine::Sprite* sprite = EngineSprite();
    // With no viewport, no host or no engine sprite, the sprite counts as not in the viewport.
    if (viewport == nullptr || host == nullptr || sprite == nullptr)
        return false;
    Math::Frustum frustum;
    // A viewport for which the host gives no frustum counts as not containing the sprite.
    if (!host->ViewportFrustum(viewport, frustum))
        return false;
    Math::BoundingBox box;
    sprite->ComputeBoundingVolume(box);
    // Only a box that is wholly outside the frustum fails, so a sprite that is partly visible
    // counts as in the viewport.
    return !frustum.IsBoxOutside(box);
}

bool Sprite::IsInViewportAt(int64_t index)
{
    ObjectHost* host = ObjectHost::Current();
    // The index is refused outside 0 to INT32_MAX rather than narrowed; a value such as 4294967296
    // never reaches the int32 cast.
    if (host == nullptr || index < 0 || index > INT32_MAX)
        return false;
    return IsInViewport(host->ViewportAt(static_cast<int32_t>(index)));
}

// ---- Saved games -------------------------------------------------------------------

void Sprite::Save(Core::File* file)
{
    GameObject::Save(file);
    const Engine::Sprite* sprite = EngineSprite();
    // AnimationsCount is 0 without an engine sprite, so sprite is dereferenced only when it
    // exists.
    const uint32_t count = AnimationsCount();
    // The layout is the GameObject body, the animation count with each engine animation object,
    // then flips, loop, speed, paused, playing, animation, frame, HUD, actor index, the shown
    // flags and counts, the color, and last the circle and line lists. Load reads exactly this
    // order.
    Core::File::WriteInt32(*file, count);
    for (uint32_t i = 0; i < count; ++i) {
        const Core::ObjectPtr animation = sprite->GetAnimation(i);
        file->WriteObject(animation.Get());
    }
    Core::File::WriteByte(*file, FlipHorizontal());
    Core::File::WriteByte(*file, FlipVertical());
    Core::File::WriteByte(*file, Loop());
    Core::File::WriteInt32(*file, AnimationSpeed());
    Core::File::WriteByte(*file, IsPaused());
    Core::File::WriteByte(*file, IsPlaying());
    Core::File::WriteInt32(*file, CurrentAnimationIndex());
    Core::File::WriteInt32(*file, CurrentFrameIndex());
    Core::File::WriteByte(*file, IsHUDObject());
    Core::File::WriteInt32(*file, collisionActorIndex_);
    Core::File::WriteByte(*file, collisionDataShown_);
    Core::File::WriteByte(*file, boundingRectangleShown_);
    Core::File::WriteInt32(*file, shownSegmentCount_);
    Core::File::WriteInt32(*file, shownCircleCount_);
    Core::File::WriteColor(*file, collisionDataColor_);
    // Circles are written before lines, each list as a u32 count and its objects; ReadDisplayList
    // is called in that same order.
    for (const std::vector<Core::ObjectPtr>* list : {&debugCircles_, &debugLines_}) {
        Core::File::WriteInt32(*file, static_cast<uint32_t>(list->size()));
        for (const Core::ObjectPtr& object : *list)
            file->WriteObject(object.Get());
    }
}

namespace {

// A saved object reference is at least its presence byte.
constexpr uint64_t MinReferenceBytes = 1;

// Reads a u32 count and that many references to game objects of class T
// (anything else reads as none and is dropped).
template <class T>
void ReadDisplayList(Core::File& file, std::vector<Core::ObjectPtr>& list)
{
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    // The list is emptied first, so a refused count leaves it empty rather than holding its old
    // entries.
    list.clear();
    // When CheckCount refuses the count, nothing more is read into this list.
    if (!file.CheckCount(count, MinReferenceBytes))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        if (T* object = file.ReadObjectAs<T>())
            list.emplace_back(object);
    }
}

} // namespace

void Sprite::Load(Core::File* file)
{
    GameObject::Load(file);
    if (Engine::RenderingApplication* application = Engine::RenderingApplication::GetInstance())
        application->SetResourceFolder(PAL::GetResourceRoot() + "\\Resources\\Animations");
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    Engine::Sprite::AnimationList animations;
    // A refused count leaves the list empty, and the engine sprite is then built with no
    // animations.
    if (file->CheckCount(count, MinReferenceBytes)) {
        for (uint32_t i = 0; i < count; ++i) {
            if (auto* animation = file->ReadObjectAs<Engine::SpriteAnimation>())
                animations.emplace_back(animation);
        }
    }
    // Any engine sprite from before the load is replaced. The object's visibility is then applied
    // again, because the new engine sprite is attached after GameObject::Load has run.
    AttachEngineSprite(Core::ObjectPtr(new Engine::Sprite(animations)));
    ChangeVisible(Visible());

    // These defaults match what the getters report without an engine sprite: looping on, speed 1,
    // not playing.
    bool flipHorizontal = false, flipVertical = false, loop = true, paused = false, playing = false, hud = false;
    float speed = 1.0f;
    int32_t animation = 0, frame = 0;
    Core::File::ReadByte(*file, flipHorizontal);
    Core::File::ReadByte(*file, flipVertical);
    Core::File::ReadByte(*file, loop);
    Core::File::ReadInt32(*file, speed);
    // The speed goes through its setter's check.
    if (!std::isfinite(speed))
        file->RefuseValue();
    Core::File::ReadByte(*file, paused);
    Core::File::ReadByte(*file, playing);
    Core::File::ReadInt32(*file, animation);
    Core::File::ReadInt32(*file, frame);
    Core::File::ReadByte(*file, hud);
    ChangeFlipHorizontal(flipHorizontal);
    ChangeFlipVertical(flipVertical);
    ChangeLoop(loop);
    ChangeAnimationSpeed(speed);
    // Playing wins over paused, and a Sprite saved as neither is stopped.
    if (playing)
        Play(true);
    else if (paused)
        Pause();
    else
        Stop();
    // The animation is restored before the frame, so the frame index applies to the saved
    // animation. Neither call does anything when its value is already current.
    ChangeCurrentAnimationIndex(animation, true);
    ChangeCurrentFrameIndex(frame, true);
    SetHUDObject(hud);

    // The actor index is read before the collision object is looked up, because it selects the
    // asset to attach.
    Core::File::ReadInt32(*file, collisionActorIndex_);
    // The loaded collision object has no owner yet: it is found by the id
    // as read.
    ObjectHost* host = ObjectHost::Current();
    Collision2D::CollisionEngine* engine = host != nullptr ? host->GetCollisionEngine() : nullptr;
    if (Collision2D::DynamicObject* object =
            engine != nullptr && LoadedCollisionId() != 0 ? engine->GetDynamicObject(LoadedCollisionId()) : nullptr) {
        // The Sprite becomes the owner of the dynamic object read with the GameObject body. Its
        // collision data is added for the animation and frame restored just above, so those must
        // be set first.
        object->SetOwner(this);
        std::vector<Collision2D::CollisionActor*> assets;
        if (host != nullptr)
            host->ListCollisionAssets(assets);
        // An index that names no asset attaches nothing.
        if (collisionActorIndex_ >= 0 && static_cast<size_t>(collisionActorIndex_) < assets.size())
            object->AddCollisionData(assets[static_cast<size_t>(collisionActorIndex_)], CurrentAnimationIndex(),
                                     CurrentFrameIndex());
    }
    // The remaining display fields follow in the order Save wrote them.
    Core::File::ReadByte(*file, collisionDataShown_);
    Core::File::ReadByte(*file, boundingRectangleShown_);
    Core::File::ReadInt32(*file, shownSegmentCount_);
    Core::File::ReadInt32(*file, shownCircleCount_);
    Core::File::ReadColor(*file, collisionDataColor_);
    ReadDisplayList<Circle>(*file, debugCircles_);
    ReadDisplayList<Line>(*file, debugLines_);
}

// ---- Network ---------------------------------------------------------------------

void Sprite::NetworkSyncSend(Core::File* file)
{
    GameObject::NetworkSyncSend(file);
    // The record is the GameObject record, then the animation name, animation index, frame, both
    // flips and the HUD flag; NetworkSyncReceive reads it in that order.
    Core::File::WriteString(*file, CurrentAnimationName());
    Core::File::WriteInt32(*file, CurrentAnimationIndex());
    Core::File::WriteInt32(*file, CurrentFrameIndex());
    Core::File::WriteByte(*file, FlipHorizontal());
    Core::File::WriteByte(*file, FlipVertical());
    Core::File::WriteByte(*file, IsHUDObject());
}

void Sprite::NetworkSyncReceive(Core::File* file)
{
    // Playback is stopped before anything is read, so even a record that fails to read leaves the
    // animation stopped.
    Stop();
    GameObject::NetworkSyncReceive(file);
    Core::String name;
    int32_t animation = 0, frame = 0;
    bool flipHorizontal = false, flipVertical = false, hud = false;
    Core::File::ReadString(*file, name);
    Core::File::ReadInt32(*file, animation);
    Core::File::ReadInt32(*file, frame);
    Core::File::ReadByte(*file, flipHorizontal);
    Core::File::ReadByte(*file, flipVertical);
    Core::File::ReadByte(*file, hud);
    // A failed read applies none of the received values.
    if (file->HasReadFailed())
        return;
    // The name is applied first and the index after it, so when they disagree the index decides.
    // When the index already matches after the name change, the second call does nothing.
    ChangeCurrentAnimationName(name, false);
    ChangeCurrentAnimationIndex(animation, false);
    ChangeCurrentFrameIndex(frame, false);
    ChangeFlipHorizontal(flipHorizontal);
    ChangeFlipVertical(flipVertical);
    SetHUDObject(hud);
}

// ---- Collision links -------------------------------------------------------------

void Sprite::SaveCollisionLinks(Core::File* file)
{
    // Non-geometric entries come first, then geometric ones, each as an owner id with 0 for an
    // entry without an owner. No count is written: LoadCollisionLinks reads as many ids as its own
    // results hold, so both sides must have the same entry counts.
    const CollisionResultsHandle results = GetCollisionResults();
    for (bool geometric : {false, true}) {
        const uint32_t count = results.SpriteCount(geometric);
        for (uint32_t i = 0; i < count; ++i) {
            const GameObject* owner = results.SpriteOwner(i, geometric);
            Core::File::WriteInt32(*file, owner != nullptr ? owner->Id() : uint32_t{0});
        }
    }
}

void Sprite::LoadCollisionLinks(Core::File* file)
{
    const CollisionResultsHandle results = GetCollisionResults();
    for (bool geometric : {false, true}) {
        const uint32_t count = results.SpriteCount(geometric);
        // Reading stops at the first failed read; the entries not yet reached keep what they held.
        for (uint32_t i = 0; i < count && !file->HasReadFailed(); ++i) {
            uint32_t id = 0;
            Core::File::ReadInt32(*file, id);
            // Geometric entries are looked up only in this Sprite's own layer, while the others
            // are searched across all layers.
            Sprite* other = geometric ? FindSpriteInLayer(OwningLayer(), id) : FindSpriteById(id);
            results.SetSpriteEntry(i, geometric, other);
        }
    }
}

Sprite* Sprite::FindSpriteInLayer(Core::Object* layer, uint32_t id)
{
    ObjectHost* host = ObjectHost::Current();
    if (host == nullptr || layer == nullptr)
        return nullptr;
    // An object with this id that is not a Sprite gives null.
    return dynamic_cast<Sprite*>(host->FindLayerObject(layer, id));
}

Sprite* Sprite::FindSpriteById(uint32_t id)
{
    ObjectHost* host = ObjectHost::Current();
    if (host == nullptr)
        return nullptr;
    // Layers are searched in index order, and the first layer holding a Sprite with this id wins.
    const uint32_t count = host->LayerCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (Sprite* sprite = FindSpriteInLayer(host->LayerAt(i), id))
            return sprite;
    }
    return nullptr;
}

} // namespace Zorvel
