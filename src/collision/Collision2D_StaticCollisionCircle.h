#pragma once
#include "Collision2D_StaticCollisionShape.h"
#include "Math_Circle2D.h"
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

namespace Collision2D {

/// A fixed circle of a collision layer in world coordinates (objectKind
/// 2, script class "StaticCollisionCircle"). It owns its circle.
class StaticCollisionCircle : public StaticCollisionShape {
public:
    /// Numbers handed to new circles; the first is 1.
    static int32_t idCounter;
    /// Sets idCounter back to 1.
    static void ResetIdCounter() { idCounter = 1; }

    /// No circle, user id 0, z byte 0, not tested, the next number.
    StaticCollisionCircle();
    /// The script constructor: the same as the default one.
    explicit StaticCollisionCircle(lua_State* L);
    /// A copy with its own circle and the next number.
    StaticCollisionCircle(const StaticCollisionCircle& other);
    /// Replaces the circle with a copy of other's; keeps its own number.
    StaticCollisionCircle& operator=(const StaticCollisionCircle& other);
    /// Deletes the circle.
    ~StaticCollisionCircle() override;

    /// Pushes a handle with the "StaticCollisionCircle" metatable; returns 1.
    int PushToScript(lua_State* L) override;
    /// A new copy (the copy constructor's).
    StaticCollisionCircle* Clone() const;

    /// The held circle, or null.
    Math::Circle2D* GetCircle() const { return circle; }
    /// Makes the held circle a copy of value.
    void SetCircle(const Math::Circle2D& value);

    /// objectKind, the circle, the current idCounter, the own number, the
    /// user id, the z byte and the tested flag. A shape without circle
    /// writes zeros for it.
    void Save(Core::File* file) override;
    /// Reads what Save wrote; idCounter takes the saved value. A saved kind
    /// other than 2 fails the file.
    void Load(Core::File* file) override;

    /// The script class name: "StaticCollisionCircle".
    static const char* const ScriptClassName;
    /// "SetZCollision", "SetCircle", "GetCircle", "GetId", "SetUserId",
    /// "GetUserId", "GetZ_Collision".
    static const Script::MethodEntry<StaticCollisionCircle> ScriptMethods[];
    /// "circle": reading gives the held circle itself (nil when none);
    /// assigning copies a Circle2D into it.
    static const Script::PropertyEntry ScriptProperties[];

    /// "SetCircle" (Circle2D): the shape's circle becomes a copy of it;
    /// anything else is a script argument error; nothing without an
    /// argument.
    int ScriptSetCircle(lua_State* L);
    /// "GetCircle": the held circle itself (nil when none).
    int ScriptGetCircle(lua_State* L);

private:
    Math::Circle2D* circle = nullptr;
};

} // namespace Collision2D
