// The sprite's collision debug display: its collision frame's segments and
// circles and its bounding rectangle shown as line and circle objects of
// its layer.
#include "Zorvel_Sprite.h"

#include "Collision2D_DynamicObject.h"
#include "Zorvel_Circle.h"
#include "Zorvel_Line.h"
#include "Zorvel_ObjectHost.h"

namespace Zorvel {

namespace {

// Display objects stand this much in front of their sprite.
constexpr float DisplayZOffset = 0.1f;

// Reused display objects go through this on every update, so anything hidden or recoloured since
// then is shown again in the current colour.
void ShowIn(GameObject& object, const Math::Color& color)
{
    object.ChangeVisible(true);
    object.ChangeModulationColor(color);
}

} // namespace

Line* Sprite::DebugLineAt(size_t index) const
{
    // An index past the end yields null instead of reading outside the list.
    return index < debugLines_.size() ? debugLines_[index].GetAs<Line>() : nullptr;
}

Circle* Sprite::DebugCircleAt(size_t index) const
{
    return index < debugCircles_.size() ? debugCircles_[index].GetAs<Circle>() : nullptr;
}

Line* Sprite::BoundingRectangleEdge(int side) const
{
    // Sides run 0 to 3 in the order UpdateBoundingRectangle builds them; any other value yields
    // null.
    return side >= 0 && side < 4 ? edges_[side].GetAs<Line>() : nullptr;
}

void Sprite::AddDisplayObject(GameObject* object, const Math::Color& color)
{
    // For example, a sprite at z 5 gets display objects at 5.1, drawn in front of it.
    object->ChangeZOrder(ZOrder() + DisplayZOffset);
    ShowIn(*object, color);
    // Without a current host or an owning layer the object is not inserted, and only the debug
    // list keeps it.
    if (ObjectHost* host = ObjectHost::Current(); host != nullptr && OwningLayer() != nullptr)
        host->InsertGameObject(OwningLayer(), object);
}

void Sprite::UpdateDebugDisplay()
{
    // An actor index of -1 means the sprite has no collision actor, so nothing is drawn.
    if (collisionActorIndex_ == -1)
        return;
    Collision2D::DynamicObject* object = DynamicCollisionObject();
    if (object == nullptr)
        return;
    if (collisionDataShown_) {
        UpdateDebugSegments(*object);
        UpdateDebugCircles(*object);
    }
    if (boundingRectangleShown_)
        UpdateBoundingRectangle(*object);
}

void Sprite::UpdateDebugSegments(Collision2D::DynamicObject& object)
{
    const size_t count = object.GetLineSegments().size();
    const auto& segments = object.GetCurrentLineSegments();
    // The count comes from the segment list and the positions from the current list. If there are
    // no segments, or the current list is shorter, nothing changes, including shownSegmentCount_.
    if (count == 0 || segments.size() < count)
        return;
    size_t i = 0;
    // Existing lines are moved first and new ones are made only for the rest. For example, 3 lines
    // and 5 segments give 3 moved and 2 created. Lines past count are left as they are.
    for (; i < debugLines_.size() && i < count; ++i) {
        Line* line = debugLines_[i].GetAs<Line>();
        line->ChangeStart(segments[i]->pointA);
        line->ChangeEnd(segments[i]->pointB);
        ShowIn(*line, collisionDataColor_);
    }
    for (; i < count; ++i) {
        auto* line = new Line(segments[i]->pointA, segments[i]->pointB);
        debugLines_.emplace_back(line);
        AddDisplayObject(line, collisionDataColor_);
    }
    shownSegmentCount_ = static_cast<int32_t>(count);
}

void Sprite::UpdateDebugCircles(Collision2D::DynamicObject& object)
{
    const size_t count = object.GetCircles().size();
    const auto& circles = object.GetCurrentCircles();
    // Same rule as for segments: no circles, or too few current circles, leaves the display and
    // shownCircleCount_ untouched.
    if (count == 0 || circles.size() < count)
        return;
    size_t i = 0;
    for (; i < debugCircles_.size() && i < count; ++i) {
        Circle* circle = debugCircles_[i].GetAs<Circle>();
        circle->ChangeRadius(circles[i]->radius);
        circle->MoveTo(circles[i]->center);
        ShowIn(*circle, collisionDataColor_);
    }
    for (; i < count; ++i) {
        auto* circle = new Circle(circles[i]->radius);
        debugCircles_.emplace_back(circle);
        circle->MoveTo(circles[i]->center);
        AddDisplayObject(circle, collisionDataColor_);
    }
    shownCircleCount_ = static_cast<int32_t>(count);
}

void Sprite::UpdateBoundingRectangle(Collision2D::DynamicObject& object)
{
    const Collision2D::ZorRect r = object.GetCurrentBoundingRectangle();
    // The corners go top-left, top-right, bottom-right, bottom-left, so side i runs from corner i
    // to corner i+1 and side 3 closes back to top-left.
    const Math::Vector2D corners[4] = {Math::Vector2D(r.left, r.top), Math::Vector2D(r.right, r.top),
                                       Math::Vector2D(r.right, r.bottom), Math::Vector2D(r.left, r.bottom)};
    for (int side = 0; side < 4; ++side) {
        const Math::Vector2D& from = corners[side];
        const Math::Vector2D& to = corners[(side + 1) % 4];
        // An edge slot emptied by SetBoundingRectangleVisible(false) yields null here and gets a
        // new line.
        if (Line* line = edges_[side].GetAs<Line>()) {
            line->ChangeStart(from);
            line->ChangeEnd(to);
            ShowIn(*line, boundingRectangleColor_);
        } else {
            auto* edge = new Line(from, to);
            edges_[side] = Core::ObjectPtr(edge);
            AddDisplayObject(edge, boundingRectangleColor_);
        }
    }
}

void Sprite::SetCollisionDataVisible(bool on)
{
    collisionDataShown_ = on;
    if (on)
        return;
    // Each display object is asked to destroy itself and then dropped from its list, so the next
    // update with the display on builds new ones.
    for (std::vector<Core::ObjectPtr>* list : {&debugCircles_, &debugLines_}) {
        for (Core::ObjectPtr& object : *list)
            object.GetAs<GameObject>()->RequestDestroy();
        list->clear();
    }
    shownSegmentCount_ = 0;
    shownCircleCount_ = 0;
}

void Sprite::SetBoundingRectangleVisible(bool on)
{
    boundingRectangleShown_ = on;
    if (on)
        return;
    // The slots are reset as well as destroyed, so UpdateBoundingRectangle takes its creating
    // branch next time.
    for (Core::ObjectPtr& edge : edges_) {
        if (GameObject* line = edge.GetAs<GameObject>())
            line->RequestDestroy();
        edge.Reset();
    }
}

} // namespace Zorvel
