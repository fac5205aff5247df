#pragma once

namespace Collision2D {

/// The four mirrored forms in which a collision frame keeps its shapes, in
/// the order they are stored and saved.
enum FlipVariant {
    NoFlip = 0,
    HVFlip = 1,
    HFlip = 2,
    VFlip = 3,
};

/// Number of flip variants.
constexpr int FlipVariantCount = 4;

/// The variant a sprite's flips select: both flips HVFlip, the horizontal
/// one alone HFlip, the vertical one alone VFlip, none NoFlip.
constexpr FlipVariant SelectFlipVariant(bool horizontal, bool vertical)
{
    if (horizontal && vertical)
        return HVFlip;
    if (horizontal)
        return HFlip;
    if (vertical)
        return VFlip;
    return NoFlip;
}

} // namespace Collision2D
