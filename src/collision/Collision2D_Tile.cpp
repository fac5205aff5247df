/*
 * Steps a tile's animation frames, and writes its frames and state to a file and reads them back.
 * Cell::Id, defined here, asks the cell's tile for its current collision id. Load checks the frame
 * count against the file before it sizes the three per-frame lists. It then checks currentFrame
 * against that count, so that CurrentId, CurrentImage and Update index within the lists.
 */
#include "Collision2D_Tile.h"

#include "Collision2D_Cell.h"
#include "Collision2D_SavedCounts.h"
#include "Core_File.h"

namespace Collision2D {

namespace {

// Bytes of one saved frame: image number, duration and collision id.
constexpr uint64_t SavedFrameBytes = 9;

} // namespace

uint8_t Tile::CurrentId() const
{
    // An index outside collisionIds, whether negative or too large, gives 255 instead of reading
    // past the list.
    return currentFrame >= 0 && static_cast<size_t>(currentFrame) < collisionIds.size()
               ? collisionIds[static_cast<size_t>(currentFrame)]
               : uint8_t{255};
}

int32_t Tile::CurrentImage() const
{
    return currentFrame >= 0 && static_cast<size_t>(currentFrame) < imageIds.size()
               ? imageIds[static_cast<size_t>(currentFrame)]
               : 0;
}

void Tile::Update(float dt)
{
    // A tile with fewer than two frames has nothing to cycle, and a frame count larger than the
    // durations list would index past it.
    if (!isActivated || frameCount < 2 || static_cast<size_t>(frameCount) > frameDurations.size())
        return;
    elapsed += dt;
    if (frameDurations[static_cast<size_t>(currentFrame)] <= elapsed) {
        currentFrame = (currentFrame + 1) % frameCount;
        // Time past the duration is dropped, not carried. With a duration of 0.25 and dt 0.3, the
        // frame moves on once and elapsed restarts at 0; the modulo wraps the last frame back to
        // 0.
        elapsed = 0.0f;
    }
}

void Tile::Save(Core::File& file) const
{
    Core::File::WriteInt32(file, frameCount);
    for (int32_t k = 0; k < frameCount; ++k) {
        Core::File::WriteInt32(file, imageIds[static_cast<size_t>(k)]);
        Core::File::WriteInt32(file, frameDurations[static_cast<size_t>(k)]);
        Core::File::WriteByte(file, collisionIds[static_cast<size_t>(k)]);
    }
    Core::File::WriteInt32(file, currentFrame);
    Core::File::WriteInt32(file, elapsed);
    Core::File::WriteByte(file, isActivated);
}

bool Tile::Load(Core::File& file)
{
    int32_t frames = 0;
    Core::File::ReadInt32(file, frames);
    if (file.HasReadFailed() || frames < 0 || frames > MaxSavedRecords ||
        !file.CheckCount(static_cast<uint64_t>(frames), SavedFrameBytes)) {
        RefuseRead(file);
        return false;
    }
    frameCount = frames;
    imageIds.assign(static_cast<size_t>(frames), 0);
    frameDurations.assign(static_cast<size_t>(frames), 0.0f);
    collisionIds.assign(static_cast<size_t>(frames), 0);
    for (int32_t k = 0; k < frames; ++k) {
        Core::File::ReadInt32(file, imageIds[static_cast<size_t>(k)]);
        Core::File::ReadInt32(file, frameDurations[static_cast<size_t>(k)]);
        Core::File::ReadByte(file, collisionIds[static_cast<size_t>(k)]);
    }
    Core::File::ReadInt32(file, currentFrame);
    Core::File::ReadInt32(file, elapsed);
    Core::File::ReadByte(file, isActivated);
    // A tile without frames must have currentFrame 0; a tile with frames must have a currentFrame
    // that names one of them.
    if (file.HasReadFailed() || currentFrame < 0 || (frames > 0 && currentFrame >= frames) ||
        (frames == 0 && currentFrame != 0)) {
        RefuseRead(file);
        return false;
    }
    return true;
}

// A cell not linked to a tile reports 255, the same id as a tile without frames.
uint8_t Cell::Id() const { return MyTile != nullptr ? MyTile->CurrentId() : uint8_t{255}; }

} // namespace Collision2D
