#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_SpriteFrame.h"
#include "Script_MethodEntry.h"

#include <cstdint>
#include <vector>

namespace Engine {
class SpriteAnimation;
}

namespace Zorvel {

/// The recipe for one sprite animation: an image cut into a grid of equal
/// frames, the frames to show in order with a delay each, a name and a
/// loop range. Its content is the engine animation it builds, which every
/// sprite built from it shares; it is never saved and has no script.
class SpriteAnimation : public Core::Object {
public:
    using DelayList = std::vector<float>;

    /// No engine animation; every member at its default.
    SpriteAnimation();
    /// frameCount frames of one delay, cut from the image file (a full
    /// path) in columns x rows cells, left to right, then top to bottom.
    SpriteAnimation(const Core::String& fileName, int32_t columns, int32_t rows, int32_t frameCount, float delay);
    /// One frame per delay, in order.
    SpriteAnimation(const Core::String& fileName, int32_t columns, int32_t rows, const DelayList& delays);
    /// As the first image form, from a loaded texture (a Renderer::ITexture).
    SpriteAnimation(const Core::ObjectPtr& texture, int32_t columns, int32_t rows, int32_t frameCount, float delay);
    /// The script constructor: with more than three arguments, the file
    /// name, the column and row counts and one delay per further argument;
    /// otherwise the default object.
    explicit SpriteAnimation(lua_State* L);
    ~SpriteAnimation() override;

    /// Pushes a handle with the metatable "SpriteAnimation".
    int PushToScript(lua_State* L) override;

    /// The engine animation (an Engine::SpriteAnimation), or empty.
    const Core::ObjectPtr& EngineAnimation() const { return engineAnimation_; }
    /// The cell and delay of every frame, as handed to the engine animation.
    const std::vector<Engine::SpriteFrame>& Frames() const { return frames_; }
    /// The name the texture was loaded under.
    const Core::String& TextureName() const { return textureName_; }

    void ChangeName(const Core::String& name);
    Core::String Name() const;
    int32_t FrameWidth() const;
    int32_t FrameHeight() const;
    int32_t FramesCount() const;
    /// The delay of that frame; 0 without an engine animation or outside
    /// the frame table.
    float FrameDelay(int32_t index) const;
    void ChangeLoopStartingFrame(int32_t index);
    void ChangeLoopEndingFrame(int32_t index);
    int32_t LoopStartingFrame() const;
    int32_t LoopEndingFrame() const;

    /// The script class "SpriteAnimation" and its methods.
    static const char* const ScriptClassName;
    static const Script::MethodEntry<SpriteAnimation> ScriptMethods[];

    int ScriptSetName(lua_State* L);
    int ScriptGetName(lua_State* L);
    int ScriptGetFrameWidth(lua_State* L);
    int ScriptGetFrameHeight(lua_State* L);
    int ScriptGetFramesCount(lua_State* L);
    int ScriptGetFrameDelay(lua_State* L);
    int ScriptSetLoopStartingFrame(lua_State* L);
    int ScriptGetLoopStartingFrame(lua_State* L);
    int ScriptSetLoopEndingFrame(lua_State* L);
    int ScriptGetLoopEndingFrame(lua_State* L);

private:
    void Build(const Core::ObjectPtr& texture, int32_t columns, int32_t rows, const DelayList& delays);
    Engine::SpriteAnimation* Engine() const;

    Core::ObjectPtr engineAnimation_;
    std::vector<Engine::SpriteFrame> frames_;
    Core::String textureName_;
    Core::String name_;
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
    int32_t loopStart_ = 0;
    int32_t loopEnd_ = 0;
};

} // namespace Zorvel
