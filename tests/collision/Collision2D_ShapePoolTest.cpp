// The pools of world shapes a moving object places: items kept in order
// whatever their number, the first inside the pool, the rest in one array.
#include "Collision2D_ShapePool.h"
#include "Math_Circle2D.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Collision2D::ShapePool;

Math::Circle2D CircleNumber(int k)
{
    return Math::Circle2D(Math::Point2D(float(k), float(-k)), float(k) + 0.5f);
}

TEST(ShapePool, KeepsItemsInOrderAsItGrows)
{
    for (int count : {0, 1, 2, 3, 5, 9}) {
        ShapePool<Math::Circle2D> pool;
        for (int k = 0; k < count; ++k)
            pool.Append(CircleNumber(k));
        ASSERT_EQ(pool.size(), size_t(count)) << count;
        EXPECT_EQ(pool.empty(), count == 0);
        std::vector<const Math::Circle2D*> walked;
        const ShapePool<Math::Circle2D>& view = pool;
        for (const Math::Circle2D* item : view)
            walked.push_back(item);
        ASSERT_EQ(walked.size(), size_t(count));
        for (int k = 0; k < count; ++k) {
            EXPECT_EQ(walked[size_t(k)], view[size_t(k)]) << count << " item " << k;
            EXPECT_EQ(pool[size_t(k)]->center.x, float(k));
            EXPECT_EQ(pool[size_t(k)]->center.y, float(-k));
            EXPECT_EQ(pool[size_t(k)]->radius, float(k) + 0.5f);
        }
        // One item lies in the pool itself and needs no array.
        EXPECT_EQ(pool.Rest() == nullptr, count <= 1) << count;
        if (count > 1) {
            EXPECT_EQ(pool.Rest(), view[1]);
        }
    }
}

TEST(ShapePool, ItemsAreWritableAndClearEmptiesThePool)
{
    ShapePool<Math::Circle2D> pool;
    pool.Append(CircleNumber(1));
    pool.Append(CircleNumber(2));
    pool[1]->radius = 7.0f;
    pool[0]->center = Math::Point2D(3, 4);
    EXPECT_EQ(pool[1]->radius, 7.0f);
    EXPECT_EQ(pool[0]->center.x, 3.0f);
    pool.clear();
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(pool.Rest(), nullptr);
    EXPECT_TRUE(pool.begin() == pool.end());
    pool.Append(CircleNumber(4));
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool[0]->radius, 4.5f);
}

} // namespace
