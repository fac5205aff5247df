/*
 * Tests ChildList, a growable list of Core::ObjectPtr entries, by its size, order, contiguous
 * storage and the reference counts of the nodes it holds. MakeNodes gives nodes held once by the
 * test. ExpectHolds checks a list against an expected order of node indices and requires each
 * node's count to be 1 plus its number of entries. The tests append, erase by index or by
 * predicate, clear and refill, across several counts.
 */
#include "Engine_ChildList.h"
#include "Engine_Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Nodes held by the test alone (one reference each), to be put in lists.
std::vector<Core::ObjectPtr> MakeNodes(size_t count)
{
    std::vector<Core::ObjectPtr> nodes;
    for (size_t i = 0; i < count; ++i)
        nodes.emplace_back(CORE_NEW Engine::Node());
    return nodes;
}

// The list holds exactly the given nodes in this order, each once more than
// the test's own reference.
void ExpectHolds(const Engine::ChildList& list, const std::vector<Core::ObjectPtr>& nodes,
                 const std::vector<size_t>& order)
{
    // The size is asserted first, so a wrong size stops the check before list[i] could index past
    // the end.
    ASSERT_EQ(list.size(), order.size());
    EXPECT_EQ(list.empty(), order.empty());
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(list[i].Get(), nodes[order[i]].Get()) << "entry " << i;
        EXPECT_EQ(list.data() + i, &list[i]);
    }
    EXPECT_EQ(list.end() - list.begin(), static_cast<ptrdiff_t>(order.size()));
    // A node listed twice must show a count of 3: the test's reference plus one per entry.
    for (size_t n = 0; n < nodes.size(); ++n) {
        int held = 0;
        for (size_t index : order)
            held += index == n ? 1 : 0;
        EXPECT_EQ(nodes[n]->GetReferenceCount(), 1 + held) << "node " << n;
    }
}

TEST(ChildList, AppendingKeepsOrderAndOneReferenceEachThroughGrowth)
{
    for (size_t count : {0u, 1u, 2u, 3u, 5u, 17u}) {
        SCOPED_TRACE(count);
        const std::vector<Core::ObjectPtr> nodes = MakeNodes(count);
        std::vector<size_t> order;
        {
            // The list lives in its own scope, so once that scope closes every node must be back
            // to one reference, which the check on the empty list then confirms.
            Engine::ChildList list;
            for (size_t i = 0; i < count; ++i) {
                list.push_back(nodes[i]);
                order.push_back(i);
                ExpectHolds(list, nodes, order);
            }
        }
        ExpectHolds(Engine::ChildList(), nodes, {});
    }
}

TEST(ChildList, ErasingMovesLaterEntriesDownAndReleasesTheErasedOne)
{
    struct Case {
        size_t count;
        size_t erased;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{2, 1}, Case{4, 0}, Case{4, 2}, Case{4, 3}}) {
        SCOPED_TRACE(testing::Message() << c.count << " erase " << c.erased);
        const std::vector<Core::ObjectPtr> nodes = MakeNodes(c.count);
        Engine::ChildList list;
        std::vector<size_t> order;
        for (size_t i = 0; i < c.count; ++i) {
            list.push_back(nodes[i]);
            order.push_back(i);
        }
        // For Case{1, 0} the list empties, and pushing nodes[0] afterwards puts the erased node
        // back at the end.
        list.erase(c.erased);
        order.erase(order.begin() + static_cast<ptrdiff_t>(c.erased));
        ExpectHolds(list, nodes, order);
        // The room left behind takes a new entry at the end.
        list.push_back(nodes[0]);
        order.push_back(0);
        ExpectHolds(list, nodes, order);
    }
}

TEST(ChildList, ErasingManyAtOnceKeepsTheOrderOfTheRestAndReleasesTheErased)
{
    struct Case {
        size_t count;
        std::vector<size_t> erased;
    };
    const Case cases[] = {{0, {}}, {1, {0}}, {3, {}}, {3, {0, 1, 2}}, {5, {0, 2, 4}}, {17, {1, 2, 3, 9, 16}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " less " << c.erased.size());
        const std::vector<Core::ObjectPtr> nodes = MakeNodes(c.count);
        Engine::ChildList list;
        std::vector<size_t> order;
        for (size_t i = 0; i < c.count; ++i) {
            list.push_back(nodes[i]);
            const bool erased = std::find(c.erased.begin(), c.erased.end(), i) != c.erased.end();
            if (!erased)
                order.push_back(i);
        }
        // The predicate matches by object identity, so for 17 entries, erasing 1, 2, 3, 9 and 16
        // must keep the other twelve in their first order with one reference each.
        list.erase_if([&](const Core::ObjectPtr& entry) {
            for (size_t index : c.erased)
                if (entry.Get() == nodes[index].Get())
                    return true;
            return false;
        });
        ExpectHolds(list, nodes, order);
    }
}

TEST(ChildList, ClearReleasesEveryEntryAndTheListCanBeFilledAgain)
{
    for (size_t count : {1u, 3u}) {
        SCOPED_TRACE(count);
        const std::vector<Core::ObjectPtr> nodes = MakeNodes(count);
        Engine::ChildList list;
        // Room is reserved beyond the entries, so clear runs on a list with spare capacity; with a
        // count of 1, both refill pushes add nodes[0], which gives it a count of 3.
        list.reserve(count + 4);
        for (const Core::ObjectPtr& node : nodes)
            list.push_back(node);
        list.clear();
        ExpectHolds(list, nodes, {});
        list.push_back(nodes[count - 1]);
        list.push_back(nodes[0]);
        ExpectHolds(list, nodes, {count - 1, 0});
    }
}

TEST(ChildList, AnEntryOfTheListCanBeAppendedWhenTheListMustGrow)
{
    for (size_t count : {1u, 2u, 4u}) {
        SCOPED_TRACE(count);
        std::vector<Core::ObjectPtr> nodes = MakeNodes(count);
        Engine::ChildList list;
        std::vector<size_t> order;
        for (size_t i = 0; i < count; ++i) {
            list.push_back(nodes[i]);
            order.push_back(i);
        }
        // Full at each of these counts: the new entry is read from the
        // block the growth replaces.
        list.push_back(list[0]);
        order.push_back(0);
        ExpectHolds(list, nodes, order);
        // The list alone keeps a node alive.
        nodes[0].Reset();
        EXPECT_EQ(list[0]->GetReferenceCount(), 2);
    }
}

} // namespace
