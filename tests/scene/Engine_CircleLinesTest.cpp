// Circle and lines nodes: outlines by angle step, segments, the line item
// they submit, update, copies and how they are saved.
#include "Core_MemoryFile.h"
#include "Engine_Circle.h"
#include "Engine_Lines.h"
#include "Engine_SceneGraph.h"
#include "Engine_TransformationGroup.h"
#include "Internal_RenderQueue.h"
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Engine::Circle;
using Engine::Lines;

// Add hands both holder and leaf to the graph through ObjectPtr, so the returned reference stays
// usable while the graph holds them.
class LineLeaves : public SceneTest::OneViewportSceneFixture {
protected:
    // Hangs the leaf below a transformation group at (x, y, z).
    template <class T>
    T& Add(T* leaf, float x = 0.0f, float y = 0.0f, float z = 0.0f)
    {
        auto* holder = CORE_NEW Engine::TransformationGroup();
        Math::Matrix4x4 at;
        at.SetTranslation(x, y, z);
        holder->SetLocalTransform(at);
        graph.AddChild(Core::ObjectPtr(holder));
        holder->AddChild(Core::ObjectPtr(leaf));
        return *leaf;
    }

    // Updates the scene, draws the node and returns its one item, or null.
    const Engine::RenderItem* Draw(Engine::Node& node)
    {
        // Draw updates first so world transforms are current, then clears the queue so only this
        // node's items remain; blended items are checked before screen-space ones.
        graph.UpdateAsCurrent(0.016f);
        queue.Clear();
        node.Render();
        if (!queue.GetBlendedItems().empty())
            return &queue.GetBlendedItems().back();
        if (!queue.GetScreenSpaceItems().empty())
            return &queue.GetScreenSpaceItems().back();
        return nullptr;
    }
};

TEST_F(LineLeaves, CircleOutlinesHoldTwoPointsPerStepUpTo360Degrees)
{
    struct Case {
        int32_t step;
        size_t points;
        float lastAngle;
    };
    // A step s gives 2 + 2 × (360 / s) points with integer division, the last at angle s × (360 /
    // s). For example, step 7 gives 51 segments and 104 points ending at 357 degrees, while 361
    // and INT32_MAX give no whole step and only the two points at angle 0.
    for (const Case& c : {Case{5, 146, 360}, Case{90, 10, 360}, Case{7, 104, 357}, Case{360, 4, 360},
                          Case{361, 2, 0}, Case{INT32_MAX, 2, 0}}) {
        Circle circle(10.0f, c.step);
        const Engine::LinePoints& points = circle.GetPoints();
        ASSERT_EQ(points.size(), c.points) << "step " << c.step;
        const float radians = c.lastAngle * 0.017453292f;
        EXPECT_NEAR(points.back().x, 10.0f * std::cos(radians), 1e-4) << "step " << c.step;
        EXPECT_NEAR(points.back().y, 10.0f * std::sin(radians), 1e-4) << "step " << c.step;
        // The first segment has zero length; each one starts where the
        // last one ended.
        EXPECT_EQ(points[0].x, points[1].x);
        EXPECT_EQ(points[0].y, points[1].y);
        for (size_t i = 2; i < points.size(); i += 2) {
            EXPECT_EQ(points[i].x, points[i - 1].x);
            EXPECT_EQ(points[i].y, points[i - 1].y);
        }
    }
}

TEST_F(LineLeaves, AQuarterStepOutlineGoesCounterClockwise)
{
    Circle circle(10.0f, 90);
    // The points go (10, 0), (0, 10), (-10, 0), (0, -10) and back, each corner repeated as the end
    // of one segment and the start of the next, all at z 0.
    const float expected[10][2] = {{10, 0}, {10, 0}, {10, 0}, {0, 10}, {0, 10},
                                   {-10, 0}, {-10, 0}, {0, -10}, {0, -10}, {10, 0}};
    ASSERT_EQ(circle.GetPoints().size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(circle.GetPoints()[i].x, expected[i][0], 1e-4) << i;
        EXPECT_NEAR(circle.GetPoints()[i].y, expected[i][1], 1e-4) << i;
        EXPECT_EQ(circle.GetPoints()[i].z, 0.0f) << i;
    }
}

