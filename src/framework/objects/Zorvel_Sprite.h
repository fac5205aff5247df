#pragma once
#include "Core_ObjectPtr.h"
#include "Math_Color.h"
#include "Script_MethodEntry.h"
#include "Zorvel_GameObject.h"

#include <cstdint>
#include <vector>

namespace Engine {
class Sprite;
}

namespace Zorvel {

class Circle;
class Line;
class SpriteAnimation;

/// The framework's animated picture: a game object owning one engine
/// sprite (the animated textured quad) under its scene node. It hands its
/// current animation frame and flips to its collision object every tick,
/// can tell whether a viewport's camera sees it, and can show its
/// collision shapes and bounding rectangle as line and circle objects of
/// its layer.
class Sprite : public GameObject {
public:
    using AnimationList = std::vector<SpriteAnimation*>;

    /// No engine sprite (the class registry's form and the game's sprite
    /// classes, which then call BuildFromAnimations).
    Sprite();
    /// The whole image file as one frame.
    explicit Sprite(const Core::String& fileName);
    /// An engine sprite over the animations, in order.
    explicit Sprite(const AnimationList& animations);
    explicit Sprite(SpriteAnimation* animation);
    /// A copy of the source's engine sprite (sharing its animations), its
    /// collision actor index and display settings; then the clone's script
    /// gets "OnClone" with the source.
    Sprite(const Sprite& other);
    /// The script constructor "Sprite": no argument, an image file name,
    /// or SpriteAnimation objects.
    explicit Sprite(lua_State* L);
    ~Sprite() override;

    /// Pushes a handle with the metatable "Sprite".
    int PushToScript(lua_State* L) override;
    Sprite* Create() const override;
    void Save(Core::File* file) override;
    void Load(Core::File* file) override;
    /// "Zorvel::Sprite".
    const char* GetClassName() const override;
    int GetSize() const override;
    /// The GameObject sync record, then the current animation's name and
    /// index, the frame index, the two flips and the HUD flag.
    void NetworkSyncSend(Core::File* file) override;
    /// Stops the sprite, then reads what NetworkSyncSend wrote: a replica
    /// shows the sender's frame and does not animate by itself.
    void NetworkSyncReceive(Core::File* file) override;
    /// Hands the frame state to the collision object and updates the
    /// collision display, then the GameObject tick.
    void Tick(float dt) override;
    /// Copies the object's opacity and colour into the engine sprite.
    void AfterTick(float dt) override;

    /// Builds a new engine sprite over the animations (replacing the one
    /// held) and resets the collision actor index and display settings.
    void BuildFromAnimations(const AnimationList& animations);
    /// The engine sprite, or null.
    Engine::Sprite* EngineSprite() const;

    uint32_t AnimationsCount() const;
    int32_t AnimationFramesCount(int32_t animation) const;
    int32_t AnimationFrameWidth(int32_t animation) const;
    int32_t AnimationFrameHeight(int32_t animation) const;
    float FrameDelay(int32_t animation, int32_t frame) const;
    float CurrentFrameDelay() const;
    int32_t CurrentAnimationIndex() const;
    /// Selects the animation when the index differs from the current one.
    void ChangeCurrentAnimationIndex(int32_t index, bool restart);
    Core::String CurrentAnimationName() const;
    /// Selects the animation of that name (animation 0 when none has it)
    /// when the name differs from the current animation's.
    void ChangeCurrentAnimationName(const Core::String& name, bool restart);
    int32_t CurrentFrameIndex() const;
    /// Selects the frame when the index differs from the current one.
    void ChangeCurrentFrameIndex(int32_t index, bool force);
    void GoToFirstFrame(bool force);
    void GoToLastFrame(bool force);
    bool IsEndOfAnimation() const;
    void ChangeLoop(bool loop);
    bool Loop() const;
    /// A negative speed is stored as 0; one that is not finite is ignored.
    void ChangeAnimationSpeed(float speed);
    float AnimationSpeed() const;
    /// True plays, false stops.
    void Play(bool play);
    void Stop() { Play(false); }
    void Pause();
    bool IsPlaying() const;
    bool IsPaused() const;
    void ChangeFlipHorizontal(bool flip);
    void ChangeFlipVertical(bool flip);
    bool FlipHorizontal() const;
    bool FlipVertical() const;
    void SetHUDObject(bool hud);
    bool IsHUDObject() const;

    /// Stores the index of this sprite's actor in the Game's collision
    /// assets (-1 = none).
    void ChangeCollisionActorIndex(int32_t index) { collisionActorIndex_ = index; }
    int32_t CollisionActorIndex() const { return collisionActorIndex_; }

    /// True when the viewport's camera sees some part of the current frame's
    /// quad; false without a viewport or camera.
    bool IsInViewport(Core::Object* viewport);
    /// The same for the current level's viewport at index.
    bool IsInViewportAt(int64_t index);

    /// The ids of the objects on the other side of this sprite's sprite
    /// contacts (bounding-rectangle contacts, then geometric ones).
    void SaveCollisionLinks(Core::File* file);
    /// Reads those ids back into the contacts' other-object pointers.
    void LoadCollisionLinks(Core::File* file);
    /// The first sprite of that id in the current level's layers, or null.
    static Sprite* FindSpriteById(uint32_t id);
    /// The object of layer attached under id when it is a Sprite, or null.
    static Sprite* FindSpriteInLayer(Core::Object* layer, uint32_t id);

