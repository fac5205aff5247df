// The main function of every test executable. A run in which some test
// skipped itself (no display) and none failed ends with
// ZORVEL_TEST_SKIPPED_CODE (set by the build),
// which ctest reads as skipped; a failure or a crash still reads as one.
// (ctest's skip pattern on the output would read a shard as skipped even
// when another of its tests failed.)
#include <gtest/gtest.h>
#include <gmock/gmock.h>

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return ZORVEL_TEST_SKIPPED_CODE;
    return result;
}
