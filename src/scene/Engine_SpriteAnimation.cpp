/*
 * Stores, saves and reloads a sprite animation: its frame list, name, loop range, frame size and a
 * reference to its sheet texture. It also registers the class so that files can recreate it by
 * name. Save writes the frames first, then the name, the sheet's file name, the loop range and the
 * frame size. Load reads them in that order into locals and only then replaces the fields and
 * reloads the sheet.
 */
#include "Engine_SpriteAnimation.h"

#include "Core_ClassRegistry.h"
#include "Core_File.h"
#include "Engine_ResourceTexture.h"

namespace Engine {

namespace {

Core::Object* NewSpriteAnimation() { return CORE_NEW SpriteAnimation(); }

// The registered name is the same string GetClassName returns; the registry builds an empty
// animation that Load then fills.
const Core::ClassRegistration g_spriteAnimationRegistration("Engine::SpriteAnimation", &NewSpriteAnimation);

// Bytes of one saved frame: column, row and delay.
constexpr uint64_t SavedFrameBytes = 12;

} // namespace

SpriteAnimation::SpriteAnimation() = default;

// The loop range starts out covering every frame: 4 frames give loop start 0 and end 3. An empty
// list gives 0 to 0 rather than wrapping size() - 1.
SpriteAnimation::SpriteAnimation(const Core::ObjectPtr& texture, int32_t frameWidth, int32_t frameHeight,
                                 const FrameList& frames)
    : frames_(frames)
    , texture_(texture)
    , loopEnd_(frames.empty() ? 0 : static_cast<uint32_t>(frames.size() - 1))
    , frameWidth_(frameWidth)
    , frameHeight_(frameHeight)
{
}

SpriteAnimation::~SpriteAnimation() = default;

void SpriteAnimation::Save(Core::File* file)
{
    // The frame count comes first so that Load can check it against the data left before it reads
    // any frame.
    Core::File::WriteInt32(*file, GetFramesCount());
    for (const SpriteFrame& frame : frames_) {
        Core::File::WriteInt32(*file, frame.column);
        Core::File::WriteInt32(*file, frame.row);
        Core::File::WriteInt32(*file, frame.delay);
    }
    Core::File::WriteString(*file, name_);
    // Only the sheet's file name is stored, without its folder; Load resolves it again through
    // LoadResourceTexture.
    Core::File::WriteString(*file, Core::FileNameFromPath(TextureFileName(texture_)));
    Core::File::WriteInt32(*file, loopStart_);
    Core::File::WriteInt32(*file, loopEnd_);
    Core::File::WriteInt32(*file, frameWidth_);
    Core::File::WriteInt32(*file, frameHeight_);
}

void SpriteAnimation::Load(Core::File* file)
{
    // Everything is read into a copy first, so that a file that fails
    // half-way leaves the animation as it was.
    uint32_t count = 0;
    Core::File::ReadInt32(*file, count);
    // A count larger than the remaining data could hold, at 12 bytes per frame, is refused here,
    // before anything is reserved or changed.
    if (!file->CheckCount(count, SavedFrameBytes))
        return;
    FrameList frames = frames_;
    frames.reserve(frames.size() + count);
    for (uint32_t i = 0; i < count; ++i) {
        SpriteFrame frame;
        Core::File::ReadInt32(*file, frame.column);
        Core::File::ReadInt32(*file, frame.row);
        Core::File::ReadInt32(*file, frame.delay);
        frames.push_back(frame);
    }
    Core::String name;
    Core::String sheetName;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    Core::File::ReadString(*file, name);
    Core::File::ReadString(*file, sheetName);
    Core::File::ReadInt32(*file, loopStart);
    Core::File::ReadInt32(*file, loopEnd);
    Core::File::ReadInt32(*file, frameWidth);
    Core::File::ReadInt32(*file, frameHeight);
    // Reads are not checked one by one; this single failure check after the last read decides
    // whether any field changes.
    if (file->HasReadFailed())
        return;
    frames_.swap(frames);
    name_ = name;
    loopStart_ = loopStart;
    loopEnd_ = loopEnd;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    // The sheet is loaded last, with mipmaps, and only once every other field has been read
    // successfully.
    texture_ = LoadResourceTexture(sheetName, true);
}

const char* SpriteAnimation::GetClassName() const { return "Engine::SpriteAnimation"; }

int SpriteAnimation::GetSize() const { return static_cast<int>(sizeof(SpriteAnimation)); }

SpriteFrame SpriteAnimation::GetFrame(uint32_t index) const
{
    // An out-of-range index yields a default frame (cell 0, 0, delay 0) instead of failing.
    return index < frames_.size() ? frames_[index] : SpriteFrame();
}

} // namespace Engine
