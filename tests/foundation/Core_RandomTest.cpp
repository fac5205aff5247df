/*
 * Tests Core::Random, a generator whose state is shared through static calls, so each test seeds
 * it first. The tests cover the known sequence from seed 1, replay after saving and restoring the
 * state, and that values stay between 0 and RandomMax.
 */
#include "Core_Random.h"

#include <gtest/gtest.h>

// The first values after seeding with 1 are the well-known sequence of the
// classic C runtime generator.
TEST(CoreRandom, SequenceFromSeedOne)
{
    Core::Random::Seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected)
        EXPECT_EQ(Core::Random::Next(), value);
}

TEST(CoreRandom, StateRoundTripContinuesTheSequence)
{
    Core::Random::Seed(12345);
    Core::Random::Next();
    // The state is saved after one draw, so restoring it must replay exactly a then b.
    const uint32_t saved = Core::Random::GetState();
    const int a = Core::Random::Next();
    const int b = Core::Random::Next();
    Core::Random::SetState(saved);
    EXPECT_EQ(Core::Random::Next(), a);
    EXPECT_EQ(Core::Random::Next(), b);
}

TEST(CoreRandom, StaysWithinRange)
{
    // The all-ones seed is the largest state value.
    Core::Random::Seed(0xFFFFFFFFu);
    for (int i = 0; i < 100000; ++i) {
        const int v = Core::Random::Next();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, Core::RandomMax);
    }
}
