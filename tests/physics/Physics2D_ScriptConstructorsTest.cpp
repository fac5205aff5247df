// The script classes of mass properties, forces and joints: their
// constructor forms and the mass properties' methods.
#include "../script/ScriptTestSupport.h"
#include "PhysicsTestSupport.h"

#include "Lua_ClassBinding.h"
#include "Lua_ScriptValues.h"
#include "Physics2D_ConstantForce.h"
#include "Physics2D_Contact.h"
#include "Physics2D_DragForce.h"
#include "Physics2D_GravityForce.h"
#include "Physics2D_JointHinge.h"
#include "Physics2D_JointNail.h"
#include "Physics2D_JointSpring.h"

#include <cmath>

namespace {

// The fixture defines a global CreatePoint returning an {X, Y} table. It then registers the script
// classes for mass properties, the three forces, the three joints and Contact on main_.
class ScriptConstructors : public ScriptTest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        DoMain("function CreatePoint() return {X = 0, Y = 0} end");
        Script::ClassBinding<Physics2D::MassProperties>::Register(main_);
        Script::ClassBinding<Physics2D::GravityForce>::Register(main_);
        Script::ClassBinding<Physics2D::ConstantForce>::Register(main_);
        Script::ClassBinding<Physics2D::DragForce>::Register(main_);
        Script::ClassBinding<Physics2D::JointNail>::Register(main_);
        Script::ClassBinding<Physics2D::JointHinge>::Register(main_);
        Script::ClassBinding<Physics2D::JointSpring>::Register(main_);
        Script::ClassBinding<Physics2D::Contact>::Register(main_);
    }

    // The object a script expression makes (kept alive by "held").
    template <class T>
    T* Made(const std::string& expression)
    {
        // Assigning to the global held keeps the script's reference. The returned pointer is null
        // when the expression made no core object or one of another class.
        DoMain("held = " + expression);
        lua_getglobal(main_, "held");
        T* object = dynamic_cast<T*>(Script::ToCoreObject(main_, -1));
        lua_pop(main_, 1);
        if (object != nullptr)
            kept_.emplace_back(object);
        return object;
    }

    // This returns the Lua error message, or an empty string when the code runs. Restoring the
    // saved top drops the error value, so repeated calls leave the stack unchanged.
    std::string ErrorOf(const std::string& code)
    {
        const int top = lua_gettop(main_);
        std::string message;
        if (luaL_dostring(main_, code.c_str()) != 0)
            message = lua_tostring(main_, -1);
        lua_settop(main_, top);
        return message;
    }

    std::vector<Core::ObjectPtr> kept_;
};

// Mass 2 and inertia 4 give inverses 0.5 and 0.25. SetMass(0) yields an inverse of 0 rather than
// infinity. A point lacking Y must raise an error rather than default.
TEST_F(ScriptConstructors, MassPropertiesComputeTheirInversesAndReadStrictly)
{
    DoMain("m = MassProperties(2, 4, {X = 1, Y = 2})\n"
           "inverseMass = m:GetInverseMass(); inverseInertia = m:GetInverseInertia(); y = m:GetCenterOfMass().Y\n"
           "m:SetMass(); unchanged = m:GetMass(); m:SetMass(0); zero = m:GetInverseMass()\n"
           "d = MassProperties(4, 8); defaultMass = d:GetMass(); defaultInertia = d:GetInertia()");
    EXPECT_EQ(Number(main_, "inverseMass"), 0.5);
    EXPECT_EQ(Number(main_, "inverseInertia"), 0.25);
    EXPECT_EQ(Number(main_, "y"), 2.0);
    EXPECT_EQ(Number(main_, "unchanged"), 2.0) << "SetMass without a number changes nothing";
    EXPECT_EQ(Number(main_, "zero"), 0.0);
    EXPECT_EQ(Number(main_, "defaultMass"), 0.0) << "two arguments give the default object";
    EXPECT_EQ(Number(main_, "defaultInertia"), 0.0);
    EXPECT_NE(ErrorOf("MassProperties(1, 1, {X = 1})"), "") << "Y is not a number";
}

