#pragma once
#include "Collision2D_StaticCollisionShape.h"
#include "Math_Circle2D.h"
#include "Math_LineSegment2D.h"
#include "Script_PropertyEntry.h"

namespace Collision2D {

/// A fixed shape of a collision layer that owns one Geometry (a circle or
/// a line segment) in world coordinates, of objectKind Kind, numbered from
/// its own class's counter. Derived is the shape class itself.
template <class Derived, class Geometry, int32_t Kind>
class StaticCollisionGeometry : public StaticCollisionShape {
public:
    /// Numbers handed to new shapes of the class; the first is 1.
    static int32_t idCounter;
    /// Sets idCounter back to 1.
    static void ResetIdCounter() { idCounter = 1; }

    /// Pushes a handle with the class's metatable; returns 1.
    int PushToScript(lua_State* L) override;
    /// A new copy (the copy constructor's): a shape of its own, the next
    /// number.
    Derived* Clone() const;

    /// objectKind, the shape, the current idCounter, the own number, the
    /// user id, the z byte and the tested flag. A missing shape is written
    /// as zeros.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; idCounter takes the saved value. A saved kind
    /// other than Kind fails the file.
    void Load(Core::File* file) override;

    /// The script setter of the shape: with an argument, the shape becomes
    /// a copy of the Geometry at index 1 (anything else is a script
    /// argument error).
    int ScriptSetShape(lua_State* L);
    /// The script getter: the held shape itself (nil when none).
    int ScriptGetShape(lua_State* L);

    /// The byte offset of the held-shape pointer inside a shape.
    static size_t ShapeOffset() { return Script::FieldOffset(&StaticCollisionGeometry::shape); }

protected:
    /// No shape, user id 0, z byte 0, not tested, the next number.
    StaticCollisionGeometry() : StaticCollisionShape(Kind, idCounter) {}
    /// A copy with a shape of its own and the next number.
    StaticCollisionGeometry(const StaticCollisionGeometry& other);
    /// Replaces the shape with a copy of other's; keeps the own number.
    StaticCollisionGeometry& operator=(const StaticCollisionGeometry& other);
    /// Deletes the shape.
    ~StaticCollisionGeometry() override;

    Geometry* shape = nullptr;
};

class StaticCollisionCircle;
class StaticCollisionLineSegment;
extern template class StaticCollisionGeometry<StaticCollisionCircle, Math::Circle2D, ObjectKindStaticCircle>;
extern template class StaticCollisionGeometry<StaticCollisionLineSegment, Math::LineSegment2D,
                                              ObjectKindStaticLineSegment>;

} // namespace Collision2D
