// The 2D shapes driven from scripts: every case runs a script call and the
// same native call and compares all results.
#include "LibraryScriptTest.h"
#include "Lua_ClassBinding.h"
#include "Lua_ScriptHandles.h"
#include "Math_Circle2D.h"
#include "Math_Line2D.h"
#include "Math_LineSegment2D.h"
#include "Math_Ray2D.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Point2D;
using Math::Ray2D;
using Math::Vector2D;

namespace {

// One result value as the script should see it.
struct Value {
    // Integer and Number are both checked as Lua numbers, and Boolean keeps 1 or 0 in a. Points
    // and vectors use a and b. Segments and rays use a to d. Every field defaults to 0, so a brace
    // list with fewer values leaves the rest at zero.
    enum Kind { Integer, Boolean, Number, Point, Vector, Segment, Ray } kind;
    double a = 0, b = 0, c = 0, d = 0;
};

// Each helper fills kind and as many fields as it needs, and the rest stay 0. Code widens the int
// to double, so a result code of 3 is expected as the Lua number 3.0 exactly.
Value Code(int code) { return {Value::Integer, static_cast<double>(code)}; }
Value Bool(bool value) { return {Value::Boolean, value ? 1.0 : 0.0}; }
// Num takes a float, so the expected value keeps the native single-precision rounding: Num(2.25f)
// is exactly 2.25, while a double such as 0.1 would first be rounded to float.
Value Num(float value) { return {Value::Number, value}; }
Value Pt(const Point2D& p) { return {Value::Point, p.x, p.y}; }
Value Vec(const Vector2D& v) { return {Value::Vector, v.x, v.y}; }
// Seg flattens pointA and then pointB into a to d. RayOf flattens origin and then direction.
// ExpectValue applies the same helpers to the script's objects, so both sides are compared field
// by field in the same order.
Value Seg(const LineSegment2D& s) { return {Value::Segment, s.pointA.x, s.pointA.y, s.pointB.x, s.pointB.y}; }
Value RayOf(const Ray2D& r) { return {Value::Ray, r.origin.x, r.origin.y, r.direction.x, r.direction.y}; }

using Values = std::vector<Value>;

// A script chunk paired with a lambda that returns the native results in the order the script
// returns them. RunCases calls native only after the script has run.
struct Case {
    const char* script;
    std::function<Values()> native;
};

// Appends count points after the code, whatever the code says, so unused output slots are compared
// as well. For ClassifyToCircle this gives three values: the code and two points.
Values CodeAndPoints(int code, const Point2D* points, int count)
{
    Values values{Code(code)};
    for (int i = 0; i < count; ++i)
        values.push_back(Pt(points[i]));
    return values;
}

// The fixture registers the four shape bindings on main_ and runs each case table through the
// script and native comparison.
class ShapeScripts : public ScriptTest::LibraryScriptTest {
protected:
    void SetUp() override
    {
        // The base setup runs before the registrations that use main_.
        LibraryScriptTest::SetUp();
        Script::ClassBinding<Circle2D>::Register(main_);
        Script::ClassBinding<Line2D>::Register(main_);
        Script::ClassBinding<LineSegment2D>::Register(main_);
        Script::ClassBinding<Ray2D>::Register(main_);
        // Every script below calls P and V, which are short aliases for CreatePoint and
        // CreateVector made here once per test.
        DoMain("P, V = CreatePoint, CreateVector");
    }

    // The string field key of the table at index, or "".
    std::string StringField(int index, const char* key)
    {
        // lua_getfield pushes the field, and the pop below puts the stack back so the caller's
        // indexes stay valid. lua_isstring also accepts numbers, which lua_tostring turns into
        // text.
        lua_getfield(main_, index, key);
        const std::string text = lua_isstring(main_, -1) ? lua_tostring(main_, -1) : "";
        lua_pop(main_, 1);
        return text;
    }

    double NumberField(int index, const char* key)
    {
        lua_getfield(main_, index, key);
        // lua_tonumber yields 0 for a missing or non-numeric field, so a table without X still
        // passes where 0 is expected.
        const double number = lua_tonumber(main_, -1);
        lua_pop(main_, 1);
        return number;
    }

