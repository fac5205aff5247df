/*
 * Checks how Lua values cross between script threads with CopyValues and CopyArguments, how
 * points, vectors and colours are pushed and read, and how the property accessors store values
 * into fields and read them back. The fixture defines the three value-table makers in the main
 * state and creates two script threads, from_ and to_, that reach the makers through the shared
 * globals. Value tables are not copied field by field but rebuilt by the destination's maker,
 * which is why a missing maker copies nothing. The accessor tests put the value third on the
 * stack, store it into a field of a Fields record through a setter, and compare what the getter
 * pushes with an expected Lua expression.
 */
#include "Lua_FieldAccessors.h"
#include "Lua_ScriptValues.h"
#include "ScriptTestSupport.h"
#include "Script_PropertyEntry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// What the library scripts give: the three value-table makers.
const char* const ValueMakers =
    "local Point = {className = 'Point2D'}; Point.__index = Point\n"
    "function CreatePoint() return setmetatable({X = 0, Y = 0}, Point) end\n"
    "function CreateVector() return {className = 'Vector2D', X = 0, Y = 0} end\n"
    "function CreateColor() return {className = 'Color', R = 0, G = 0, B = 0, A = 1} end\n";

// Fixture giving two script threads whose shared globals hold the value-table makers.
class ValuesTest : public ScriptTest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Defined in the main state, so both script threads reach the makers through their shared
        // fallback.
        DoMain(ValueMakers);
        from_ = Script::CreateScript()->GetThread();
        to_ = Script::CreateScript()->GetThread();
    }

    // Pushes the results of a Lua expression list onto L.
    void PushValues(lua_State* L, const std::string& expressions)
    {
        // Prefixing return turns the expression list into the chunk's results, and LUA_MULTRET
        // keeps every one of them on L.
        ASSERT_EQ(luaL_loadstring(L, ("return " + expressions).c_str()), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0) << lua_tostring(L, -1);
    }

    // Reads a field of the table at the given index as a number (0 for values that are not
    // numbers) and leaves the stack as it was.
    double Field(lua_State* L, int index, const char* name)
    {
        lua_getfield(L, index, name);
        const double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    lua_State* from_ = nullptr;
    lua_State* to_ = nullptr;
};

TEST_F(ValuesTest, RangeEndsBeforeLastBetweenThreadsAndAtLastWithinOne)
{
    PushValues(from_, "1, 2, 3, 4, 5");
    // Between two threads the range from 3 to 4 stops before 4, so only 3 crosses, and the source
    // stack is emptied.
    EXPECT_EQ(Script::CopyValues(from_, to_, 3, 4), 1);
    EXPECT_EQ(lua_gettop(to_), 1);
    EXPECT_EQ(lua_tonumber(to_, 1), 3);
    EXPECT_EQ(lua_gettop(from_), 0);

    PushValues(from_, "1, 2, 3, 4, 5");
    // Within one thread the range includes 4, so 3 and 4 are pushed on top of the five values,
    // making seven, and the originals stay.
    EXPECT_EQ(Script::CopyValues(from_, from_, 3, 4), 2);
    EXPECT_EQ(lua_gettop(from_), 7);
    EXPECT_EQ(lua_tonumber(from_, 6), 3);
    EXPECT_EQ(lua_tonumber(from_, 7), 4);

    lua_settop(to_, 0);
    // An end of -1 reaches the top, so the values at 6 and 7 cross.
    EXPECT_EQ(Script::CopyValues(from_, to_, 6, -1), 2);
    EXPECT_EQ(lua_tonumber(to_, 2), 4);
}

TEST_F(ValuesTest, PlainValuesCrossAsTheyAre)
{
    int marker = 0;
    PushValues(from_, "nil, true, 1.1, 'ab\\0cd', print, coroutine.create(function() end), 5");
    lua_pushlightuserdata(from_, &marker);
    // Eight values go in and six cross: the function and the thread are dropped and the rest keep
    // their order, so 5 lands at index 5.
    EXPECT_EQ(Script::CopyValues(from_, to_, 1, -1), 6);
    EXPECT_TRUE(lua_isnil(to_, 1));
    EXPECT_TRUE(lua_toboolean(to_, 2));
    EXPECT_EQ(lua_tonumber(to_, 3), 1.1);
    size_t length = 0;
    // The string crosses only up to its embedded zero, giving "ab" with length 2.
    EXPECT_STREQ(lua_tolstring(to_, 4, &length), "ab");
    EXPECT_EQ(length, 2u);
    EXPECT_EQ(lua_tonumber(to_, 5), 5);
    EXPECT_EQ(lua_touserdata(to_, 6), &marker);
}

