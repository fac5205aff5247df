/*
 * Checks PAL::ReplacementFile, which writes the new contents to a temporary file beside the target
 * and leaves the earlier file untouched until Commit puts the new bytes at the path. A fixture
 * gives each test its own folder under /tmp, with helpers to write, read, stat and list it, and
 * removes the folder afterwards. The cases cover committing, abandoning, destroying unfinished, a
 * file-size limit, two writers of one path, symbolic links planted at the next temporary names, a
 * link or a pipe as target, and a process that ends before committing. IsTemporaryName is then
 * checked against a table of names.
 */
#include "PAL_ReplacementFile.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class ReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zorvel_replace_XXXXXX";
        // mkdtemp replaces the six X's inside pattern itself, so root_ copies the resulting name
        // before the local buffer goes away.
        root_ = mkdtemp(pattern);
    }
    // Removes the folder together with anything left in it, partial files included.
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::string Path(const std::string& name) const { return root_ + "/" + name; }

    void WriteText(const std::string& name, const std::string& text, mode_t mode = 0640) const
    {
        // The temporary ofstream is closed at the end of its statement, so chmod then sets the
        // exact mode on a complete file, whatever the umask.
        std::ofstream(Path(name), std::ios::binary) << text;
        chmod(Path(name).c_str(), mode);
    }

    std::string ReadText(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    mode_t Mode(const std::string& name) const
    {
        struct stat status {};
        stat(Path(name).c_str(), &status);
        // Keeps the permission and setuid, setgid and sticky bits and drops the file-type bits, so
        // the result compares directly with octal modes such as 0604.
        return status.st_mode & 07777;
    }

    // The folder's entries, "." and ".." left out, sorted.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root_))
            names.push_back(entry.path().filename().string());
        // Sorting makes the comparisons independent of directory order. A temporary name starts
        // with '.', which sorts before "save", so it comes first.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root_;
};

enum class Ending { Commit, Abandon, Destroy };

// One scenario: whether a file was there before, how much is written, an optional size limit, how
// the ReplacementFile ends, and whether the new bytes should then be at the path.
struct EndingCase {
    const char* what;
    bool earlier;        // a file was there before
    size_t bytes;        // how many bytes are written
    rlim_t sizeLimit;    // 0: none
    Ending ending;
    bool replaced;       // the new bytes are in place afterwards
};