    // ---- Collision debug display ------------------------------------------
    /// Brings the shown collision shapes and bounding rectangle up to date.
    void UpdateDebugDisplay();
    /// Switching off destroys the shown shapes.
    void SetCollisionDataVisible(bool on);
    bool CollisionDataVisible() const { return collisionDataShown_; }
    void SetCollisionDataColor(const Math::Color& color) { collisionDataColor_ = color; }
    const Math::Color& CollisionDataColor() const { return collisionDataColor_; }
    /// Switching off destroys the four edge lines.
    void SetBoundingRectangleVisible(bool on);
    bool BoundingRectangleVisible() const { return boundingRectangleShown_; }
    void SetBoundingRectangleColor(const Math::Color& color) { boundingRectangleColor_ = color; }
    const Math::Color& BoundingRectangleColor() const { return boundingRectangleColor_; }
    size_t DebugLinesCount() const { return debugLines_.size(); }
    size_t DebugCirclesCount() const { return debugCircles_.size(); }
    Line* DebugLineAt(size_t index) const;
    Circle* DebugCircleAt(size_t index) const;
    /// The edge line top (0), right, bottom or left (3), or null.
    Line* BoundingRectangleEdge(int side) const;
    int32_t ShownSegmentsCount() const { return shownSegmentCount_; }
    int32_t ShownCirclesCount() const { return shownCircleCount_; }

    /// The script class "Sprite" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<Sprite> ScriptMethods[];

    int ScriptSetFlipHorizontal(lua_State* L);
    int ScriptGetFlipHorizontal(lua_State* L);
    int ScriptSetFlipVertical(lua_State* L);
    int ScriptGetFlipVertical(lua_State* L);
    int ScriptGetCurrentFrameDelay(lua_State* L);
    int ScriptGetFrameDelay(lua_State* L);
    int ScriptGetFramesCount(lua_State* L);
    int ScriptGetFrameWidth(lua_State* L);
    int ScriptGetFrameHeight(lua_State* L);
    int ScriptSetCurrentFrameIndex(lua_State* L);
    int ScriptGetCurrentFrameIndex(lua_State* L);
    int ScriptIsEndOfAnimation(lua_State* L);
    int ScriptSetLoop(lua_State* L);
    int ScriptGetLoop(lua_State* L);
    int ScriptGoToFirstFrame(lua_State* L);
    int ScriptGoToLastFrame(lua_State* L);
    int ScriptSetAnimationSpeed(lua_State* L);
    int ScriptGetAnimationSpeed(lua_State* L);
    int ScriptPlay(lua_State* L);
    int ScriptStop(lua_State* L);
    int ScriptIsPlaying(lua_State* L);
    int ScriptPause(lua_State* L);
    int ScriptIsPaused(lua_State* L);
    int ScriptGetAnimationsCount(lua_State* L);
    int ScriptSetCurrentAnimationIndex(lua_State* L);
    int ScriptGetCurrentAnimationIndex(lua_State* L);
    int ScriptSetCurrentAnimationName(lua_State* L);
    int ScriptGetCurrentAnimationName(lua_State* L);
    int ScriptIsInViewport(lua_State* L);
    int ScriptSetHUDObject(lua_State* L);
    int ScriptIsHUDObject(lua_State* L);
    int ScriptSetCollisionActorIndex(lua_State* L);
    int ScriptSetVisibleCollisionData(lua_State* L);
    int ScriptGetVisibleCollisionData(lua_State* L);
    int ScriptSetCollisionDataColor(lua_State* L);
    int ScriptGetCollisionDataColor(lua_State* L);
    int ScriptSetVisibleBoundingRectangle(lua_State* L);
    int ScriptGetVisibleBoundingRectangle(lua_State* L);
    int ScriptSetBoundingRectangleColor(lua_State* L);
    int ScriptGetBoundingRectangleColor(lua_State* L);
    int ScriptClone(lua_State* L);

private:
    void AttachEngineSprite(const Core::ObjectPtr& engineSprite);
    void BuildEngineSprite(const AnimationList& animations);
    void ResetDisplaySettings();
    void UpdateDebugSegments(Collision2D::DynamicObject& object);
    void UpdateDebugCircles(Collision2D::DynamicObject& object);
    void UpdateBoundingRectangle(Collision2D::DynamicObject& object);
    // A new display object placed just in front of the sprite and given
    // to the sprite's layer.
    void AddDisplayObject(GameObject* object, const Math::Color& color);

    Core::ObjectPtr engineSprite_;
    // The SpriteAnimations the engine sprite was built from. The engine
    // sprite needs only their engine animations, but nothing else need hold
    // them (the game and scripts make them for one sprite and let go), so
    // the sprite holds them: they go with the last sprite built from them.
    std::vector<Core::ObjectPtr> animations_;
    int32_t collisionActorIndex_ = -1;
    // The display objects live in the sprite's layer; the sprite holds a
    // reference so that an object the layer drops is never used after it
    // is gone.
    std::vector<Core::ObjectPtr> debugLines_;
    std::vector<Core::ObjectPtr> debugCircles_;
    int32_t shownSegmentCount_ = 0;
    int32_t shownCircleCount_ = 0;
    bool collisionDataShown_ = false;
    Core::ObjectPtr edges_[4];
    bool boundingRectangleShown_ = false;
    Math::Color collisionDataColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color boundingRectangleColor_{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace Zorvel
