#include "Collision2D_CollisionAnimation.h"

#include "Collision2D_CollisionFrame.h"
#include "Core_File.h"

namespace Collision2D {

namespace {

// The smallest saved frame: four rectangles and two counts.
constexpr uint64_t MinFrameBytes = 4 * 16 + 8;

} // namespace

CollisionAnimation::~CollisionAnimation() = default;

void CollisionAnimation::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, static_cast<int32_t>(frames_.size()));
    for (const CollisionFrame* frame : frames_)
        frame->Save(file);
}

bool CollisionAnimation::Load(Core::File& file)
{
    // A negative count reads as a huge one, which the check refuses.
    uint32_t count = 0;
    Core::File::ReadInt32(file, count);
    if (!file.CheckCount(count, MinFrameBytes))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        frames_.push_back(new CollisionFrame());
        if (!frames_.back()->Load(file))
            return false;
    }
    return !file.HasReadFailed();
}

} // namespace Collision2D