    // The object of a shape handle of class name at index, or null.
    const void* Shape(int index, const char* name)
    {
        // The class name has to match exactly. A handle of another shape class, or a value that is
        // no handle, gives nullptr, and the ASSERT_NE in ExpectValue then fails.
        const Script::BindingInfo* info = Script::GetBindingInfo(main_, index);
        if (info == nullptr || std::strcmp(info->className, name) != 0)
            return nullptr;
        return Script::ToObject(main_, index);
    }

    void ExpectValue(int index, const Value& expected, const std::string& what)
    {
        // A failed ASSERT here returns only from ExpectValue, so RunCases goes on to the next
        // result.
        switch (expected.kind) {
        case Value::Integer:
        case Value::Number:
            ASSERT_EQ(lua_type(main_, index), LUA_TNUMBER) << what;
            // Numbers are compared exactly, with no tolerance, so script and native must produce
            // bit-identical results.
            EXPECT_EQ(lua_tonumber(main_, index), expected.a) << what;
            break;
        case Value::Boolean:
            ASSERT_EQ(lua_type(main_, index), LUA_TBOOLEAN) << what;
            EXPECT_EQ(lua_toboolean(main_, index) != 0, expected.a != 0) << what;
            break;
        case Value::Point:
        case Value::Vector:
            ASSERT_TRUE(lua_istable(main_, index)) << what;
            // Points and vectors come back as tables. A point returned where a vector is expected
            // fails on className even when X and Y agree.
            EXPECT_EQ(StringField(index, "className"), expected.kind == Value::Point ? "Point2D" : "Vector2D") << what;
            EXPECT_EQ(NumberField(index, "X"), expected.a) << what;
            EXPECT_EQ(NumberField(index, "Y"), expected.b) << what;
            break;
        case Value::Segment: {
            const auto* segment = static_cast<const LineSegment2D*>(Shape(index, "LineSegment2D"));
            ASSERT_NE(segment, nullptr) << what;
            // The handle's object is flattened by Seg just as the expected segment was.
            EXPECT_EQ(Seg(*segment).a, expected.a) << what;
            EXPECT_EQ(Seg(*segment).b, expected.b) << what;
            EXPECT_EQ(Seg(*segment).c, expected.c) << what;
            EXPECT_EQ(Seg(*segment).d, expected.d) << what;
            break;
        }
        case Value::Ray: {
            const auto* ray = static_cast<const Ray2D*>(Shape(index, "Ray2D"));
            ASSERT_NE(ray, nullptr) << what;
            // RayOf flattens the handle's ray the same way, origin first and then direction.
            EXPECT_EQ(RayOf(*ray).a, expected.a) << what;
            EXPECT_EQ(RayOf(*ray).b, expected.b) << what;
            EXPECT_EQ(RayOf(*ray).c, expected.c) << what;
            EXPECT_EQ(RayOf(*ray).d, expected.d) << what;
            break;
        }
        }
    }

    void RunCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            // When Results returns 0, the case is skipped and its native lambda never runs.
            const int first = Results(main_, c.script);
            if (first == 0)
                continue;
            const Values expected = c.native();
            // The result count is top minus first plus one. With first 1 and top 3, that is three
            // values, as CodeAndPoints gives for a code and two points. A mismatch stops RunCases,
            // and the later cases do not run.
            ASSERT_EQ(lua_gettop(main_) - first + 1, static_cast<int>(expected.size())) << c.script;
            for (size_t i = 0; i < expected.size(); ++i)
                ExpectValue(first + static_cast<int>(i), expected[i], std::string(c.script) + " #" + std::to_string(i + 1));
            // Clearing the stack lets the next case's results start again from the bottom.
            lua_settop(main_, 0);
        }
    }
};

} // namespace

