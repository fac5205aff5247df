// A host chooses the numbers of its networked objects: whatever it picks,
// the identities spread over the client's map, and removing them costs what
// finding them does.
#include "Zorvel_NetObjectList.h"

#include "Zorvel_NetObjectID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <vector>

namespace {

using Zorvel::NetObjectList;

// Numbers a map's bucket count apart, which a hash that keeps the key as it
// is files in one bucket, and the same number under many owners.
TEST(NetObjectList, IdentitiesCraftedToShareABucketSpreadOverTheMap)
{
    constexpr uint32_t count = 10000;
    std::unordered_map<uint64_t, int> plain;
    for (uint32_t i = 0; i < count; ++i)
        plain.emplace(i, 0);
    const uint64_t stride = plain.bucket_count();

    const struct {
        const char* name;
        uint64_t (*key)(uint32_t i, uint64_t stride);
    } cases[] = {
        {"numbers a bucket count apart",
         [](uint32_t i, uint64_t s) { return NetObjectList::KeyOf(7, static_cast<uint32_t>((i + 1) * s)); }},
        {"one number under many owners", [](uint32_t i, uint64_t) { return NetObjectList::KeyOf(i + 1, 5); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unordered_map<uint64_t, int, NetObjectList::KeyHash> map;
        for (uint32_t i = 0; i < count; ++i)
            map.emplace(c.key(i, stride), 0);
        ASSERT_EQ(map.size(), count);
        size_t fullest = 0;
        for (size_t b = 0; b < map.bucket_count(); ++b)
            fullest = std::max(fullest, map.bucket_size(b));
        // Spread at random, 10,000 keys over as many buckets leave about 7
        // in the fullest.
        EXPECT_LE(fullest, 24u);
    }
}

} // namespace

namespace {

using Clock = std::chrono::steady_clock;

// A client holds many objects and a host removes each in turn, as removal
// records do: each removal costs about what finding the object costs,
// whether the identities are spread or one identity holds them all, and
// the list keeps the order and the bytes of the objects left. The two
// costs are measured side by side, the best of two rounds each, so that
// a loaded machine slows both alike.
TEST(NetObjectList, ARemovalCostsWhatALookupCosts)
{
    constexpr uint32_t count = 40000;
    const struct {
        const char* name;
        uint32_t (*number)(uint32_t i);
    } cases[] = {
        {"spread identities", [](uint32_t i) { return i + 1; }},
        {"one identity for all", [](uint32_t) { return 5u; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Core::ObjectPtr> objects;
        for (uint32_t i = 0; i < count; ++i)
            objects.emplace_back(new Core::Object());
        const auto fill = [&](NetObjectList& list) {
            for (uint32_t i = 0; i < count; ++i) {
                const Zorvel::NetObjectID identity(7, c.number(i));
                list.Add(objects[i].Get(), &identity, 1);
            }
        };
        double lookup = 1e9;
        double removal = 1e9;
        for (int round = 0; round < 2; ++round) {
            NetObjectList list;
            fill(list);
            size_t found = 0;
            auto start = Clock::now();
            for (uint32_t i = 0; i < count; ++i)
                found += list.Listed(7, c.number(i)).empty() ? 0 : 1;
            lookup = std::min(lookup, std::chrono::duration<double>(Clock::now() - start).count());
            ASSERT_EQ(found, count);
            // The first listed goes first, as a removal record takes the
            // first object of its identity: the costliest order for a list
            // kept by position.
            start = Clock::now();
            for (uint32_t i = 0; i < count / 2; ++i)
                list.Remove(objects[i].Get());
            removal = std::min(removal, std::chrono::duration<double>(Clock::now() - start).count());
            ASSERT_EQ(list.Size(), count / 2);
            EXPECT_EQ(list.Bytes(), count / 2);
            EXPECT_EQ(list.Objects().front().Get(), objects[count / 2].Get());
            EXPECT_EQ(list.Objects().back().Get(), objects[count - 1].Get());
            EXPECT_EQ(list.Listed(7, c.number(count / 2)).begin()->second, objects[count / 2].Get());
        }
        // Removing half of them costs a few lookups each at most; a removal
        // that shifts what follows it costs thousands.
        EXPECT_LT(removal, 50 * lookup + 0.02) << "removal " << removal << " s, lookup " << lookup << " s";
    }
}

} // namespace