TEST_F(ValuesTest, ValueTablesAreMadeAnewByTheDestination)
{
    PushValues(from_, "{className = 'Point2D', X = 1.1, Y = 2}, CreateVector(), "
                      "{className = 'Color', R = 0.5, G = 0.25, B = '1', A = 0}");
    lua_pushnumber(from_, 7);
    // Y is changed after the vector is made, so the copy must read the table's current fields.
    lua_setfield(from_, 2, "Y");
    EXPECT_EQ(Script::CopyValues(from_, to_, 1, 4), 3);
    // Fields pass through float, so X comes back as 1.1 rounded to float, not 1.1 itself.
    EXPECT_EQ(Field(to_, 1, "X"), static_cast<double>(1.1f));
    EXPECT_EQ(Field(to_, 1, "Y"), 2);
    lua_getmetatable(to_, 1); // made by the destination's CreatePoint
    EXPECT_TRUE(lua_istable(to_, -1));
    lua_pop(to_, 1);
    EXPECT_EQ(Field(to_, 2, "Y"), 7);
    EXPECT_EQ(Field(to_, 3, "G"), 0.25);
    // The string '1' is read as the number 1.
    EXPECT_EQ(Field(to_, 3, "B"), 1);
    EXPECT_EQ(Field(to_, 3, "A"), 0);
}

TEST_F(ValuesTest, OtherTablesAndCodeAreNotCopied)
{
    // An array table is not copied but still empties the source.
    PushValues(from_, "{1, 2, 3}");
    // The array table crosses as nothing, yet the source stack is still emptied.
    EXPECT_EQ(Script::CopyValues(from_, to_, 1, 2), 0);
    EXPECT_EQ(lua_gettop(from_), 0);
    // Only functions and threads leave the source as it was.
    PushValues(from_, "print, coroutine.create(function() end)");
    EXPECT_EQ(Script::CopyValues(from_, to_, 1, 3), 0);
    EXPECT_EQ(lua_gettop(from_), 2);
    lua_settop(from_, 0);

    PushValues(from_, "nil, print, 5");
    // nil and 5 cross while print is dropped, giving two values.
    EXPECT_EQ(Script::CopyValues(from_, to_, 1, 4), 2);
    EXPECT_EQ(lua_gettop(to_), 2);
    lua_settop(to_, 0);

    // A value table with a field that is no number, or with another class
    // name, crosses as nothing rather than raising in a thread that is not
    // running.
    PushValues(from_, "{className = 'Point2D', X = 'abc', Y = 1}, {className = 'Point3D', X = 1, Y = 1}, "
                      "setmetatable({}, {__index = function() error('never called') end})");
    // A field that is no number, an unknown class name and a table whose __index raises each cross
    // as nothing, and the destination stays empty.
    EXPECT_EQ(Script::CopyValues(from_, to_, 1, 4), 0);
    EXPECT_EQ(lua_gettop(to_), 0);
}

TEST_F(ValuesTest, MissingMakerCopiesNothing)
{
    DoMain("CreatePoint = nil");
    PushValues(from_, "{className = 'Point2D', X = 1, Y = 1}");
    // Without CreatePoint the point cannot be rebuilt, so nothing crosses.
    EXPECT_EQ(Script::CopyValues(from_, to_, 1, 2), 0);
    EXPECT_EQ(lua_gettop(to_), 0);

    // Pushing a point then leaves what the failed call left.
    const int index = Script::PushPoint2D(to_, Math::Point2D(1, 2));
    EXPECT_EQ(index, 1);
    // Index 1 holds a string, not a point table.
    EXPECT_TRUE(lua_isstring(to_, 1));
}

struct ArgumentCase {
    // Number of values 1 to height pushed onto the source before the call.
    int height;
    int skip;
    int count;
    // Values expected on the destination, in order.
    std::vector<int> copied;
};

