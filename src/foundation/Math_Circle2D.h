#pragma once

#include "Math_Vector2D.h"
#include "Script_MethodEntry.h"

class LuaScript;
struct lua_State;

namespace Math {

class LineSegment2D;

/// Script-visible circle (script class "Circle2D"). Copied by value; it has
/// no reference count.
class Circle2D final {
public:
    Point2D center;
    float radius = 1.0f;

    /// Centre (0, 0), radius 1.
    Circle2D() = default;
    /// The given centre and radius.
    Circle2D(const Point2D& center, float radius) : center(center), radius(radius) {}
    /// The script constructor: with at least two arguments the centre (a
    /// point table) and the radius; otherwise the default circle.
    explicit Circle2D(lua_State* L);

    // The script glue below is found by the class binding at compile time;
    // nothing calls it through a base, so a circle holds its fields alone.

    /// No script is attached to a shape: always null.
    LuaScript* GetScript();
    /// Pushes a handle to this circle (not a copy) with the "Circle2D"
    /// metatable; returns the number of values pushed.
    int PushToScript(lua_State* L);

    /// Relation to another circle: 26 other inside this, 3 this inside the
    /// other, 19 the same circle, 27 touching inside, 2 apart, 28 touching
    /// outside, 15 crossing. 27 and 28 write the touching point first; 15
    /// writes both crossing points.
    int ClassifyToCircle(const Circle2D& other, Point2D (&points)[2]) const;
    /// The segment's ClassifyToCircle with this circle.
    int ClassifyToLineSegment(const LineSegment2D& segment, Point2D (&points)[2]) const;

    /// Writes the centre (x, y) then the radius: 12 bytes.
    void Save(Core::File* file) const;
    /// Reads what Save writes.
    void Load(Core::File* file);

    /// The script class name: "Circle2D".
    static const char* const ScriptClassName;
    /// The script methods, in table order. They and the script constructor
    /// convert through the script engine and are defined with it.
    static const Script::MethodEntry<Circle2D> ScriptMethods[];

    // Script methods: arguments from stack index 1, results pushed, their
    // number returned. Shape arguments are handles of their exact class.

    /// "GetCenter": the centre as a point table.
    int GetCenter(lua_State* L);
    /// "SetCenter" (point): nothing without an argument.
    int SetCenter(lua_State* L);
    /// "GetRadius": the radius.
    int GetRadius(lua_State* L);
    /// "SetRadius" (number): nothing without an argument.
    int SetRadius(lua_State* L);
    /// "ClassifyToCircle" (a Circle2D, or a centre and a radius): the code
    /// and two points.
    int ClassifyToCircle(lua_State* L);
    /// "ClassifyToLineSegment" (a LineSegment2D): the code and two points.
    int ClassifyToLineSegment(lua_State* L);
};

} // namespace Math
