/*
 * Checks that the executable's name and its directory, fetched separately, join with a single
 * slash into the path of an existing regular file, that the directory is absolute with no trailing
 * slash, and that the name is that of the test binary.
 */
#include "PAL_ExecutablePath.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

TEST(PALExecutablePath, NameAndDirectoryRebuildTheExecutablePath)
{
    const std::string name = PAL::GetExecutableName();
    const std::string directory = PAL::GetExecutableDirectory();
    EXPECT_EQ(name, "foundation_tests");
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.front(), '/');
    EXPECT_NE(directory.back(), '/');
    struct stat info {};
    ASSERT_EQ(stat((directory + "/" + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
}