class CopyArgumentsTest : public ValuesTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(CopyArgumentsTest, SelectsTheValues)
{
    const ArgumentCase& c = GetParam();
    for (int i = 1; i <= c.height; ++i)
        lua_pushnumber(from_, i);
    EXPECT_EQ(Script::CopyArguments(from_, to_, c.skip, c.count), static_cast<int>(c.copied.size()));
    ASSERT_EQ(lua_gettop(to_), static_cast<int>(c.copied.size()));
    for (size_t i = 0; i < c.copied.size(); ++i)
        EXPECT_EQ(lua_tonumber(to_, static_cast<int>(i) + 1), c.copied[i]);
    EXPECT_EQ(lua_gettop(from_), c.height);
}

// Traces: with skip 0, a positive count takes the top values, so count 2 over five values gives 4
// and 5 and count 3 over one value gives just 1. With skip 1 and count 0, four values give 3 and 4
// while one or two give nothing; counts of 0 or -1 with skip 0 give nothing. The source keeps all
// its values in every case.
INSTANTIATE_TEST_SUITE_P(Selections, CopyArgumentsTest,
                         ::testing::Values(ArgumentCase{2, 1, 0, {}}, ArgumentCase{4, 1, 0, {3, 4}},
                                           ArgumentCase{1, 1, 0, {}}, ArgumentCase{5, 0, 2, {4, 5}},
                                           ArgumentCase{1, 0, 3, {1}}, ArgumentCase{5, 0, 0, {}},
                                           ArgumentCase{3, 0, -1, {}}, ArgumentCase{3, 0, 3, {1, 2, 3}}));