TEST_F(ShapeScripts, Circle2DMatchesTheNativeCircle)
{
    // The factory captures both circles by value, so each case's lambda holds its own copies.
    const Circle2D five({0, 0}, 5);
    auto againstCircle = [five](Circle2D other) {
        return [five, other] {
            Point2D points[2];
            const int code = five.ClassifyToCircle(other, points);
            return CodeAndPoints(code, points, 2);
        };
    };
    // Against the radius-5 circle at the origin, the cases cover a circle inside it, the same
    // circle, an outside touch at distance 10, an inside touch at distance 3 = 5 - 2, circles far
    // apart, and a crossing at distance 8.
    RunCases({
        {"return Circle2D(P(0, 0), 5):ClassifyToCircle(Circle2D(P(1, 0), 1))", againstCircle(Circle2D({1, 0}, 1))},
        {"return Circle2D(P(0, 0), 5):ClassifyToCircle(Circle2D(P(0, 0), 5))", againstCircle(Circle2D({0, 0}, 5))},
        {"return Circle2D(P(0, 0), 5):ClassifyToCircle(Circle2D(P(10, 0), 5))", againstCircle(Circle2D({10, 0}, 5))},
        {"return Circle2D(P(0, 0), 5):ClassifyToCircle(Circle2D(P(3, 0), 2))", againstCircle(Circle2D({3, 0}, 2))},
        {"return Circle2D(P(0, 0), 5):ClassifyToCircle(Circle2D(P(20, 0), 5))", againstCircle(Circle2D({20, 0}, 5))},
        {"return Circle2D(P(0, 0), 5):ClassifyToCircle(Circle2D(P(8, 0), 5))", againstCircle(Circle2D({8, 0}, 5))},
        // A centre and a radius in place of a circle object.
        {"return Circle2D(P(0, 0), 5):ClassifyToCircle(P(8, 0), 5)", againstCircle(Circle2D({8, 0}, 5))},
        {"return Circle2D:new(P(0, 0), 1):ClassifyToCircle(Circle2D(P(1, 0), 5))",
         [] {
             Point2D points[2];
             // The roles are swapped from the first case: here the small radius-1 circle is the
             // receiver. The script uses the Circle2D:new form of the constructor.
             const int code = Circle2D({0, 0}, 1).ClassifyToCircle(Circle2D({1, 0}, 5), points);
             return CodeAndPoints(code, points, 2);
         }},
        {"return Circle2D(P(5, 0), 2):ClassifyToLineSegment(LineSegment2D(P(0, 0), P(10, 0)))",
         [] {
             Point2D points[2];
             // A radius-2 circle centred on the segment, which crosses it at x = 3 and x = 7.
             const int code = Circle2D({5, 0}, 2).ClassifyToLineSegment(LineSegment2D({0, 0}, {10, 0}), points);
             return CodeAndPoints(code, points, 2);
         }},
        {"local c = Circle2D(); return c:GetCenter(), c:GetRadius()",
         [] { return Values{Pt(Circle2D().center), Num(Circle2D().radius)}; }},
        {"local c = Circle2D(P(1, 2)); c:SetCenter(P(3.5, -1)); c:SetRadius(2.25); c:SetRadius()\n"
         "return c:GetCenter(), c:GetRadius()",
         [] { return Values{Pt({3.5f, -1.0f}), Num(2.25f)}; }},
    });
}

