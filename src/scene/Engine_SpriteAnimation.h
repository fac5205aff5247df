#pragma once
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "Core_String.h"
#include "Engine_SpriteFrame.h"

#include <cstdint>
#include <vector>

namespace Engine {

/// One animation of a sprite: a sprite sheet cut into cells of one frame
/// size, the frames to show in order (a cell and a delay each), a loop
/// range and a name. Sprites share their animations by reference count.
/// Users keep loop start <= loop end < frame count whenever a sprite loops
/// over the animation; the setters do not check it.
class SpriteAnimation : public Core::Object {
public:
    using FrameList = std::vector<SpriteFrame>;

    /// No frames, empty name, no sheet, loop range 0 to 0, frame size 0
    /// (the class registry's form, filled by Load).
    SpriteAnimation();
    /// Copies the frames and takes a reference to the sheet (a
    /// Renderer::ITexture); loop range 0 to frames - 1 (0 to 0 without
    /// frames); empty name.
    SpriteAnimation(const Core::ObjectPtr& texture, int32_t frameWidth, int32_t frameHeight, const FrameList& frames);
    ~SpriteAnimation() override;

    /// Frames (column, row, delay each), name, the sheet's file name
    /// without its folder, loop range, frame size.
    void Save(Core::File* file) override;
    /// Reads what Save wrote and loads the sheet, with mipmaps, from the
    /// rendering application's resource folder. A file that ends early or
    /// counts more frames than it holds changes nothing; a sheet name that
    /// leaves the folder leaves the animation without a sheet.
    void Load(Core::File* file) override;
    const char* GetClassName() const override;
    int GetSize() const override;

    void SetName(const Core::String& name) { name_ = name; }
    const Core::String& GetName() const { return name_; }
    int32_t GetFrameWidth() const { return frameWidth_; }
    int32_t GetFrameHeight() const { return frameHeight_; }
    void SetLoopStartingFrame(uint32_t index) { loopStart_ = index; }
    uint32_t GetLoopStartingFrame() const { return loopStart_; }
    void SetLoopEndingFrame(uint32_t index) { loopEnd_ = index; }
    uint32_t GetLoopEndingFrame() const { return loopEnd_; }

    /// Number of frames.
    uint32_t GetFramesCount() const { return static_cast<uint32_t>(frames_.size()); }
    /// The frame record at the index; a zero frame outside the list.
    SpriteFrame GetFrame(uint32_t index) const;
    /// A new reference to the sheet (empty when there is none).
    const Core::ObjectPtr& GetTexture() const { return texture_; }

private:
    FrameList frames_;
    Core::String name_;
    Core::ObjectPtr texture_;
    uint32_t loopStart_ = 0;
    uint32_t loopEnd_ = 0;
    int32_t frameWidth_ = 0;
    int32_t frameHeight_ = 0;
};

} // namespace Engine
