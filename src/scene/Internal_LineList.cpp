/*
 * Turns a line-list leaf's points into one render item for the queue, and does nothing when there
 * are no points or no queue.
 */
#include "Internal_LineList.h"

#include "Internal_RenderItem.h"
#include "Internal_RenderQueue.h"

#include <algorithm>
#include <cstdint>

namespace Engine {

void SubmitLineList(const LinePoints& points, const Math::Matrix4x4& world, const Math::Color& color, float opacity,
                    bool hud)
{
    RenderQueue* queue = RenderQueue::GetInstance();
    if (points.empty() || !queue)
        return;
    RenderItem item;
    item.worldTransform = world;
    item.color = Math::Color(color.r, color.g, color.b, opacity);
    item.primitiveType = RenderItem::Lines;
    item.vertices = points.data();
    // The count is capped at INT32_MAX so a huge list cannot wrap negative in the int32 field.
    item.vertexCount = static_cast<int32_t>(std::min<size_t>(points.size(), INT32_MAX));
    item.screenSpace = hud;
    queue->Submit(item);
}

} // namespace Engine
