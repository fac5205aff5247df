/*
 * Checks circles and lines across a Save and Load through a memory file: the loaded copy must keep
 * the circle's radius, outline point count and hidden state, and the line's start, end and single
 * segment. It also checks that a circle's colour and opacity reach its outline node only on Tick,
 * that Create gives a copy with its own outline node, and that default-constructed circles and
 * lines can be ticked, saved and changed.
 */
#include "Core_MemoryFile.h"
#include "Engine_Circle.h"
#include "Engine_Lines.h"
#include "Engine_TransformationGroup.h"
#include "Zorvel_Circle.h"
#include "Zorvel_Line.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Loads a fresh default-constructed T from exactly the bytes Save wrote. The test fails if Load
// leaves any byte unread, so Save and Load must agree on the record's length.
template <class T>
std::unique_ptr<T> SaveAndLoad(T& object)
{
    Core::MemoryFile file;
    object.Save(&file);
    Core::MemoryFile in(file.GetData(), file.GetLength());
    auto loaded = std::make_unique<T>();
    loaded->Load(&in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    return loaded;
}

TEST(Circle, SavedCircleComesBackWithItsRadiusAndOutline)
{
    Zorvel::Circle circle(10.0f);
    circle.ChangeVisible(false);
    auto loaded = SaveAndLoad(circle);
    EXPECT_EQ(loaded->Radius(), 10.0f);
    ASSERT_NE(loaded->OutlineNode(), nullptr);
    EXPECT_EQ(loaded->OutlineNode()->GetPoints().size(), circle.OutlineNode()->GetPoints().size());
    EXPECT_FALSE(loaded->OutlineNode()->IsVisible());
    EXPECT_STREQ(loaded->GetClassName(), "Zorvel::Circle");
}

TEST(Circle, ModulationColourReachesTheOutlineAfterTheTick)
{
    Zorvel::Circle circle(4.0f);
    circle.ChangeModulationColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    circle.ChangeOpacity(0.5f);
    // Before the tick the outline still shows green 1, so ChangeModulationColor has not yet pushed
    // red into it. After Tick(0.1f) green is 0 and the outline's opacity is 0.5.
    EXPECT_EQ(circle.OutlineNode()->GetModulationColor().g, 1.0f);
    circle.Tick(0.1f);
    EXPECT_EQ(circle.OutlineNode()->GetModulationColor().g, 0.0f);
    EXPECT_EQ(circle.OutlineNode()->GetOpacity(), 0.5f);

    std::unique_ptr<Zorvel::Circle> clone(circle.Create());
    EXPECT_EQ(clone->Radius(), 4.0f);
    EXPECT_NE(clone->OutlineNode(), circle.OutlineNode());
}

TEST(Circle, FactoryFormWithoutOutlineIsSafe)
{
    // A default-constructed circle has no outline node. Tick must get by without one, and
    // ChangeRadius builds it.
    Zorvel::Circle circle;
    circle.Tick(0.1f);
    EXPECT_EQ(circle.OutlineNode(), nullptr);
    circle.ChangeRadius(3.0f);
    ASSERT_NE(circle.OutlineNode(), nullptr);
    EXPECT_EQ(circle.Radius(), 3.0f);
}

TEST(Line, SavedLineKeepsItsPointsAndChangeEndMovesOnlyTheEnd)
{
    Zorvel::Line line(Math::Vector2D(0.0f, 0.0f), Math::Vector2D(3.0f, 4.0f));
    auto loaded = SaveAndLoad(line);
    EXPECT_EQ(loaded->Start().x, 0.0f);
    EXPECT_EQ(loaded->End().x, 3.0f);
    EXPECT_EQ(loaded->End().y, 4.0f);
    // Only the end moves: start stays at (0, 0), the end becomes (6, 8) and the node still draws
    // one line.
    loaded->ChangeEnd(Math::Vector2D(6.0f, 8.0f));
    EXPECT_EQ(loaded->Start().y, 0.0f);
    EXPECT_EQ(loaded->End().y, 8.0f);
    EXPECT_EQ(loaded->LineNode()->GetLineCount(), 1u);
}

TEST(Line, FactoryFormWithoutSegmentIsSafe)
{
    Zorvel::Line line;
    line.Tick(0.1f);
    EXPECT_EQ(line.End().x, 0.0f);
    auto loaded = SaveAndLoad(line);
    ASSERT_NE(loaded->LineNode(), nullptr);
    line.ChangeStart(Math::Vector2D(1.0f, 2.0f));
    EXPECT_EQ(line.Start().y, 2.0f);
}

} // namespace
