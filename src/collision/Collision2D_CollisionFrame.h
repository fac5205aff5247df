#pragma once
#include "Collision2D_FlipVariant.h"
#include "Collision2D_ZorRect.h"
#include "Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

/// One segment of a collision frame in its four flip variants.
struct FrameSegment {
    Math::Vector2D start[FlipVariantCount];
    Math::Vector2D end[FlipVariantCount];
    uint32_t userId = 0;
};

/// One circle of a collision frame in its four flip variants.
struct FrameCircle {
    Math::Vector2D center[FlipVariantCount];
    float radius = 0.0f;
    uint32_t userId = 0;
};

/// The collision shapes of one sprite animation frame, relative to the
/// sprite's reference point, each kept in the four flip variants: a
/// bounding rectangle, line segments and circles.
class CollisionFrame {
public:
    CollisionFrame() = default;
    ~CollisionFrame();

    /// Appends a segment from a to b; with mirror the flipped variants are
    /// mirrored (and run from the mirrored b to the mirrored a), otherwise
    /// they repeat the given segment.
    void AddLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, uint32_t userId, bool mirror);
    /// Appends a circle; with mirror the flipped variants mirror its centre.
    void AddCircle(const Math::Vector2D& center, float radius, uint32_t userId, bool mirror);
    /// Sets the four rectangles from the NoFlip one; with mirror the
    /// flipped ones are mirrored, otherwise they repeat it.
    void SetBoundingRectangle(const ZorRect& rect, bool mirror);

    const ZorRect& BoundingRectangle(FlipVariant variant) const { return rectangles_[variant]; }
    const std::vector<FrameSegment>& Segments() const { return segments_; }
    const std::vector<FrameCircle>& Circles() const { return circles_; }

    /// The four rectangles (NoFlip, HVFlip, HFlip, VFlip; each top, left,
    /// right, bottom), then the segment count and each segment's variants
    /// and user id, then the circle count and each circle's variants,
    /// radius and user id.
    void Save(Core::File& file) const;
    /// Reads what Save wrote into a new, empty frame; false (shapes left
    /// empty, the file marked as failed) when the file is short or counts
    /// more shapes than it holds.
    bool Load(Core::File& file);

private:
    ZorRect rectangles_[FlipVariantCount];
    std::vector<FrameSegment> segments_;
    std::vector<FrameCircle> circles_;
};

} // namespace Collision2D
