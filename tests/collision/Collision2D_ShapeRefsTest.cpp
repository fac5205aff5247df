// The references a moving object keeps to its frame's shapes: entries kept
// in order as the list grows, the first inside the list, the rest in one
// array; new entries name no shape.
#include "Collision2D_ShapeRefs.h"
#include "Math_Circle2D.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using Collision2D::ShapeRefs;

TEST(ShapeRefs, GrowingKeepsTheEntriesAndAddsEmptyOnes)
{
    std::array<Math::Circle2D, 9> shapes{};
    struct Case {
        size_t first;
        size_t then;
        size_t expected;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 2, 2}, {2, 5, 5}, {3, 9, 9}, {5, 2, 5}, {1, 0, 1}};
    for (const Case& c : cases) {
        ShapeRefs<Math::Circle2D> refs;
        refs.Grow(c.first);
        ASSERT_EQ(refs.size(), c.first);
        for (size_t k = 0; k < c.first; ++k) {
            EXPECT_EQ(refs[k], nullptr) << c.first << " entry " << k;
            refs[k] = &shapes[k];
        }
        refs.Grow(c.then);
        ASSERT_EQ(refs.size(), c.expected) << c.first << " then " << c.then;
        EXPECT_EQ(refs.empty(), c.expected == 0);
        const ShapeRefs<Math::Circle2D>& view = refs;
        for (size_t k = 0; k < c.expected; ++k)
            EXPECT_EQ(view[k], k < c.first ? &shapes[k] : nullptr) << c.first << " then " << c.then << " entry " << k;
        // One entry lies in the list itself and needs no array.
        EXPECT_EQ(refs.Rest() == nullptr, c.expected <= 1) << c.first << " then " << c.then;
    }
}

TEST(ShapeRefs, ResetAndClearDropTheEntries)
{
    std::array<Math::Circle2D, 3> shapes{};
    ShapeRefs<Math::Circle2D> refs;
    refs.Grow(3);
    for (size_t k = 0; k < 3; ++k)
        refs[k] = &shapes[k];
    refs.Reset(2);
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0], nullptr);
    EXPECT_EQ(refs[1], nullptr);
    refs[1] = &shapes[2];
    EXPECT_EQ(refs[1], &shapes[2]);
    refs.clear();
    EXPECT_TRUE(refs.empty());
    EXPECT_EQ(refs.Rest(), nullptr);
    refs.Grow(1);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0], nullptr);
}

} // namespace