TEST_F(ReplacementFileTest, TheNewBytesTakeThePathOnlyWhenCommittedWhole)
{
    const EndingCase cases[] = {
        {"committed over an earlier file", true, 5000, 0, Ending::Commit, true},
        {"committed where there was none", false, 5000, 0, Ending::Commit, true},
        {"too large for the disk", true, 5000, 4096, Ending::Commit, false},
        {"too large where there was none", false, 5000, 4096, Ending::Commit, false},
        {"abandoned", true, 100, 0, Ending::Abandon, false},
        {"dropped unfinished", true, 100, 0, Ending::Destroy, false},
    };
    // The umask can only be read by setting it, so it is set to 0 and restored at once. The saved
    // value predicts a brand-new file's mode as 0666 & ~mask.
    const mode_t mask = umask(0);
    umask(mask);
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so nothing left by an earlier case is counted.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directory(root_);
        const std::string earlier = "earlier save";
        if (c.earlier)
            WriteText("save", earlier, 0604);
        const std::string text(c.bytes, 'n');
        bool committed = false;
        int reason = 0;
        {
            PAL::ReplacementFile file;
            std::FILE* stream = file.Open(Path("save").c_str());
            ASSERT_NE(stream, nullptr);
            EXPECT_EQ(stream, file.GetStream());
            std::vector<std::string> during = Entries();
            ASSERT_EQ(during.size(), c.earlier ? 2u : 1u) << "the new file lies beside the old one";
            EXPECT_TRUE(PAL::ReplacementFile::IsTemporaryName(during.front())) << during.front();
            // When no file existed, the ifstream fails to open and ReadText gives an empty string.
            EXPECT_EQ(ReadText("save"), c.earlier ? earlier : "") << "nothing cut while writing";
            {
                // A 4096-byte limit makes the 5000-byte write fail. The limit's scope closes
                // before the checks below, so the checks run without it.
                TestSupport::FileSizeLimit limit(c.sizeLimit != 0 ? c.sizeLimit : RLIM_INFINITY);
                std::fwrite(text.data(), 1, text.size(), stream);
                if (c.ending == Ending::Commit) {
                    // errno is cleared first so that EFBIG, checked later, must have come from
                    // this Commit.
                    errno = 0;
                    committed = file.Commit();
                    reason = errno;
                } else if (c.ending == Ending::Abandon) {
                    file.Abandon();
                }
            }
            // Commit and Abandon both release the stream. Only the Destroy case still holds it
            // here, until the destructor runs at the closing brace.
            EXPECT_EQ(file.GetStream() == nullptr, c.ending != Ending::Destroy);
        }
        EXPECT_EQ(committed, c.replaced);
        if (c.ending == Ending::Commit && !c.replaced) {
            EXPECT_EQ(reason, EFBIG);
        }
        if (c.replaced) {
            EXPECT_EQ(ReadText("save"), text);
            EXPECT_EQ(Mode("save"), c.earlier ? 0604 : (0666 & ~mask)) << "permissions as before";
        } else if (c.earlier) {
            EXPECT_EQ(ReadText("save"), earlier) << "the earlier file is as it was";
            EXPECT_EQ(Mode("save"), 0604u);
        }
        const std::vector<std::string> after = Entries();
        // Whatever the ending, only the target name, or nothing at all, may remain in the folder.
        EXPECT_EQ(after, c.earlier || c.replaced ? std::vector<std::string>{"save"} : std::vector<std::string>{})
            << "no partial file is left behind";
    }
}

TEST_F(ReplacementFileTest, TwoWritersOfOnePathNeverShareTheirNewFile)
{
    WriteText("save", "earlier");
    PAL::ReplacementFile first;
    PAL::ReplacementFile second;
    ASSERT_NE(first.Open(Path("save").c_str()), nullptr);
    ASSERT_NE(second.Open(Path("save").c_str()), nullptr);
    std::fputs("first", first.GetStream());
    std::fputs("second", second.GetStream());
    // The earlier file plus one temporary file for each writer.
    EXPECT_EQ(Entries().size(), 3u);
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(ReadText("save"), "second");
    EXPECT_TRUE(first.Commit());
    EXPECT_EQ(ReadText("save"), "first") << "the last commit wins, whole";
    EXPECT_EQ(Entries(), std::vector<std::string>{"save"});
    // After its Commit, first has no stream, so a second Commit reports failure.
    EXPECT_FALSE(first.Commit()) << "nothing open any more";
}