TEST_F(LineLeaves, RebuildingReplacesTheOutlineAndABadStepLeavesNone)
{
    Circle circle(10.0f, 5);
    // Rebuilding with radius 3 and step 90 gives ten points again, the fourth at (0, 3).
    circle.BuildOutline(3.0f, 90);
    ASSERT_EQ(circle.GetPoints().size(), 10u);
    EXPECT_NEAR(circle.GetPoints()[3].y, 3.0f, 1e-4);
    // Zero and negative steps empty the outline, and a circle built with step 0 submits no item at
    // all.
    for (int32_t step : {0, -5, INT32_MIN}) {
        circle.BuildOutline(3.0f, step);
        EXPECT_TRUE(circle.GetPoints().empty()) << step;
    }
    Circle& drawn = Add(CORE_NEW Circle(5.0f, 0));
    EXPECT_EQ(Draw(drawn), nullptr);
}

TEST_F(LineLeaves, ACircleSubmitsOneLineItemOverItsPoints)
{
    Circle& circle = Add(CORE_NEW Circle(10.0f, 5), 1.0f, 2.0f, -4.0f);
    circle.SetModulationColor(Math::Color(0.0f, 1.0f, 0.0f, 0.1f));
    circle.SetOpacity(0.3f);
    const Engine::RenderItem* item = Draw(circle);
    ASSERT_NE(item, nullptr);
    // The item points at the circle's own point array, not a copy; its colour takes the
    // modulation's rgb and the opacity, 0.3, as alpha instead of the modulation's 0.1.
    EXPECT_EQ(item->primitiveType, 1);
    EXPECT_EQ(item->vertices, circle.GetPoints().data());
    EXPECT_EQ(item->vertexCount, 146);
    EXPECT_FALSE(item->mesh);
    EXPECT_FALSE(item->texture);
    EXPECT_FALSE(item->screenSpace);
    EXPECT_EQ(item->color.g, 1.0f);
    EXPECT_EQ(item->color.a, 0.3f);
    EXPECT_EQ(SceneTest::TranslationOf(item->worldTransform), (std::array<float, 3>{1.0f, 2.0f, -4.0f}));
}

TEST_F(LineLeaves, LinesDrawTheirSegmentsInTheNodesColour)
{
    Lines& lines = Add(CORE_NEW Lines());
    EXPECT_EQ(Draw(lines), nullptr);
    // The segment's own blue does not reach the item: the item colour is the modulation's red,
    // with opacity 0.5 as alpha.
    lines.AddLine(Math::Vector3(1, 2, 3), Math::Vector3(4, 5, 6), Math::Color(0, 0, 1, 1));
    lines.SetModulationColor(Math::Color(1.0f, 0.0f, 0.0f, 0.2f));
    lines.SetOpacity(0.5f);
    const Engine::RenderItem* item = Draw(lines);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->vertexCount, 2);
    EXPECT_EQ(item->vertices, lines.GetPoints().data());
    EXPECT_EQ(item->color.r, 1.0f);
    EXPECT_EQ(item->color.g, 0.0f);
    EXPECT_EQ(item->color.b, 0.0f);
    EXPECT_EQ(item->color.a, 0.5f);
    EXPECT_EQ(queue.GetBlendedItems().size(), 1u);
}

TEST_F(LineLeaves, SegmentEndsMoveOneAtATime)
{
    Lines lines;
    lines.AddLine(Math::Vector3(1, 1, 0), Math::Vector3(2, 2, 0), Math::Color());
    lines.AddLine(Math::Vector3(3, 3, 0), Math::Vector3(4, 4, 0), Math::Color());
    EXPECT_EQ(lines.GetLineCount(), 2u);
    // Each segment holds a start and then an end point, so two segments give four points; SetEnd
    // and SetStart change one point and leave its partner.
    lines.SetEnd(0, Math::Vector3(9, 8, 7));
    ASSERT_NE(lines.GetEnd(0), nullptr);
    EXPECT_EQ(lines.GetEnd(0)->x, 9.0f);
    EXPECT_EQ(lines.GetEnd(0)->z, 7.0f);
    EXPECT_EQ(lines.GetStart(0)->x, 1.0f);
    lines.SetStart(1, Math::Vector3(-1, -1, 0));
    EXPECT_EQ(lines.GetStart(1)->x, -1.0f);
    EXPECT_EQ(lines.GetEnd(1)->x, 4.0f);
    // An index naming no segment changes nothing and gives no point.
    lines.SetStart(2, Math::Vector3(5, 5, 5));
    lines.SetEnd(99, Math::Vector3(5, 5, 5));
    EXPECT_EQ(lines.GetPoints().size(), 4u);
    EXPECT_EQ(lines.GetStart(2), nullptr);
    EXPECT_EQ(lines.GetEnd(SIZE_MAX), nullptr);
}

