// The real library scripts, values crossing between scripts through object
// fields, and typed property fields.
#include "Lua_FieldAccessors.h"
#include "ScriptedObjects.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using ScriptTest::Critter;

class LibraryValues : public ScriptTest::ScriptedObjectTest {};

TEST_F(LibraryValues, ValueTablesAndTheirArithmetic)
{
    // Defaults are zero, with alpha 1 for colors, and each call builds a new table, so two points
    // are never the same object.
    Check(main_, "local p, v, c = CreatePoint(), CreateVector(), CreateColor()\n"
                 "assert(p.className == 'Point2D' and p.X == 0 and p.Y == 0)\n"
                 "assert(v.className == 'Vector2D' and v.X == 0 and v.Y == 0)\n"
                 "assert(c.className == 'Color' and c.R == 0 and c.G == 0 and c.B == 0 and c.A == 1)\n"
                 "assert(rawequal(CreatePoint(), CreatePoint()) == false)");
    // Point plus vector gives a Point2D in either order, and point minus point gives a Vector2D.
    // With v = (3, 4), Length is 5, the dot with (1, 1) is 7 and the cross with (1, 0) is 3*0 -
    // 4*1 = -4. The zero vector normalizes to itself.
    Check(main_, "local p, v = CreatePoint(1, 2), CreateVector(3, 4)\n"
                 "assert(p + v == CreatePoint(4, 6) and getmetatable(p + v) == Point2D)\n"
                 "assert(v + p == CreatePoint(4, 6) and getmetatable(v + p) == Point2D)\n"
                 "assert(p - v == CreatePoint(-2, -2))\n"
                 "local d = CreatePoint(5, 5) - p\n"
                 "assert(getmetatable(d) == Vector2D and d == CreateVector(4, 3))\n"
                 "assert(v:Length() == 5 and v:Dot(CreateVector(1, 1)) == 7 and v:Cross(CreateVector(1, 0)) == -4)\n"
                 "assert(2 * v == CreateVector(6, 8) and v * 2 == CreateVector(6, 8) and v / 2 == CreateVector(1.5, 2))\n"
                 "assert(-v == CreateVector(-3, -4) and v - v == CreateVector(0, 0))\n"
                 "assert(v:Normalized() == CreateVector(0.6, 0.8) and CreateVector():Normalized() == CreateVector())\n"
                 "assert(p:DistanceTo(CreatePoint(4, 6)) == 5)\n"
                 "assert(tostring(p) == '(1, 2)' and tostring(v) == '(3, 4)')");
    // Color arithmetic includes alpha: red takes the default alpha 1, so red plus half has alpha
    // 1.5 and red times 2 has alpha 2.
    Check(main_, "local red, half = CreateColor(1, 0, 0), CreateColor(0.5, 0.5, 0.5, 0.5)\n"
                 "assert(red + half == CreateColor(1.5, 0.5, 0.5, 1.5) and red - half == CreateColor(0.5, -0.5, -0.5, 0.5))\n"
                 "assert(red * 2 == CreateColor(2, 0, 0, 2) and 0.5 * red == CreateColor(0.5, 0, 0, 0.5))\n"
                 "assert(tostring(red) == '(1, 0, 0, 1)')");
}

TEST_F(LibraryValues, CollisionAndGuiLibraryTables)
{
    // Each collision and tile-map maker returns a fresh table on every call. CreateArrayTable
    // fills the given table by position, keeps the nil hole at index 2 and returns nothing.
    Check(main_, "for _, name in ipairs({'CreateCOLLISION_C', 'CreateBRECT_C', 'CreateCIR_C', 'CreateLNS_C',\n"
                 "    'CreateDGEO_C', 'CreateTMAP_DATA_BASE', 'CreateTMAP_DATA', 'CreateTMAP_C'}) do\n"
                 "  local maker = _G[name]\n"
                 "  assert(type(maker()) == 'table' and maker() ~= maker(), name)\n"
                 "end\n"
                 "local four, many = {}, {}\n"
                 "assert(select('#', CreateArrayTable(four, 'a', nil, 'c', 'd')) == 0)\n"
                 "assert(four[1] == 'a' and four[2] == nil and four[3] == 'c' and four[4] == 'd')\n"
                 "CreateArrayTableVar(many, 1, 2, 3, 4, 5, 6)\n"
                 "assert(#many == 6 and many[6] == 6)\n"
                 "local size = CreateSize()\n"
                 "assert(size.Width == 0 and size.Height == 0 and CreateSize(3, 4).Height == 4)");
}