TEST_F(ShapeScripts, Line2DMatchesTheNativeLine)
{
    // This must stay the same line as the global X that the scripts use, set below.
    const Line2D xAxis({0, 0}, {1, 0});
    auto againstCircle = [xAxis](Circle2D circle) {
        return [xAxis, circle] {
            Point2D points[2];
            const int code = xAxis.ClassifyToCircle(circle, points);
            return CodeAndPoints(code, points, 2);
        };
    };
    // Line results have a single point, so CodeAndPoints gets a count of 1.
    auto againstLine = [](Line2D a, Line2D b) {
        return [a, b] {
            Point2D point;
            const int code = a.ClassifyToLine(b, point);
            return CodeAndPoints(code, &point, 1);
        };
    };
    DoMain("X = Line2D(P(0, 0), V(1, 0))");
    // The circle cases cross the axis at x = 3 and 7, touch it at (5, 0), and miss it by 1. The
    // line cases are a parallel line, the same line, and a line crossing at (2, 0).
    RunCases({
        {"return X:ClassifyToCircle(Circle2D(P(5, 0), 2))", againstCircle(Circle2D({5, 0}, 2))},
        {"return X:ClassifyToCircle(Circle2D(P(5, 2), 2))", againstCircle(Circle2D({5, 2}, 2))},
        {"return X:ClassifyToCircle(Circle2D(P(5, 3), 2))", againstCircle(Circle2D({5, 3}, 2))},
        {"return X:ClassifyToLine(Line2D(P(0, 1), V(1, 0)))", againstLine(xAxis, Line2D({0, 1}, {1, 0}))},
        {"return X:ClassifyToLine(Line2D(P(3, 0), V(1, 0)))", againstLine(xAxis, Line2D({3, 0}, {1, 0}))},
        {"return X:ClassifyToLine(Line2D(P(2, 5), V(0, 1)))", againstLine(xAxis, Line2D({2, 5}, {0, 1}))},
        {"return X:Perpendicular(Line2D(P(0, 0), V(0.0004, 1))), X:Perpendicular(Line2D(P(0, 0), V(0.001, 1))),"
         " X:Parallel(Line2D(P(0, 9), V(1, 0.0004)))",
         [xAxis] {
             // The direction vectors differ only a little in x, so the script answers must match
             // the native ones close to the edge of each angle check. Line2D({}, ...) uses the
             // default point.
             return Values{Bool(xAxis.Perpendicular(Line2D({}, {0.0004f, 1}))),
                           Bool(xAxis.Perpendicular(Line2D({}, {0.001f, 1}))),
                           Bool(xAxis.Parallel(Line2D({0, 9}, {1, 0.0004f})))};
         }},
        // The angle to a line or to a ray, in degrees.
        {"return X:AngleBetween(Line2D(P(0, 0), V(0, 3))), X:AngleBetween(Ray2D(P(4, 4), V(-1, 0)))",
         [xAxis] {
             // The native side uses a line through the default point with the ray's direction, so
             // the ray's origin (4, 4) plays no part in the expected angle.
             return Values{Num(xAxis.AngleBetween(Line2D({}, {0, 3}))), Num(xAxis.AngleBetween(Line2D({}, {-1, 0})))};
         }},
        {"return X:Tangent(Circle2D(P(5, 2), 2))",
         [xAxis] {
             Point2D point;
             // The circle at (5, 2) with radius 2 touches the axis at (5, 0).
             const bool tangent = xAxis.Tangent(Circle2D({5, 2}, 2), point);
             return Values{Bool(tangent), Pt(point)};
         }},
        {"return X:Tangent(Circle2D(P(5, 3), 2))", [] { return Values{Bool(false), Pt({0, 0})}; }},
        {"return X:ClassifyToRay(Ray2D(P(2, 5), V(0, -1)))",
         [xAxis] {
             // A ray going down from (2, 5) meets the axis at (2, 0). The next case points up and
             // never reaches it.
             Point2D point;
             const int code = xAxis.ClassifyToRay(Ray2D({2, 5}, {0, -1}), point);
             return CodeAndPoints(code, &point, 1);
         }},
        {"return X:ClassifyToRay(Ray2D(P(2, 5), V(0, 1)))",
         [xAxis] {
             Point2D point;
             const int code = xAxis.ClassifyToRay(Ray2D({2, 5}, {0, 1}), point);
             return CodeAndPoints(code, &point, 1);
         }},
        {"return Line2D(P(5, -5), V(0, 1)):ClassifyToLineSegment(LineSegment2D(P(0, 0), P(10, 0)))",
         [] {
             Point2D point;
             // The script's line-to-segment call is checked against the segment's ClassifyToLine,
             // with receiver and argument swapped.
             const int code = LineSegment2D({0, 0}, {10, 0}).ClassifyToLine(Line2D({5, -5}, {0, 1}), point);
             return CodeAndPoints(code, &point, 1);
         }},
        {"local l = Line2D(); l:SetPoint(P(1, 2)); l:SetDirection(V(3, 4)); l:SetDirection()\n"
         "return l:GetPoint(), l:GetDirection()",
         [] { return Values{Pt({1, 2}), Vec({3, 4})}; }},
    });
}

