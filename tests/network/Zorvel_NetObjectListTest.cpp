// A host chooses the numbers of its networked objects: whatever it picks,
// the identities spread over the client's map.
#include "Zorvel_NetObjectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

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
