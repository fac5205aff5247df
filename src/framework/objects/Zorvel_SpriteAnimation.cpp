/*
 * Wraps a texture sheet cut into an even grid as a frame animation for the engine. Each
 * constructor ends in Build, which works out the frame size from the sheet, lays the frames out
 * row by row with one delay each, and makes the engine animation. Getters read the engine
 * animation when there is one. Otherwise name and loop frames fall back to the locally stored
 * fields, and sizes, counts and delays fall back to 0. Setters write both places, so a value set
 * before the engine animation exists is still reported.
 */
#include "Zorvel_SpriteAnimation.h"

#include "Engine_SpriteAnimation.h"
#include "Renderer_ITexture.h"
#include "Renderer_TextureRegistry.h"

namespace Zorvel {

SpriteAnimation::SpriteAnimation() = default;

SpriteAnimation::SpriteAnimation(const Core::String& fileName, int32_t columns, int32_t rows, int32_t frameCount,
                                 float delay)
{
    // A negative frame count gives an empty delay list, so the animation has no frames rather than
    // failing.
    Build(Renderer::LoadTexture(fileName, true), columns, rows, DelayList(frameCount > 0 ? frameCount : 0, delay));
}

SpriteAnimation::SpriteAnimation(const Core::String& fileName, int32_t columns, int32_t rows,
                                 const DelayList& delays)
{
    Build(Renderer::LoadTexture(fileName, true), columns, rows, delays);
}

SpriteAnimation::SpriteAnimation(const Core::ObjectPtr& texture, int32_t columns, int32_t rows, int32_t frameCount,
                                 float delay)
{
    Build(texture, columns, rows, DelayList(frameCount > 0 ? frameCount : 0, delay));
}

SpriteAnimation::~SpriteAnimation() = default;

// A grid of fewer than one column or row is taken as one, so that the frame
// size is always defined.
void SpriteAnimation::Build(const Core::ObjectPtr& texture, int32_t columns, int32_t rows, const DelayList& delays)
{
    columns = columns > 0 ? columns : 1;
    rows = rows > 0 ? rows : 1;
    const auto* sheet = texture.GetAs<Renderer::ITexture>();
    // Integer division: a 256-pixel-wide sheet in 3 columns gives 85-pixel frames, and the last
    // pixel column goes unused. With no texture, both sizes are 0.
    frameWidth_ = sheet != nullptr ? sheet->GetWidth() / columns : 0;
    frameHeight_ = sheet != nullptr ? sheet->GetHeight() / rows : 0;
    frames_.clear();
    for (size_t i = 0; i < delays.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        // Frames are taken row by row. With 4 columns, frame 6 is at column 2, row 1.
        frames_.push_back(Engine::SpriteFrame{index % columns, index / columns, delays[i]});
    }
    textureName_ = sheet != nullptr ? sheet->GetFileName() : Core::String();
    // Made even without a usable texture. Each call to Build replaces the engine animation held
    // before.
    engineAnimation_ = new Engine::SpriteAnimation(texture, frameWidth_, frameHeight_, frames_);
}

Engine::SpriteAnimation* SpriteAnimation::Engine() const
{
    return engineAnimation_.GetAs<Engine::SpriteAnimation>();
}

void SpriteAnimation::ChangeName(const Core::String& name)
{
    name_ = name;
    // The name is kept locally too, so Name still answers when there is no engine animation.
    if (Engine::SpriteAnimation* animation = Engine())
        animation->SetName(name);
}

Core::String SpriteAnimation::Name() const
{
    const Engine::SpriteAnimation* animation = Engine();
    return animation != nullptr ? animation->GetName() : name_;
}

int32_t SpriteAnimation::FrameWidth() const
{
    const Engine::SpriteAnimation* animation = Engine();
    return animation != nullptr ? animation->GetFrameWidth() : 0;
}

int32_t SpriteAnimation::FrameHeight() const
{
    const Engine::SpriteAnimation* animation = Engine();
    return animation != nullptr ? animation->GetFrameHeight() : 0;
}

int32_t SpriteAnimation::FramesCount() const
{
    const Engine::SpriteAnimation* animation = Engine();
    return animation != nullptr ? static_cast<int32_t>(animation->GetFramesCount()) : 0;
}

float SpriteAnimation::FrameDelay(int32_t index) const
{
    const Engine::SpriteAnimation* animation = Engine();
    // Returns 0 for a negative or past-the-end index, and when there is no engine animation.
    if (animation == nullptr || index < 0 || static_cast<uint32_t>(index) >= animation->GetFramesCount())
        return 0.0f;
    return animation->GetFrame(static_cast<uint32_t>(index)).delay;
}

void SpriteAnimation::ChangeLoopStartingFrame(int32_t index)
{
    loopStart_ = index;
    if (Engine::SpriteAnimation* animation = Engine())
        animation->SetLoopStartingFrame(static_cast<uint32_t>(index));
}

void SpriteAnimation::ChangeLoopEndingFrame(int32_t index)
{
    loopEnd_ = index;
    if (Engine::SpriteAnimation* animation = Engine())
        animation->SetLoopEndingFrame(static_cast<uint32_t>(index));
}

int32_t SpriteAnimation::LoopStartingFrame() const
{
    const Engine::SpriteAnimation* animation = Engine();
    return animation != nullptr ? static_cast<int32_t>(animation->GetLoopStartingFrame()) : loopStart_;
}

int32_t SpriteAnimation::LoopEndingFrame() const
{
    const Engine::SpriteAnimation* animation = Engine();
    return animation != nullptr ? static_cast<int32_t>(animation->GetLoopEndingFrame()) : loopEnd_;
}

} // namespace Zorvel