TEST_F(ShapeScripts, Ray2DMatchesTheNativeRay)
{
    auto againstCircle = [](Ray2D ray) {
        return [ray] {
            Point2D points[2];
            // Every ray case is checked against the same circle as the global C, at (5, 0) with
            // radius 2.
            const int code = ray.ClassifyToCircle(Circle2D({5, 0}, 2), points);
            return CodeAndPoints(code, points, 2);
        };
    };
    auto againstRay = [](Ray2D a, Ray2D b) {
        return [a, b] {
            Point2D point;
            LineSegment2D segment;
            Ray2D overlap;
            // Ray against ray gives four outputs: a code, a point, a segment and a ray. All four
            // are compared whichever of them the code uses.
            const int code = a.ClassifyToRay(b, point, segment, overlap);
            return Values{Code(code), Pt(point), Seg(segment), RayOf(overlap)};
        };
    };
    auto againstSegment = [](Ray2D ray) {
        return [ray] {
            Point2D point;
            LineSegment2D overlap;
            // The segment is the same as the global S, and it is the receiver on the native side.
            const int code = LineSegment2D({0, 0}, {10, 0}).ClassifyToRay(ray, point, overlap);
            return Values{Code(code), Pt(point), Seg(overlap)};
        };
    };
    DoMain("C = Circle2D(P(5, 0), 2); S = LineSegment2D(P(0, 0), P(10, 0))");
    // The circle cases start inside the circle, cross it twice from (0, 0), and move away from
    // (10, 0). The ray pairs face each other, share a direction, point apart, start at one origin
    // in opposite directions, and use a longer direction (2, 0).
    RunCases({
        {"return Ray2D(P(5, 0), V(1, 0)):ClassifyToCircle(C)", againstCircle(Ray2D({5, 0}, {1, 0}))},
        {"return Ray2D(P(0, 0), V(1, 0)):ClassifyToCircle(C)", againstCircle(Ray2D({0, 0}, {1, 0}))},
        {"return Ray2D(P(10, 0), V(1, 0)):ClassifyToCircle(C)", againstCircle(Ray2D({10, 0}, {1, 0}))},
        {"return Ray2D(P(0, 0), V(1, 0)):ClassifyToRay(Ray2D(P(5, 0), V(-1, 0)))",
         againstRay(Ray2D({0, 0}, {1, 0}), Ray2D({5, 0}, {-1, 0}))},
        {"return Ray2D(P(0, 0), V(1, 0)):ClassifyToRay(Ray2D(P(5, 0), V(1, 0)))",
         againstRay(Ray2D({0, 0}, {1, 0}), Ray2D({5, 0}, {1, 0}))},
        {"return Ray2D(P(0, 0), V(-1, 0)):ClassifyToRay(Ray2D(P(5, 0), V(1, 0)))",
         againstRay(Ray2D({0, 0}, {-1, 0}), Ray2D({5, 0}, {1, 0}))},
        {"return Ray2D(P(0, 0), V(-1, 0)):ClassifyToRay(Ray2D(P(0, 0), V(1, 0)))",
         againstRay(Ray2D({0, 0}, {-1, 0}), Ray2D({0, 0}, {1, 0}))},
        {"return Ray2D(P(0, 0), V(2, 0)):ClassifyToRay(Ray2D(P(5, 0), V(2, 0)))",
         againstRay(Ray2D({0, 0}, {2, 0}), Ray2D({5, 0}, {2, 0}))},
        {"return Ray2D(P(5, 0), V(1, 0)):ClassifyToLineSegment(S)", againstSegment(Ray2D({5, 0}, {1, 0}))},
        {"return Ray2D(P(-5, 0), V(-1, 0)):ClassifyToLineSegment(S)", againstSegment(Ray2D({-5, 0}, {-1, 0}))},
        {"return Ray2D(P(2, 5), V(0, -1)):ClassifyToLine(Line2D(P(0, 0), V(1, 0)))",
         [] {
             Point2D point;
             // Swapped again: the script's ray-to-line call is checked against the line's
             // ClassifyToRay.
             const int code = Line2D({0, 0}, {1, 0}).ClassifyToRay(Ray2D({2, 5}, {0, -1}), point);
             return CodeAndPoints(code, &point, 1);
         }},
        {"local r = Ray2D(P(0, 0), V(1, 0))\n"
         "return r:AngleBetween(Line2D(P(0, 0), V(0, 3))), r:AngleBetween(Ray2D(P(0, 0), V(-1, 0))),"
         " r:Perpendicular(Ray2D(P(0, 0), V(0.0004, 1))), r:Parallel(Ray2D(P(0, 0), V(1, 0.001)))",
         [] {
             const Ray2D r({0, 0}, {1, 0});
             // The ray angles are expected through lines built from the ray's direction, as in the
             // line test.
             return Values{Num(Line2D({}, r.direction).AngleBetween(Line2D({}, {0, 3}))),
                           Num(Line2D({}, r.direction).AngleBetween(Line2D({}, {-1, 0}))),
                           Bool(r.Perpendicular(Ray2D({}, {0.0004f, 1}))), Bool(r.Parallel(Ray2D({}, {1, 0.001f})))};
         }},
        {"return Ray2D(P(0, 0), V(1, 0)):Tangent(Circle2D(P(5, 2), 2))",
         [] {
             Point2D point;
             const bool tangent = Ray2D({0, 0}, {1, 0}).Tangent(Circle2D({5, 2}, 2), point);
             return Values{Bool(tangent), Pt(point)};
         }},
        // Without an argument SetDirection clears the direction; SetOrigin
        // leaves the origin.
        {"local r = Ray2D(P(1, 2), V(3, 4)); r:SetOrigin(); r:SetDirection()\n"
         "local before = r:GetDirection(); r:SetOrigin(P(7, 8)); r:SetDirection(V(0, -1))\n"
         "return before, r:GetOrigin(), r:GetDirection()",
         [] { return Values{Vec({0, 0}), Pt({7, 8}), Vec({0, -1})}; }},
    });
}

