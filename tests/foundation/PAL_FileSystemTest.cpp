/*
 * Tests the file system layer inside a fresh temporary folder for each test: directory and device
 * checks, listing a directory into a caller's vector, opening and reading whole files through
 * names written with backslashes, and the size limit of whole-file reads. The fixture creates the
 * folder in SetUp and removes it recursively in TearDown, so no test sees another test's files.
 */
#include "PAL_FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvel_fs_XXXXXX";
        // mkdtemp replaces the XXXXXX in pattern with unique characters and returns pattern
        // itself, so root_ has to copy the string before the array goes out of scope.
        root_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    // The temporary stream writes one byte and closes at the end of the statement, so on return
    // the file exists with size 1.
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
    // /dev/null is a character device and is the only path here reported as true; folders, regular
    // files and missing paths all give false.
    EXPECT_TRUE(PAL::IsSystemFile("/dev/null"));
}

TEST_F(FileSystemTest, EmptyFolderListsItselfAndItsParent)
{
    std::vector<std::string> names{"kept"};
    PAL::ListDirectory(root_, names);
    // The listing is appended after the existing "kept" entry, and even an empty folder lists "."
    // and "..".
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
    // The order is by byte value, so "." and ".." come first and uppercase C sorts before
    // lowercase a; the missing folder adds nothing.
    const std::vector<std::string> once{".", "..", "C_upper", "a_save", "b_save", "sub"};
    EXPECT_EQ(names, once);
    // A second listing appends duplicates instead of replacing the first, doubling the size.
    PAL::ListDirectory(root_, names);
    EXPECT_EQ(names.size(), 2 * once.size());
}

// Names in the engine's form: the game's folder, then its folders and the
// file name joined with backslashes.
TEST_F(FileSystemTest, FilesOpenByTheEnginesPathForm)
{
    std::filesystem::create_directory(Path("Saves"));
    // The name uses backslashes throughout; they have to become slashes for the file to be created
    // at Saves/slot.
    std::FILE* out = PAL::OpenFile((root_ + "\\Saves\\slot").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fputs("saved", out);
    std::fclose(out);
    ASSERT_TRUE(std::filesystem::is_regular_file(Path("Saves/slot"))) << "the file is Saves/slot, not a name with backslashes";

    std::vector<unsigned char> bytes;
    ASSERT_TRUE(PAL::ReadWholeFile((root_ + "\\Saves\\slot").c_str(), bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "saved");
    // Mixed separators resolve to the same file.
    std::FILE* in = PAL::OpenFile((root_ + "\\Saves/slot").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::fclose(in);

    EXPECT_TRUE(PAL::IsDirectory(root_ + "\\Saves"));
    EXPECT_FALSE(PAL::IsSystemFile(root_ + "\\Saves\\slot"));
    std::vector<std::string> names;
    PAL::ListDirectory(root_ + "\\Saves", names);
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "slot"}));

    errno = 0;
    EXPECT_EQ(PAL::OpenFile((root_ + "\\Saves\\missing").c_str(), "rb"), nullptr);
    // A missing file gives null with errno set to ENOENT, and a null name gives null as well.
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(PAL::OpenFile(nullptr, "rb"), nullptr);
}

TEST_F(FileSystemTest, AWholeFileAboveTheLimitIsNotRead)
{
    std::ofstream(Path("big"), std::ios::binary) << std::string(100000, 'b');
    std::vector<unsigned char> bytes{1, 2};
    errno = 0;
    // The file is 100000 bytes, one above the 99999 limit, so the read fails with EFBIG; at a
    // limit of 100000 it succeeds and appends after the two bytes already held, giving 100002.
    EXPECT_FALSE(PAL::ReadWholeFile(Path("big").c_str(), bytes, 99999));
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(bytes, (std::vector<unsigned char>{1, 2})) << "what the list held is kept, nothing more";
    EXPECT_TRUE(PAL::ReadWholeFile(Path("big").c_str(), bytes, 100000));
    EXPECT_EQ(bytes.size(), 100002u);
}

} // namespace