TEST_F(ReplacementFileTest, ALinkPlantedAtTheNextNewFilesNameIsNotWrittenThrough)
{
    WriteText("save", "earlier");
    WriteText("victim", "untouched", 0600);
    PAL::ReplacementFile first;
    ASSERT_NE(first.Open(Path("save").c_str()), nullptr);
    std::string name;
    for (const std::string& entry : Entries())
        if (PAL::ReplacementFile::IsTemporaryName(entry))
            name = entry;
    // ".save.<process>-<counter>.partial": plant links at the next counters.
    const size_t dash = name.rfind('-');
    const size_t end = name.rfind(".partial");
    ASSERT_NE(dash, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    // For example, ".save.1234-0.partial" gives counter 0, and links are then planted at the names
    // ending -1, -2 and -3, all pointing at victim.
    const unsigned long counter = std::stoul(name.substr(dash + 1, end - dash - 1));
    for (unsigned long next = counter + 1; next <= counter + 3; ++next)
        std::filesystem::create_symlink(Path("victim"),
                                        Path(name.substr(0, dash + 1) + std::to_string(next) + ".partial"));
    first.Abandon();

    PAL::ReplacementFile second;
    ASSERT_NE(second.Open(Path("save").c_str()), nullptr);
    std::fputs("new", second.GetStream());
    EXPECT_TRUE(second.Commit());
    EXPECT_EQ(ReadText("save"), "new");
    EXPECT_EQ(ReadText("victim"), "untouched");
    // symlink_status does not follow links, so this shows the committed save is a regular file and
    // not one of the planted links.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(Path("save"))));
}

TEST_F(ReplacementFileTest, ALinkedFileIsReplacedAndAPipeIsWrittenDirectly)
{
    WriteText("target", "earlier");
    std::filesystem::create_symlink(Path("target"), Path("link"));
    PAL::ReplacementFile linked;
    ASSERT_NE(linked.Open(Path("link").c_str()), nullptr);
    std::fputs("through the link", linked.GetStream());
    EXPECT_TRUE(linked.Commit());
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link"))) << "the link stays a link";
    EXPECT_EQ(ReadText("target"), "through the link");

    // Something that is not a regular file cannot be replaced: it is
    // written as it is.
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    // Opening the read end with O_NONBLOCK returns at once. Once a reader exists, the
    // ReplacementFile's open for writing on the FIFO does not wait for one.
    const int reader = open(Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    PAL::ReplacementFile piped;
    ASSERT_NE(piped.Open(Path("pipe").c_str()), nullptr);
    std::fputs("piped", piped.GetStream());
    EXPECT_TRUE(piped.Commit());
    // Zero-filled, so the 5 bytes read are followed by a terminator for the std::string built
    // below.
    char buffer[16] = {};
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 5);
    close(reader);
    EXPECT_EQ(std::string(buffer), "piped");
    EXPECT_TRUE(std::filesystem::is_fifo(Path("pipe")));

    errno = 0;
    PAL::ReplacementFile folder;
    // A path ending in '/' names a folder, and a path under a missing folder fails with ENOENT.
    EXPECT_EQ(folder.Open((root_ + "/").c_str()), nullptr);
    EXPECT_EQ(folder.Open(Path("missing/save").c_str()), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(folder.Commit());
}

TEST_F(ReplacementFileTest, AProcessEndedWhileWritingLeavesTheEarlierFile)
{
    WriteText("save", "earlier");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child writes part of a save and flushes it. _exit then ends the process without running
    // destructors, so the ReplacementFile never closes or cleans up.
    if (child == 0) {
        PAL::ReplacementFile file;
        if (file.Open(Path("save").c_str()) == nullptr)
            _exit(1);
        std::fputs("half a save", file.GetStream());
        std::fflush(file.GetStream());
        _exit(0); // ended before Commit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Exit status 0 means the child's Open succeeded, so the leftover entry was really made.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadText("save"), "earlier");
    const std::vector<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(PAL::ReplacementFile::IsTemporaryName(entries[0])) << entries[0] << ": a leftover tells itself apart";
}

TEST(ReplacementFileNames, OnlyAFileBeingWrittenHasATemporaryName)
{
    // Only names of the form dot, base name, dot, digits, dash, digits, ".partial" count as
    // temporary. Each false case drops or spoils one of those parts.
    const std::pair<const char*, bool> cases[] = {
        {".save.1234-0.partial", true},
        {".a_gameSaved.7-19.partial", true},
        {"save", false},
        {"save.1234-0.partial", false},
        {".save.partial", false},
        {".save.1234.partial", false},
        {".save.x-0.partial", false},
        {".save.1234-.partial", false},
        {".save.1234-0.partia", false},
        {"", false},
    };
    for (const auto& [name, temporary] : cases)
        EXPECT_EQ(PAL::ReplacementFile::IsTemporaryName(name), temporary) << name;
}

} // namespace
