#pragma once
#include "Script_MethodEntry.h"
#include "Script_PropertyEntry.h"

class LuaScript;
struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

/// An axis-aligned rectangle of the collision model (script class
/// "ZorRect"). The y axis points up: top is the larger y, bottom the
/// smaller; left is the smaller x, right the larger. Nothing enforces a
/// well-formed rectangle. Copied by value.
class ZorRect {
public:
    float top = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    /// All four coordinates 0.
    ZorRect() = default;
    /// The given coordinates, in field order.
    ZorRect(float top, float left, float right, float bottom) : top(top), left(left), right(right), bottom(bottom) {}
    /// The script constructor: with at least four arguments the numbers
    /// top, left, right, bottom; with fewer, all 0.
    explicit ZorRect(lua_State* L);
    ZorRect(const ZorRect&) = default;
    ZorRect& operator=(const ZorRect&) = default;

    // The script glue below is found by the class binding at compile time;
    // nothing calls it through a base, so a rectangle holds its four
    // coordinates alone (16 bytes).

    /// No script is attached to a rectangle: always null.
    LuaScript* GetScript();
    /// Pushes a handle to this rectangle (not a copy) with the "ZorRect"
    /// metatable; returns 1.
    int PushToScript(lua_State* L);

    /// Writes top, left, right, bottom as four floats.
    void Save(Core::File& file) const;
    /// Reads what Save wrote.
    void Load(Core::File& file);

    bool operator==(const ZorRect& other) const
    {
        return top == other.top && left == other.left && right == other.right && bottom == other.bottom;
    }

    /// The script class name: "ZorRect".
    static const char* const ScriptClassName;
    /// The four float properties "top", "left", "right", "bottom".
    static const Script::PropertyEntry ScriptProperties[];
};

} // namespace Collision2D
