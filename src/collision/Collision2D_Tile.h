#pragma once
#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

/// A tile definition of a collision tile map: frames that it cycles
/// through while activated, each with an image number, a duration in
/// seconds and a one-byte collision id.
class Tile {
public:
    std::vector<int32_t> imageIds;
    std::vector<float> frameDurations;
    std::vector<uint8_t> collisionIds;
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    float elapsed = 0.0f;
    bool isActivated = false;

    /// The current frame's collision id; 255 for a tile without frames.
    uint8_t CurrentId() const;
    /// The current frame's image number; 0 for a tile without frames.
    int32_t CurrentImage() const;
    /// Advances an activated tile of two or more frames by dt: the frame
    /// moves on at most one step once its duration is reached.
    void Update(float dt);

    /// frameCount, per frame its image number, duration and collision id,
    /// then currentFrame, elapsed and isActivated.
    void Save(Core::File& file) const;
    /// Reads what Save wrote; a frame count the file cannot hold or a
    /// current frame outside the frames fails it (false).
    bool Load(Core::File& file);
};

} // namespace Collision2D
