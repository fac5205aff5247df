#pragma once
#include "Core_PoolAllocator.h"
#include "Math_Color.h"
#include "Math_Matrix4x4.h"
#include "Math_Vector3.h"

#include <vector>

namespace Engine {

/// The points of a line-list leaf, read in pairs: segment k runs from
/// point 2k to point 2k + 1.
using LinePoints = std::vector<Math::Vector3, Core::PoolAllocator<Math::Vector3>>;

/// Submits one line-list item drawing the points (not copied: they must
/// stay unchanged until the queue has drawn the frame) with the world
/// transform and the colour (red, green, blue, opacity); a screen-space
/// item for a HUD leaf. An empty list submits nothing.
void SubmitLineList(const LinePoints& points, const Math::Matrix4x4& world, const Math::Color& color, float opacity,
                    bool hud);

} // namespace Engine
