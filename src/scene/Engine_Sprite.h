#pragma once
#include "Core_ObjectPtr.h"
#include "Engine_Node.h"
#include "Engine_SpriteFrame.h"
#include "Engine_TextureRect.h"
#include "Math_BoundingBox.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"

#include <cstdint>
#include <vector>

namespace Engine {

class SpriteAnimation;

/// The scene leaf that draws one animated, textured rectangle: the current
/// frame of its current animation, cut from that animation's sprite sheet,
/// stretched to the frame's pixel size around its parent's origin and
/// mirrored by its flips. It has no transform of its own. A new sprite is
/// stopped until it is played. A sprite without animations, or whose
/// current animation has no frames or no sheet, draws nothing and does not
/// animate.
class Sprite : public Node {
public:
    using AnimationList = std::vector<Core::ObjectPtr>;

    /// No animations, modulation colour (0, 0, 0, 1), the unit-quad box
    /// (the class registry's form, filled by Load).
    Sprite();
    /// The node part, then Initialize.
    explicit Sprite(const AnimationList& animations);
    /// Copies the node part and every sprite field; the animations are
    /// shared, not copied.
    Sprite(const Sprite& other);
    ~Sprite() override;

    /// Takes the animations (Engine::SpriteAnimation references); frame
    /// timer 0, animation 0, frame 0, speed 1, opacity 1, stopped, not
    /// paused, loop on, no flips, white; the local box becomes the unit
    /// quad (x and y from -0.5 to 0.5, z from 0 to -1).
    void Initialize(const AnimationList& animations);

    /// A copy made by the copy constructor.
    Sprite* Create() const override;
    /// The node part, the animations (each once per file), colour,
    /// opacity, timer, speed, indices and the six flags.
    void Save(Core::File* file) override;
    /// Reads what Save wrote. A file that ends early or counts more
    /// animations than it holds leaves the sprite part as it was.
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    /// The update callback, then AdvanceFrame. The sprite always draws from
    /// its parent's world transform: nothing else is updated.
    void Update(float dt) override;
    /// Calls Render.
    void RenderSubtree(const Math::Frustum& frustum) override;
    /// Submits the current frame as one sprite quad, unless the sprite is
    /// hidden or, not being a HUD object, lies wholly outside the current
    /// scene graph's culling frustum.
    void Render() override;
    /// Calls Render.
    void RenderRecursive() override;

    /// Number of animations.
    uint32_t GetAnimationsCount() const { return static_cast<uint32_t>(animations_.size()); }
    /// A new reference to the animation at the index (empty outside).
    Core::ObjectPtr GetAnimation(uint32_t index) const;
    /// A new reference to the current animation (empty when there is none).
    Core::ObjectPtr GetCurrentAnimation() const;
    uint32_t GetCurrentAnimationIndex() const { return currentAnimation_; }
    /// The current animation's name ("" without one).
    Core::String GetCurrentAnimationName() const;

    /// Selects an animation. An index past the list changes nothing. With
    /// reset the animation becomes current and, when it has frames, restarts
    /// at frame 0 with the timer at 0 and the end flag off; without reset an
    /// animation that is already current is left alone, another one starts
    /// at frame 0.
    void SetCurrentAnimation(uint32_t index, bool reset);
    /// SetCurrentAnimation of FindAnimationByName.
    void SetCurrentAnimationByName(const Core::String& name, bool reset);
    /// The index of the first animation of that exact name; 0 when none has
    /// it.
    uint32_t FindAnimationByName(const Core::String& name) const;

    /// Selects a frame of the current animation. An index past its frames
    /// changes nothing; otherwise the end flag goes off and, when forced or
    /// when the index differs from the current one, the frame becomes
    /// current with the timer at 0.
    void SetCurrentFrame(uint32_t index, bool force);
    void GoToFirstFrame(bool force) { SetCurrentFrame(0, force); }
    /// SetCurrentFrame of the current animation's last frame.
    void GoToLastFrame(bool force);
    uint32_t GetCurrentFrameIndex() const { return currentFrame_; }
    /// The current frame record (a zero frame when there is none).
    SpriteFrame GetCurrentFrame() const;

    /// Play (true): a sprite neither playing nor paused whose animation has
    /// ended goes back to frame 0; then it plays. Stop (false): not playing,
    /// not paused, frame 0; timer and end flag stay.
    void SetPlaying(bool playing);
    /// Stops playing and marks the sprite paused (Play resumes there).
    void Pause();
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsEndOfAnimation() const { return endOfAnimation_; }

    void SetLoop(bool loop) { loop_ = loop; }
    bool GetLoop() const { return loop_; }
    /// The factor applied to the time step (0 freezes the animation).
    void SetAnimationSpeed(float speed) { animationSpeed_ = speed; }
    float GetAnimationSpeed() const { return animationSpeed_; }

    void SetFlipHorizontal(bool flip) { flipHorizontal_ = flip; }
    bool GetFlipHorizontal() const { return flipHorizontal_; }
    void SetFlipVertical(bool flip) { flipVertical_ = flip; }
    bool GetFlipVertical() const { return flipVertical_; }

    /// The alpha the sprite is drawn with.
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }
    /// Red, green and blue the sprite is drawn with (its alpha is unused).
    void SetModulationColor(const Math::Color& color) { modulationColor_ = color; }
    const Math::Color& GetModulationColor() const { return modulationColor_; }
    /// Seconds of animation time spent on the current frame.
    float GetFrameTimer() const { return frameTimer_; }

    /// Advances the animation by dt seconds times the speed: at most one
    /// frame per call, when the timer passes the frame's delay; a looping
    /// animation cycles through its loop range, another stops on its last
    /// frame; each wrap raises the end flag.
    void AdvanceFrame(float dt);
    /// The world box of the current frame's quad, through the parent's
    /// GetTransform (the node's world box is updated too).
    void ComputeBoundingVolume(Math::BoundingBox& out);
    /// The parent's world transform (identity without a parent) times the
    /// scale to the frame size, mirrored by the flips.
    Math::Matrix4x4 ComputeWorldMatrix(const Math::Matrix4x4& parentWorld) const;
    /// The rectangle of the sheet, the current frame's cell, that the quad's
    /// 0..1 coordinates map onto.
    TextureRect ComputeFrameTextureRect() const;
    /// The texture matrix of that rectangle.
    Math::Matrix4x4 ComputeFrameTextureMatrix() const;

private:
    // The current animation, or null when the index names none.
    const SpriteAnimation* CurrentAnimationPtr() const;
    // Number of frames of the current animation (0 without one).
    uint32_t CurrentFramesCount() const;
    // Points the cached current animation at the entry the index names.
    void RefreshCurrentAnimation();

    // What a frame's update and draw read comes first, so that the walk over
    // many sprites finds it in one cache line: the current animation (held
    // by the list), the colour, the frame, the flags a stopped sprite reads;
    // then the rest of the animation state, which only a playing sprite
    // reads.
    const SpriteAnimation* currentAnimationPtr_ = nullptr;
    Math::Color modulationColor_{0.0f, 0.0f, 0.0f, 1.0f};
    float opacity_ = 1.0f;
    uint32_t currentFrame_ = 0;
    bool playing_ = false;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    bool endOfAnimation_ = false;
    bool loop_ = true;
    bool paused_ = false;
    float frameTimer_ = 0.0f;
    float animationSpeed_ = 1.0f;
    uint32_t currentAnimation_ = 0;
    AnimationList animations_;
};

} // namespace Engine
