// The layer's static collision: its collision layer, the static circles and
// segments it adds there, the static-collision text file and the grid.
#include "Zorvel_Layer.h"

#include "Collision2D_CollisionEngine.h"
#include "Collision2D_StaticCollisionCircle.h"
#include "Collision2D_StaticCollisionLineSegment.h"
#include "Core_Allocation.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Zorvel_StaticCollisionFile.h"

namespace Zorvel {

namespace {

// Shapes of the layer sit in its collision layer at the origin.
const Math::Vector2D ShapePosition(0.0f, 0.0f);

} // namespace

// Null when the layer has no collision engine; otherwise the engine's layer at
// collisionLayerIndex_. The Add methods and SetCollisionProperties use the same index.
Collision2D::CollisionLayer* Layer::CollisionLayer() const
{
    Collision2D::CollisionEngine* collisions = Collisions();
    return collisions != nullptr ? collisions->Layer(collisionLayerIndex_) : nullptr;
}

// Returns 0 when there is no engine. Otherwise it returns whatever AddObject gives for the
// segment. The shape is placed at the origin, so a and b serve directly as its coordinates in the
// collision layer.
uint32_t Layer::AddStaticSegment(const Math::Vector2D& a, const Math::Vector2D& b, uint8_t z, uint32_t userId)
{
    Collision2D::CollisionEngine* collisions = Collisions();
    if (collisions == nullptr)
        return 0;
    // The engine holds the shape from here on; one it refuses is dropped.
    Core::ObjectPtr shape = CORE_NEW Collision2D::StaticCollisionLineSegment();
    auto* segment = shape.GetAs<Collision2D::StaticCollisionLineSegment>();
    // The shape is fully set up (geometry, z and user id) before the engine receives it.
    segment->SetLineSegment(Math::LineSegment2D(a, b));
    segment->SetZCollision(z);
    segment->SetUserId(userId);
    return collisions->AddObject(segment, collisionLayerIndex_, ShapePosition);
}

// Works like AddStaticSegment, but for a circle given by its centre and radius: 0 without an
// engine, otherwise AddObject's result.
uint32_t Layer::AddStaticCircle(const Math::Vector2D& centre, float radius, uint8_t z, uint32_t userId)
{
    Collision2D::CollisionEngine* collisions = Collisions();
    if (collisions == nullptr)
        return 0;
    Core::ObjectPtr shape = CORE_NEW Collision2D::StaticCollisionCircle();
    auto* circle = shape.GetAs<Collision2D::StaticCollisionCircle>();
    circle->SetCircle(Math::Circle2D(centre, radius));
    circle->SetZCollision(z);
    circle->SetUserId(userId);
    return collisions->AddObject(circle, collisionLayerIndex_, ShapePosition);
}

// Whatever the file yielded is added even when the read stops partway, segments first and then
// circles. The result reports only whether the whole file was read.
bool Layer::ReadStaticCollision(const Core::String& path)
{
    StaticCollisionFile file;
    const bool complete = file.ReadFile(path.c_str());
    for (const StaticCollisionFile::Segment& segment : file.Segments())
        AddStaticSegment(segment.a, segment.b, segment.z, segment.userId);
    for (const StaticCollisionFile::Circle& circle : file.Circles())
        AddStaticCircle(circle.centre, circle.radius, circle.z, circle.userId);
    return complete;
}

// The grid fields are stored even without an engine, so the partition display can still draw the
// grid from them. Example: origin (0,0), width 1000, height 500, cell 100.
void Layer::SetCollisionProperties(const Math::Vector2D& origin, int32_t width, int32_t height, int32_t cell)
{
    if (Collision2D::CollisionEngine* collisions = Collisions())
        collisions->SetLayerGrid(collisionLayerIndex_, origin, width, height, cell);
    gridOrigin_ = origin;
    gridWidth_ = width;
    gridHeight_ = height;
    gridCellSize_ = cell;
}

} // namespace Zorvel
