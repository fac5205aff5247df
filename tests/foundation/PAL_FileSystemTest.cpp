#include "PAL_FileSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvel_fs_XXXXXX";
        root_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    void Touch(const std::string& name) const { std::ofstream(Path(name)) << "x"; }

    std::string root_;
};

TEST_F(FileSystemTest, AttributeTests)
{
    Touch("file");
    std::filesystem::create_directory(Path("folder"));
    EXPECT_TRUE(PAL::IsDirectory(Path("folder")));
    EXPECT_FALSE(PAL::IsDirectory(Path("file")));
    EXPECT_FALSE(PAL::IsDirectory(Path("missing")));
    EXPECT_FALSE(PAL::IsSystemFile(Path("folder")));
    EXPECT_FALSE(PAL::IsSystemFile(Path("file")));
    EXPECT_FALSE(PAL::IsSystemFile(Path("missing")));
    EXPECT_TRUE(PAL::IsSystemFile("/dev/null"));
}

TEST_F(FileSystemTest, EmptyFolderListsItselfAndItsParent)
{
    std::vector<std::string> names{"kept"};
    PAL::ListDirectory(root_, names);
    EXPECT_EQ(names, (std::vector<std::string>{"kept", ".", ".."}));
}

TEST_F(FileSystemTest, ListingIsSortedByNameAndAppends)
{
    Touch("b_save");
    Touch("a_save");
    Touch("C_upper");
    std::filesystem::create_directory(Path("sub"));
    std::vector<std::string> names;
    PAL::ListDirectory(root_, names);
    PAL::ListDirectory(Path("missing"), names);
    const std::vector<std::string> once{".", "..", "C_upper", "a_save", "b_save", "sub"};
    EXPECT_EQ(names, once);
    PAL::ListDirectory(root_, names);
    EXPECT_EQ(names.size(), 2 * once.size());
}

} // namespace