TEST_F(LineLeaves, HiddenNodesSubmitNothingAndHUDNodesGoToTheScreenPass)
{
    Circle& hidden = Add(CORE_NEW Circle(10.0f, 5));
    // A hidden circle yields no item, while a HUD lines node goes to the screen-space list with
    // screenSpace set.
    hidden.SetVisible(false, false);
    EXPECT_EQ(Draw(hidden), nullptr);
    Lines& hud = Add(CORE_NEW Lines());
    hud.AddLine(Math::Vector3(), Math::Vector3(1, 0, 0), Math::Color());
    hud.SetHUDObject(true);
    const Engine::RenderItem* item = Draw(hud);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->screenSpace);
    EXPECT_EQ(queue.GetScreenSpaceItems().size(), 1u);
}

TEST_F(LineLeaves, UpdateFollowsTheParentAndCallsNoCallback)
{
    // calls is static so the capture-free lambdas can reach it, and it is reset because a static
    // keeps its value across runs of the test.
    static int calls;
    calls = 0;
    Circle& circle = Add(CORE_NEW Circle(1.0f, 90), 7.0f, 8.0f, 9.0f);
    Lines& lines = Add(CORE_NEW Lines(), -1.0f, -2.0f, -3.0f);
    circle.SetUpdateCallback([](const Core::ObjectPtr&, float) { ++calls; });
    lines.SetUpdateCallback([](const Core::ObjectPtr&, float) { ++calls; });
    graph.UpdateAsCurrent(0.016f);
    // Neither leaf calls its update callback during the graph update, though both still take their
    // parent's translation.
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SceneTest::TranslationOf(circle.GetWorldTransform()), (std::array<float, 3>{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(SceneTest::TranslationOf(lines.GetWorldTransform()), (std::array<float, 3>{-1.0f, -2.0f, -3.0f}));
}

TEST_F(LineLeaves, ACircleCopyKeepsItsColourWhileALinesCopyStartsWhite)
{
    Circle circle(4.0f, 90);
    circle.SetModulationColor(Math::Color(0.5f, 0.5f, 0.0f, 1.0f));
    circle.SetOpacity(0.25f);
    // A circle copy keeps its outline, modulation colour and opacity, while a lines copy keeps its
    // segments but comes back with white modulation and opacity 1.
    Core::ObjectPtr circleCopy(circle.Create());
    const Circle& c = *circleCopy.GetAs<Circle>();
    EXPECT_EQ(c.GetPoints().size(), 10u);
    EXPECT_EQ(c.GetModulationColor().b, 0.0f);
    EXPECT_EQ(c.GetOpacity(), 0.25f);

    Lines lines;
    lines.AddLine(Math::Vector3(1, 1, 1), Math::Vector3(2, 2, 2), Math::Color());
    lines.SetModulationColor(Math::Color(0.5f, 0.5f, 0.0f, 1.0f));
    lines.SetOpacity(0.25f);
    Core::ObjectPtr linesCopy(lines.Create());
    const Lines& l = *linesCopy.GetAs<Lines>();
    EXPECT_EQ(l.GetLineCount(), 1u);
    EXPECT_EQ(l.GetModulationColor().b, 1.0f);
    EXPECT_EQ(l.GetOpacity(), 1.0f);
}

TEST_F(LineLeaves, SavedTheyComeBackAsPlainNodes)
{
    Circle& circle = Add(CORE_NEW Circle(4.0f, 90));
    Lines& lines = Add(CORE_NEW Lines());
    for (Engine::Node* node : {static_cast<Engine::Node*>(&circle), static_cast<Engine::Node*>(&lines)}) {
        Core::MemoryFile out;
        // Each node is written to and read back from a memory file, and what returns is a plain
        // Engine::Node, neither a Circle nor a Lines.
        out.WriteObject(node);
        Core::MemoryFile in(out.GetData(), out.GetLength());
        Core::ObjectPtr back(in.ReadObject());
        ASSERT_TRUE(back);
        EXPECT_STREQ(back->GetClassName(), "Engine::Node");
        EXPECT_EQ(dynamic_cast<Circle*>(back.Get()), nullptr);
        EXPECT_EQ(dynamic_cast<Lines*>(back.Get()), nullptr);
    }
}

} // namespace
