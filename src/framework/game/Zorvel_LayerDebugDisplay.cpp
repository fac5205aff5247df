// The layer's two debugging displays, made of ordinary objects of the
// layer: the static shapes of its collision layer, and its collision grid.
#include "Zorvel_Layer.h"

#include "Collision2D_CollisionLayer.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_Allocation.h"
#include "Math_Circle2D.h"
#include "Math_Functions.h"
#include "Math_LineSegment2D.h"
#include "Zorvel_Circle.h"
#include "Zorvel_Line.h"

namespace Zorvel {

// The list keeps a counted reference so the object can be recoloured or destroyed later. The
// object is made visible and tinted before it is inserted into the layer.
void Layer::AddDisplayObject(GameObject* object, ObjectList& list, const Math::Color& color)
{
    list.emplace_back(object);
    object->ChangeVisible(true);
    object->ChangeModulationColor(color);
    InsertGameObject(object, false, nullptr);
}

// Each object is asked to destroy itself and the list drops its references. The emptied list lets
// the next Show pass start again from slot 1.
void Layer::RemoveDisplayObjects(ObjectList& list)
{
    for (const Core::ObjectPtr& object : list)
        object.GetAs<GameObject>()->RequestDestroy();
    list.clear();
}

void Layer::ColourDisplayObjects(const ObjectList& list, const Math::Color& color)
{
    for (const Core::ObjectPtr& object : list)
        object.GetAs<GameObject>()->ChangeModulationColor(color);
}

// Slots are numbered from 1 and read up to, but not including, StaticCircleSlots. The start slot
// is the count already shown plus one. Example: 3 circles shown and 6 slots gives new objects for
// slots 4 and 5.
void Layer::ShowStaticCircles(Collision2D::CollisionLayer* layer)
{
    // Slots already shown are skipped: only shapes added since are made.
    const uint32_t slots = layer->StaticCircleSlots();
    for (uint32_t slot = static_cast<uint32_t>(debugCircles_.size()) + 1; slot < slots; ++slot) {
        Collision2D::StaticCollisionCircle* shape = layer->StaticCircleAt(slot);
        // Empty slots, and shapes without a circle, get no display object.
        if (shape == nullptr || shape->GetCircle() == nullptr)
            continue;
        const Math::Circle2D& circle = *shape->GetCircle();
        Circle* object = CORE_NEW Circle(circle.radius);
        object->MoveTo(circle.center);
        AddDisplayObject(object, debugCircles_, collisionDataColor_);
    }
}

// Same resume rule as ShowStaticCircles, applied to segment slots and debugSegmentLines_.
void Layer::ShowStaticSegments(Collision2D::CollisionLayer* layer)
{
    const uint32_t slots = layer->StaticSegmentSlots();
    for (uint32_t slot = static_cast<uint32_t>(debugSegmentLines_.size()) + 1; slot < slots; ++slot) {
        Collision2D::StaticCollisionLineSegment* shape = layer->StaticSegmentAt(slot);
        if (shape == nullptr || shape->GetLineSegment() == nullptr)
            continue;
        const Math::LineSegment2D& segment = *shape->GetLineSegment();
        AddDisplayObject(CORE_NEW Line(segment.pointA, segment.pointB), debugSegmentLines_, collisionDataColor_);
    }
}

// Hiding destroys every display object of both lists. Showing again adds only the shapes past
// those already listed, so repeated true calls add no duplicates. Without a collision layer the
// flag is set but nothing is drawn.
void Layer::SetCollisionDataVisible(bool visible)
{
    collisionDataShown_ = visible;
    if (!visible) {
        RemoveDisplayObjects(debugCircles_);
        RemoveDisplayObjects(debugSegmentLines_);
        return;
    }
    if (Collision2D::CollisionLayer* layer = CollisionLayer()) {
        ShowStaticCircles(layer);
        ShowStaticSegments(layer);
    }
}

void Layer::SetCollisionDataColor(const Math::Color& color)
{
    // The colour is stored first so that shapes shown later are tinted with it too.
    collisionDataColor_ = color;
    ColourDisplayObjects(debugCircles_, color);
    ColourDisplayObjects(debugSegmentLines_, color);
}

// Needs gridCellSize_ > 0, which SetPartitionVisible checks. Rows and columns are each one more
// than the whole cells that fit, and the loops run to <=, so the grid can extend up to a cell past
// the given size. Example: origin (0,0), width 250, height 200, cell 100 gives rows 3 and columns
// 3: four horizontal lines y=0..300 spanning x 0..300, and four vertical lines x=0..300. The
// arithmetic is 64-bit so i*cell cannot overflow.
void Layer::ShowPartition()
{
    const int64_t cell = gridCellSize_;
    const int64_t rows = gridHeight_ / cell + 1;
    const int64_t columns = gridWidth_ / cell + 1;
    // The origin truncated toward zero to 32-bit integers.
    const int64_t x0 = static_cast<int32_t>(static_cast<uint32_t>(Math::TruncateToInt64(gridOrigin_.x)));
    const int64_t y0 = static_cast<int32_t>(static_cast<uint32_t>(Math::TruncateToInt64(gridOrigin_.y)));
    const auto point = [](int64_t x, int64_t y) {
        return Math::Vector2D(static_cast<float>(x), static_cast<float>(y));
    };
    for (int64_t i = 0; i <= rows; ++i) {
        const int64_t y = y0 + i * cell;
        AddDisplayObject(CORE_NEW Line(point(x0, y), point(x0 + columns * cell, y)), partitionLines_,
                         partitionColor_);
    }
    for (int64_t j = 0; j <= columns; ++j) {
        const int64_t x = x0 + j * cell;
        AddDisplayObject(CORE_NEW Line(point(x, y0), point(x, y0 + rows * cell)), partitionLines_,
                         partitionColor_);
    }
}

void Layer::SetPartitionVisible(bool visible)
{
    // The flag is recorded even when no lines can be drawn.
    partitionShown_ = visible;
    if (!visible) {
        RemoveDisplayObjects(partitionLines_);
        return;
    }
    // Lines already shown stay; a grid without a positive cell has no lines.
    if (partitionLines_.empty() && gridCellSize_ > 0)
        ShowPartition();
}

void Layer::SetPartitionColor(const Math::Color& color)
{
    // Existing lines are recoloured, and lines drawn later take this colour as well.
    partitionColor_ = color;
    ColourDisplayObjects(partitionLines_, color);
}

} // namespace Zorvel