TEST_F(ShapeScripts, LineSegment2DMatchesTheNativeSegment)
{
    // This must match the global S set in the script below.
    const LineSegment2D s({0, 0}, {10, 0});
    auto againstSegment = [s](LineSegment2D other) {
        return [s, other] {
            Point2D point;
            LineSegment2D overlap;
            const int code = s.ClassifyToLineSegment(other, point, overlap);
            return Values{Code(code), Pt(point), Seg(overlap)};
        };
    };
    auto againstCircle = [s](Circle2D circle) {
        return [s, circle] {
            Point2D points[2];
            const int code = s.ClassifyToCircle(circle, points);
            return CodeAndPoints(code, points, 2);
        };
    };
    auto againstRay = [s](Ray2D ray) {
        return [s, ray] {
            Point2D point;
            LineSegment2D overlap;
            const int code = s.ClassifyToRay(ray, point, overlap);
            return Values{Code(code), Pt(point), Seg(overlap)};
        };
    };
    DoMain("S = LineSegment2D(P(0, 0), P(10, 0))");
    // The segment cases cross at (5, 0), miss at x = 20, run parallel at distance 2 and at
    // distance 0.05, lie inside from 2 to 5, and overlap from 8 to 12.
    RunCases({
        {"return S:ClassifyToLineSegment(LineSegment2D(P(5, -5), P(5, 5)))", againstSegment({{5, -5}, {5, 5}})},
        {"return S:ClassifyToLineSegment(LineSegment2D(P(20, -5), P(20, 5)))", againstSegment({{20, -5}, {20, 5}})},
        {"return S:ClassifyToLineSegment(LineSegment2D(P(0, 2), P(10, 2)))", againstSegment({{0, 2}, {10, 2}})},
        {"return S:ClassifyToLineSegment(LineSegment2D(P(0, 0.05), P(10, 0.05)))", againstSegment({{0, 0.05f}, {10, 0.05f}})},
        {"return S:ClassifyToLineSegment(LineSegment2D(P(2, 0), P(5, 0)))", againstSegment({{2, 0}, {5, 0}})},
        {"return S:ClassifyToLineSegment(LineSegment2D(P(8, 0), P(12, 0)))", againstSegment({{8, 0}, {12, 0}})},
        // Two points in place of a segment object.
        {"return S:ClassifyToLineSegment(P(2, 0), P(5, 0))", againstSegment({{2, 0}, {5, 0}})},
        {"return LineSegment2D(P(0, 0), P(1, 0)):ClassifyToLineSegment(LineSegment2D(P(0.5, 0), P(1.5, 0)))",
         [] {
             Point2D point;
             LineSegment2D overlap;
             // These segments overlap between x = 0.5 and x = 1.
             const int code = LineSegment2D({0, 0}, {1, 0}).ClassifyToLineSegment({{0.5f, 0}, {1.5f, 0}}, point, overlap);
             return Values{Code(code), Pt(point), Seg(overlap)};
         }},
        {"return S:ClassifyToCircle(Circle2D(P(5, 0), 2))", againstCircle(Circle2D({5, 0}, 2))},
        {"return S:ClassifyToCircle(Circle2D(P(12, 0), 4))", againstCircle(Circle2D({12, 0}, 4))},
        {"return S:ClassifyToCircle(Circle2D(P(5, 0), 20))", againstCircle(Circle2D({5, 0}, 20))},
        {"return S:ClassifyToRay(Ray2D(P(5, 0), V(1, 0)))", againstRay(Ray2D({5, 0}, {1, 0}))},
        {"return S:ClassifyToRay(Ray2D(P(-5, 0), V(1, 0)))", againstRay(Ray2D({-5, 0}, {1, 0}))},
        {"return S:ClassifyToRay(Ray2D(P(0, 0), V(-1, 0)))", againstRay(Ray2D({0, 0}, {-1, 0}))},
        {"return S:ClassifyToRay(Ray2D(P(-5, 0), V(-1, 0)))", againstRay(Ray2D({-5, 0}, {-1, 0}))},
        {"return S:ClassifyToLine(Line2D(P(5, -5), V(0, 1))), S:ClassifyToLine(Line2D(P(0, 3), V(1, 0)))",
         [s] {
             Point2D first, second;
             // Lua cuts every call but the last in a return list down to its first value, so the
             // first call adds only its code.
             const int a = s.ClassifyToLine(Line2D({5, -5}, {0, 1}), first);
             const int b = s.ClassifyToLine(Line2D({0, 3}, {1, 0}), second);
             // Only the last call keeps all its results.
             return Values{Code(a), Code(b), Pt(second)};
         }},
        {"local other = LineSegment2D(P(0, 0), P(0, 5))\n"
         "return LineSegment2D(P(0, 0), P(1, 0)):AngleBetween(other), S:Perpendicular(other), S:Parallel(other),"
         " S:Alligned(LineSegment2D(P(20, 0), P(30, 0)))",
         [s] {
             const LineSegment2D other({0, 0}, {0, 5});
             // Alligned is spelled here as the binding and the native class spell it. The two
             // segments lie on one line but do not touch.
             return Values{Num(LineSegment2D({0, 0}, {1, 0}).AngleBetween(other)), Bool(s.Perpendicular(other)),
                           Bool(s.Parallel(other)), Bool(s.Alligned({{20, 0}, {30, 0}}))};
         }},
        {"return S:Tangent(Circle2D(P(5, 2), 2))",
         [s] {
             Point2D point;
             const bool tangent = s.Tangent(Circle2D({5, 2}, 2), point);
             return Values{Bool(tangent), Pt(point)};
         }},
        {"local s = LineSegment2D(); s:SetPointA(P(1, 1)); s:SetPointB(P(2, 3)); s:SetPointA()\n"
         "return s:GetPointA(), s:GetPointB()",
         [] { return Values{Pt({1, 1}), Pt({2, 3})}; }},
    });
}