TEST_F(ScriptConstructors, ConstantForcesTakeEveryForm)
{
    struct Case {
        const char* call;
        int32_t mode;
        Math::Vector2D vector;
        Math::Vector2D point;
        float timeToLive;
    };
    // Forms with too few arguments or a non-number time give the default force. (vector, time) is
    // mode 0 and (number, time) is mode 1 with both components equal. A point first means mode 2.
    // A direction vector is normalised and scaled, so {0, 3} with 2 gives (0, 2). An angle in
    // degrees works the same way: 90 gives (0, 2) and 180 gives (-2, 0).
    const Case cases[] = {
        {"ConstantForce()", 0, {0, 0}, {0, 0}, 0},
        {"ConstantForce({X = 1, Y = 2})", 0, {0, 0}, {0, 0}, 0},
        {"ConstantForce({X = 1, Y = 2}, 3)", 0, {1, 2}, {0, 0}, 3},
        {"ConstantForce(5, 3)", 1, {5, 5}, {0, 0}, 3},
        {"ConstantForce('x', 3)", 0, {0, 0}, {0, 0}, 0},
        {"ConstantForce({X = 4, Y = 5}, {X = 1, Y = 2}, 3)", 2, {1, 2}, {4, 5}, 3},
        {"ConstantForce({X = 0, Y = 3}, 2, 3)", 0, {0, 2}, {0, 0}, 3},
        {"ConstantForce(90, 2, 3)", 0, {0, 2}, {0, 0}, 3},
        {"ConstantForce({X = 1, Y = 1}, true, 3)", 0, {0, 0}, {0, 0}, 0},
        {"ConstantForce({X = 4, Y = 5}, 180, 2, 3, 'ignored')", 2, {-2, 0}, {4, 5}, 3},
    };
    for (const Case& c : cases) {
        const auto* force = Made<Physics2D::ConstantForce>(c.call);
        ASSERT_NE(force, nullptr) << c.call;
        EXPECT_EQ(force->GetMode(), c.mode) << c.call;
        EXPECT_NEAR(force->GetVector().x, c.vector.x, 1e-5f) << c.call;
        EXPECT_NEAR(force->GetVector().y, c.vector.y, 1e-5f) << c.call;
        EXPECT_EQ(force->GetPosition(), c.point) << c.call;
        EXPECT_EQ(force->GetTimeToLive(), c.timeToLive) << c.call;
    }
    // A non-number time after a vector raises an error, unlike 'x' as the sole first argument,
    // which gives the default force.
    EXPECT_NE(ErrorOf("ConstantForce({X = 1, Y = 2}, 'soon')"), "");
}

// The body has mass 3 and moves at (1, 0). Gravity 9.8 along the normalised (0, -2) gives 3·9.8 =
// 29.4 downward. Drag 2 gives -2 against the motion. A missing argument or a non-table direction
// gives zero force.
TEST_F(ScriptConstructors, GravityAndDragNeedTheirArguments)
{
    Physics2D::RigidBody body(Physics2D::MassProperties(3.0f, 1.0f, Math::Vector2D()), 0, nullptr, nullptr, nullptr);
    body.SetVelocity(Math::Vector2D(1.0f, 0.0f));
    struct Case {
        const char* call;
        Math::Vector2D force;
    };
    const Case cases[] = {
        {"GravityForce({X = 0, Y = -2}, 9.8)", {0.0f, -29.4f}},
        {"GravityForce(5, 9.8)", {0.0f, 0.0f}},
        {"GravityForce({X = 0, Y = -1})", {0.0f, 0.0f}},
        {"DragForce(2, 1)", {-2.0f, 0.0f}},
        {"DragForce(2)", {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Physics2D::Force* force = Made<Physics2D::Force>(c.call);
        ASSERT_NE(force, nullptr) << c.call;
        force->Initialize(&body);
        force->Update(0.0f);
        EXPECT_NEAR(force->GetEvaluatedForce().x, c.force.x, 1e-4f) << c.call;
        EXPECT_NEAR(force->GetEvaluatedForce().y, c.force.y, 1e-4f) << c.call;
        // Detaching leaves no force pointing at the stack body once the test ends.
        force->Initialize(nullptr);
    }
}

TEST_F(ScriptConstructors, JointsTakeTheirFormsOrBecomeKindless)
{
    struct Case {
        const char* call;
        uint32_t type;
        float errorReduction;
    };
    // Nail, hinge and spring are types 1, 2 and 3, with error reduction clamped to [0, 1] (1.5
    // becomes 1, -0.2 becomes 0). A hinge without its third argument, a spring with a number for
    // its first point, and a script-made Contact all come out as type 0.
    const Case cases[] = {
        {"JointNail({X = 0, Y = 0}, 1.5)", 1, 1.0f},
        {"JointNail({X = 0, Y = 0}, -0.2)", 1, 0.0f},
        {"JointHinge({X = 0, Y = 0}, 30, 0.5)", 2, 0.5f},
        {"JointHinge({X = 0, Y = 0}, 30)", 0, 0.0f},
        {"JointSpring({X = 0, Y = 0}, {X = 1, Y = 0}, 100, 10, 0.3)", 3, 0.3f},
        {"JointSpring(1, {X = 1, Y = 0}, 100, 10, 0.3)", 0, 0.0f},
        {"Contact(1, 2, 3)", 0, 0.0f},
    };
    for (const Case& c : cases) {
        const Physics2D::Joint* joint = Made<Physics2D::Joint>(c.call);
        ASSERT_NE(joint, nullptr) << c.call;
        EXPECT_EQ(joint->Type, c.type) << c.call;
        // Every typed joint here has two base rows, and a kindless one has none.
        EXPECT_EQ(joint->BaseRowCount, c.type == 0 ? 0u : 2u) << c.call;
        EXPECT_EQ(joint->ErrorReduction, c.errorReduction) << c.call;
    }
    EXPECT_NE(ErrorOf("JointNail({X = 0, Y = 0})"), "") << "the error reduction is required";
}

} // namespace
