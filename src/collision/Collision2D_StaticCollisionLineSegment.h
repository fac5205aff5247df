#pragma once
#include "Collision2D_StaticCollisionShape.h"
#include "Math_LineSegment2D.h"
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

namespace Collision2D {

/// A fixed line segment of a collision layer in world coordinates (objectKind
/// 3, script class "StaticCollisionLineSegment"). It owns its line segment.
class StaticCollisionLineSegment : public StaticCollisionShape {
public:
    /// Numbers handed to new line segments; the first is 1.
    static int32_t idCounter;
    /// Sets idCounter back to 1.
    static void ResetIdCounter() { idCounter = 1; }

    /// No line segment, user id 0, z byte 0, not tested, the next number.
    StaticCollisionLineSegment();
    /// The script constructor: the same as the default one.
    explicit StaticCollisionLineSegment(lua_State* L);
    /// A copy with its own line segment and the next number.
    StaticCollisionLineSegment(const StaticCollisionLineSegment& other);
    /// Replaces the line segment with a copy of other's; keeps its own number.
    StaticCollisionLineSegment& operator=(const StaticCollisionLineSegment& other);
    /// Deletes the line segment.
    ~StaticCollisionLineSegment() override;

    /// Pushes a handle with the "StaticCollisionLineSegment" metatable; returns 1.
    int PushToScript(lua_State* L) override;
    /// A new copy (the copy constructor's).
    StaticCollisionLineSegment* Clone() const;

    /// The held line segment, or null.
    Math::LineSegment2D* GetLineSegment() const { return lineSegment; }
    /// Makes the held line segment a copy of value.
    void SetLineSegment(const Math::LineSegment2D& value);

    /// objectKind, the line segment, the current idCounter, the own number, the
    /// user id, the z byte and the tested flag. A shape without line segment
    /// writes zeros for it.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; idCounter takes the saved value. A saved kind
    /// other than 3 fails the file.
    void Load(Core::File* file) override;

    /// The script class name: "StaticCollisionLineSegment".
    static const char* const ScriptClassName;
    /// "SetZCollision", "SetLineSegment", "GetLineSegment", "GetId", "SetUserId",
    /// "GetUserId", "GetZ_Collision".
    static const Script::MethodEntry<StaticCollisionLineSegment> ScriptMethods[];
    /// "lineSegment": reading gives the held line segment itself (nil when none);
    /// assigning copies a LineSegment2D into it.
    static const Script::PropertyEntry ScriptProperties[];

    /// "SetLineSegment" (LineSegment2D): the shape's line segment becomes a copy of it;
    /// anything else is a script argument error; nothing without an
    /// argument.
    int ScriptSetLineSegment(lua_State* L);
    /// "GetLineSegment": the held line segment itself (nil when none).
    int ScriptGetLineSegment(lua_State* L);

private:
    Math::LineSegment2D* lineSegment = nullptr;
};

} // namespace Collision2D