TEST_F(ShapeScripts, MethodsWithoutTheirArgumentReturnNothing)
{
    // One object of each class with default arguments.
    DoMain("c, l, r, s = Circle2D(), Line2D(), Ray2D(), LineSegment2D()");
    const char* const calls[] = {
        "c:ClassifyToCircle()", "c:ClassifyToLineSegment()", "c:SetCenter()", "c:SetRadius()",
        "l:ClassifyToLine()", "l:Perpendicular()", "l:Parallel()", "l:AngleBetween()", "l:ClassifyToCircle()",
        "l:Tangent()", "l:ClassifyToRay()", "l:ClassifyToLineSegment()", "l:SetPoint()",
        "r:ClassifyToRay()", "r:Perpendicular()", "r:Parallel()", "r:AngleBetween()", "r:ClassifyToCircle()",
        "r:Tangent()", "r:ClassifyToLineSegment()", "r:ClassifyToLine()", "r:SetDirection()",
        "s:ClassifyToLineSegment()", "s:Perpendicular()", "s:Parallel()", "s:Alligned()", "s:AngleBetween()",
        "s:ClassifyToCircle()", "s:Tangent()", "s:ClassifyToRay()", "s:ClassifyToLine()", "s:SetPointB()",
    };
    for (const char* call : calls) {
        // select('#', ...) counts the values returned, so 0 means no value at all. A returned nil
        // would count as 1.
        const int first = Results(main_, std::string("return select('#', ") + call + ")");
        ASSERT_NE(first, 0) << call;
        // This applies to setters too, such as c:SetCenter().
        EXPECT_EQ(lua_tonumber(main_, first), 0) << call;
        lua_settop(main_, 0);
    }
}