TEST_F(LibraryValues, GlobalsCrossBetweenScriptsAsCopies)
{
    // The script sets its globals and waits a frame, then uses target, which the main script
    // assigns from outside in the meantime.
    Critter* a = CritterWithScript("a", "speed = 5\n"
                                        "where = CreatePoint(3, 4)\n"
                                        "heading = CreateVector(0, 1)\n"
                                        "tint = CreateColor(1, 0.5, 0.25)\n"
                                        "plain = {X = 1, Y = 2}\n"
                                        "function Helper() end\n"
                                        "Script.WaitFrame(1)\n"
                                        "moved = target + heading\n");
    // Reads give numbers and Point2D, Vector2D and Color tables with their class kept, while
    // functions, plain tables and unset names read as nil. Writes of numbers and points reach the
    // object's script, but functions and plain tables do not.
    lua_State* L = RunCode("speed = a.speed\n"
                           "where = a.where\n"
                           "local further = where + CreateVector(1, 1)\n"
                           "furtherOk = further == CreatePoint(4, 5) and getmetatable(where) == Point2D\n"
                           "tintOk = a.tint == CreateColor(1, 0.5, 0.25) and a.heading:Length() == 1\n"
                           "hidden = {a.Helper, a.plain, a.undefined}\n"
                           "a.speed = 7\n"
                           "a.target = CreatePoint(10, 10)\n"
                           "a.callback = function() end\n"
                           "a.list = {1, 2, 3}\n");
    EXPECT_EQ(Number(L, "speed"), 5);
    Check(L, "assert(furtherOk and tintOk and where.X == 3)");
    Check(L, "assert(hidden[1] == nil and hidden[2] == nil and hidden[3] == nil)");
    // The object's script runs on its own thread, which holds the globals that the a.name reads
    // and writes reach.
    lua_State* thread = a->script->GetThread();
    EXPECT_EQ(Number(thread, "speed"), 7);
    EXPECT_TRUE(IsNil(thread, "callback"));
    EXPECT_TRUE(IsNil(thread, "list"));
    // The point made in the object's script by its own CreatePoint works
    // with that script's arithmetic.
    Script::UpdateScripts(0.0f);
    // The target (10, 10) plus the heading (0, 1) is (10, 11).
    Check(thread, "assert(moved == CreatePoint(10, 11) and getmetatable(target) == Point2D)");
    // The copy is a new table: changing it changes nothing in the source.
    Check(L, "where.X = 99; assert(a.where.X == 3)");
}

// A record with typed fields published as properties.
class Tile : public Core::Object {
public:
    // The state argument is unused, and all fields start at zero.
    explicit Tile(lua_State*) {}

    // Scripts use this name to make a Tile, as in Tile() below.
    static const char* const ScriptClassName;
    // Each entry gives a script name, a setter, a getter and the field's byte offset, and the
    // all-null entry ends the list.
    static const Script::PropertyEntry ScriptProperties[];

    float top = 0;
    uint8_t column = 0;
    uint8_t row = 0;
};

const char* const Tile::ScriptClassName = "Tile";
const Script::PropertyEntry Tile::ScriptProperties[] = {
    {"top", Script::SetFloatField, Script::GetFloatField, Script::FieldOffset<Tile>(&Tile::top)},
    {"Column", Script::SetByteField, Script::GetByteField, Script::FieldOffset<Tile>(&Tile::column)},
    {"Row", Script::SetByteField, Script::GetByteField, Script::FieldOffset<Tile>(&Tile::row)},
    {nullptr, nullptr, nullptr, 0},
};

TEST_F(LibraryValues, PropertiesConvertWhatScriptsWrite)
{
    Script::ClassBinding<Tile>::Register(main_);
    struct Case { const char* assigned; double row; };
    // Each case pairs an assignment with the byte Row reads back. The fraction is cut off and the
    // rest wraps modulo 256, so 300.7 gives 300 - 256 = 44, -1 gives 255, -0.5 gives 0 and 2^40 +
    // 3 gives 3. The string '17' converts as a number.
    const Case cases[] = {{"300.7", 44}, {"300", 44}, {"2.9", 2}, {"-1", 255}, {"-0.5", 0}, {"'17'", 17}, {"2^40 + 3", 3}};
    for (const Case& c : cases) {
        const int first = Results(main_, std::string("local t = Tile(); t.Row = ") + c.assigned + "; return t.Row");
        ASSERT_NE(first, 0) << c.assigned;
        EXPECT_EQ(lua_tonumber(main_, first), c.row) << c.assigned;
        lua_settop(main_, 0);
    }
    // top is a 32-bit float, so 0.1 reads back as the float nearest 0.1; 255.9 stores 255, and
    // Row, never written, stays 0.
    const int first = Results(main_, "local t = Tile(); t.top = 0.1; t.Column = 255.9; return t.top, t.Column, t.Row");
    ASSERT_NE(first, 0);
    EXPECT_EQ(lua_tonumber(main_, first), static_cast<double>(0.1f)) << "stored as a 32-bit float";
    EXPECT_EQ(lua_tonumber(main_, first + 1), 255);
    EXPECT_EQ(lua_tonumber(main_, first + 2), 0);
    lua_settop(main_, 0);
    // A string that is not a number and a table are both refused with "number expected".
    EXPECT_NE(ErrorOf(main_, "Tile().Row = 'many'").find("number expected"), std::string::npos);
    EXPECT_NE(ErrorOf(main_, "Tile().top = {}").find("number expected"), std::string::npos);
}

} // namespace