TEST_F(ValuesTest, ReadsAndPushesPointsVectorsAndColours)
{
    lua_State* L = to_;
    // Each push returns the new value's stack index: 1, 2 and 3 here.
    const int point = Script::PushPoint2D(L, Math::Point2D(1.5f, -2.0f));
    const int vector = Script::PushVector2D(L, Math::Vector2D(3.0f, 4.0f));
    const int color = Script::PushColor(L, Math::Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(point, 1);
    EXPECT_EQ(color, 3);
    const Math::Point2D p = Script::ToPoint2D(L, point);
    EXPECT_EQ(p.x, 1.5f);
    EXPECT_EQ(p.y, -2.0f);
    // A negative index works too: -2 reaches the vector below the colour.
    EXPECT_EQ(Script::ToVector2D(L, -2).y, 4.0f);
    const Math::Color c = Script::ToColor(L, color);
    EXPECT_EQ(c.r, 0.1f);
    EXPECT_EQ(c.a, 0.4f);
    EXPECT_EQ(vector, 2);
    EXPECT_EQ(lua_gettop(L), 3);

    lua_pushnil(L);
    lua_pushnumber(L, 3);
    // nil reads as the point (0, 0), and a number reads as a colour with zero channels and an
    // alpha of 1; neither read pops anything, so the top stays at 5.
    EXPECT_EQ(Script::ToPoint2D(L, 4).x, 0.0f);
    const Math::Color none = Script::ToColor(L, 5);
    EXPECT_EQ(none.r, 0.0f);
    EXPECT_EQ(none.a, 1.0f);
    EXPECT_EQ(lua_gettop(L), 5);
}

int ReadPointArgument(lua_State* L)
{
    // Reading a point whose fields are not numbers raises a Lua error from inside this C function.
    Script::ToPoint2D(L, 1);
    return 0;
}

TEST_F(ValuesTest, PointArgumentWithoutNumbersRaisesAScriptError)
{
    lua_pushcfunction(from_, ReadPointArgument);
    PushValues(from_, "{X = 1, Y = 'y'}");
    // Called through lua_pcall, so the raised argument error comes back as the message on the
    // stack.
    ASSERT_NE(lua_pcall(from_, 1, 0, 0), 0);
    EXPECT_NE(std::string(lua_tostring(from_, -1)).find("number expected"), std::string::npos);
}

// A record with one field of each accessor kind.
struct Fields {
    float f = 0;
    uint8_t byte = 0;
    uint8_t flag = 0;
    int32_t integer = 0;
};

struct AccessorCase {
    Script::PropertyAccessor setter;
    Script::PropertyAccessor getter;
    size_t offset;
    // Lua expression stored through the setter.
    const char* assigned;
    // Lua expression that the getter's result must equal.
    const char* readBack;
};

// Names each case after its values, so test names stay the same from run to run.
void PrintTo(const AccessorCase& c, std::ostream* os) { *os << c.assigned << " as " << c.readBack; }

class AccessorTest : public ValuesTest, public ::testing::WithParamInterface<AccessorCase> {};

TEST_P(AccessorTest, StoresAndReadsBack)
{
    const AccessorCase& c = GetParam();
    Fields fields;
    void* field = reinterpret_cast<char*>(&fields) + c.offset;
    lua_State* L = to_;
    // The two nils put the assigned value third, where the setters read it, as the three arguments
    // in NumberSettersRejectOtherValues show.
    lua_pushnil(L);
    lua_pushnil(L);
    PushValues(L, c.assigned);
    EXPECT_EQ(c.setter(L, field), 0);
    lua_settop(L, 0);
    // The getter pushes one value onto the cleared stack, at index 1, and the expected value is
    // then pushed at index 2 for lua_equal.
    EXPECT_EQ(c.getter(L, field), 1);
    PushValues(L, c.readBack);
    EXPECT_TRUE(lua_equal(L, 1, 2)) << c.assigned << " read back as " << lua_tostring(L, 1);
}

// Traces: a byte stores 300 and 300.7 as 44, 2.9 as 2, -1 as 255 and 1e300 as 255; 1.1 as a float
// reads back as 1.100000023841858; the bool setter follows Lua truth, so 0 is true and nil false;
// the integer setter stores -7.5 as -7.
INSTANTIATE_TEST_SUITE_P(
    Accessors, AccessorTest,
    ::testing::Values(
        AccessorCase{Script::SetByteField, Script::GetByteField, offsetof(Fields, byte), "300", "44"},
        AccessorCase{Script::SetByteField, Script::GetByteField, offsetof(Fields, byte), "300.7", "44"},
        AccessorCase{Script::SetByteField, Script::GetByteField, offsetof(Fields, byte), "2.9", "2"},
        AccessorCase{Script::SetByteField, Script::GetByteField, offsetof(Fields, byte), "-1", "255"},
        AccessorCase{Script::SetByteField, Script::GetByteField, offsetof(Fields, byte), "1e300", "255"},
        AccessorCase{Script::SetFloatField, Script::GetFloatField, offsetof(Fields, f), "1.1", "1.100000023841858"},
        AccessorCase{Script::SetBoolField, Script::GetBoolField, offsetof(Fields, flag), "0", "true"},
        AccessorCase{Script::SetBoolField, Script::GetBoolField, offsetof(Fields, flag), "nil", "false"},
        AccessorCase{Script::SetIntField, Script::GetIntField, offsetof(Fields, integer), "-7.5", "-7"}));

// Calls the setter in upvalue 2 on the field address in upvalue 1.
int CallSetter(lua_State* L)
{
    // The setter's address travels as a light userdata in upvalue 2 and is cast back to an
    // accessor here.
    auto setter = reinterpret_cast<Script::PropertyAccessor>(lua_touserdata(L, lua_upvalueindex(2)));
    return setter(L, lua_touserdata(L, lua_upvalueindex(1)));
}

TEST_F(ValuesTest, NumberSettersRejectOtherValues)
{
    Fields fields;
    const Script::PropertyAccessor setters[] = {Script::SetFloatField, Script::SetByteField, Script::SetIntField};
    for (Script::PropertyAccessor setter : setters) {
        lua_pushlightuserdata(from_, &fields);
        lua_pushlightuserdata(from_, reinterpret_cast<void*>(setter));
        lua_pushcclosure(from_, CallSetter, 2);
        // The string is the third argument, where setters read the assigned value.
        PushValues(from_, "nil, nil, 'text'");
        // Each number setter raises on a string, and the loop clears the stack before the next
        // setter.
        EXPECT_NE(lua_pcall(from_, 3, 0, 0), 0);
        lua_settop(from_, 0);
    }
    // Every field keeps its zero, so no setter wrote anything before it raised.
    EXPECT_EQ(fields.f, 0.0f);
    EXPECT_EQ(fields.byte, 0);
    EXPECT_EQ(fields.integer, 0);
}

} // namespace