TEST_F(ShapeScripts, ShapeArgumentsOfAnotherKindAreScriptErrors)
{
    DoMain("c, l, r, s = Circle2D(), Line2D(), Ray2D(), LineSegment2D()");
    const char* const calls[] = {
        "l:ClassifyToCircle(s)", "s:ClassifyToRay(l)", "r:ClassifyToRay(P(0, 0))", "c:ClassifyToCircle(r)",
        "l:AngleBetween(s)", "s:Perpendicular(5)", "r:ClassifyToLineSegment(nil)",
    };
    // Each call passes the wrong shape class, a point, a number or nil. The error message has to
    // contain "expected".
    for (const char* call : calls) {
        const std::string message = ErrorOf(main_, call);
        EXPECT_NE(message.find("expected"), std::string::npos) << call << ": " << message;
    }
    // The classes answer their names.
    Check(main_, "assert(tostring(c) == 'Circle2D' and l.className == 'Line2D' and tostring(r) == 'Ray2D')\n"
                 "assert(s.className == 'LineSegment2D' and type(LineSegment2D.RegisterFunction) == 'function')");
}

TEST_F(ShapeScripts, ResultObjectsAreIndependentCopiesOwnedByTheirHandles)
{
    // The ray from ClassifyToRay is a separate object: changing its origin leaves r unchanged. It
    // also keeps its value after 200 further results are made and garbage is collected twice.
    Check(main_, "local r = Ray2D(P(0, 0), V(1, 0))\n"
                 "local code, point, segment, ray = r:ClassifyToRay(Ray2D(P(5, 0), V(1, 0)))\n"
                 "assert(code == 23 and ray:GetOrigin() == P(5, 0))\n"
                 "ray:SetOrigin(P(9, 9))\n"
                 "assert(r:GetOrigin() == P(0, 0) and segment:GetPointA() == P(0, 0))\n"
                 "for i = 1, 200 do r:ClassifyToRay(r) end\n"
                 "collectgarbage(); collectgarbage()\n"
                 "assert(ray:GetOrigin() == P(9, 9))");
    // A shape pushed by engine code that keeps it is not owned by its handle.
    Circle2D circle({1, 2}, 3);
    // A nonzero serial shows the registration succeeded. The circle lives on this test's stack.
    const uint64_t serial = Core::RegisterLiveObject(&circle);
    ASSERT_NE(serial, 0u);
    circle.PushToScript(main_);
    lua_setglobal(main_, "kept");
    // Dropping the first handle and collecting garbage must not free the circle. The radius set
    // through the script lands on the native object, so the handle refers to it and not to a copy.
    Check(main_, "kept:SetRadius(4); held = kept; kept = nil; collectgarbage(); collectgarbage()");
    EXPECT_EQ(circle.radius, 4.0f);
    // Once its owner lets it go, its handles raise errors.
    Core::UnregisterLiveObject(&circle);
    EXPECT_NE(ErrorOf(main_, "held:GetRadius()").find("deleted"), std::string::npos);
    EXPECT_NE(ErrorOf(main_, "Circle2D():ClassifyToCircle(held)").find("deleted"), std::string::npos);
}
