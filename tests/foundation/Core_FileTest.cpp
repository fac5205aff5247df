/*
 * Tests the binary file layer: how scalars, strings and object references are encoded in memory
 * and disk files, round trips of a shared and cyclic object graph, disk-file modes and
 * replacement, and reads of truncated, oversized, mistyped or too deeply nested input. TestNode is
 * the serialisable payload, registered by name so that ReadObject can recreate it from the class
 * name in the stream. Helper functions build the exact expected bytes: a present flag, a
 * length-prefixed class name, a 4-byte little-endian id, then the object's fields. Graphs from
 * MakeSmallGraph contain cycles, so tests call Unlink before their pointers go away.
 */
#include "Core_ClassRegistry.h"
#include "Core_DiskFile.h"
#include "Core_MemoryFile.h"
#include "Core_Object.h"
#include "Core_ObjectPtr.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A serialisable node: a number, a name and two references.
class TestNode : public Core::Object {
public:
    // The base part is written first, then the fields in exactly the order Load reads them; if the
    // two orders drift, every later field is misread.
    void Save(Core::File* file) override
    {
        Core::Object::Save(file);
        Core::File::WriteInt32(*file, value);
        Core::File::WriteString(*file, name);
        file->WriteObject(next.Get());
        file->WriteObject(other.Get());
    }
    void Load(Core::File* file) override
    {
        Core::Object::Load(file);
        Core::File::ReadInt32(*file, value);
        Core::File::ReadString(*file, name);
        // ReadObjectPointer fills a counted pointer, so a reference to an object that was already
        // loaded shares that object instead of making a new one.
        Core::ReadObjectPointer(*file, next);
        Core::ReadObjectPointer(*file, other);
    }
    const char* GetClassName() const override { return "Test::Node"; }
    Core::Object* Create() const override { return CORE_NEW TestNode(); }

    // Cycles of counted pointers keep each other alive: tests cut them.
    void Unlink()
    {
        // Holding a reference to this keeps the node alive while its own pointers are reset,
        // because resetting other can drop the last reference to itself (a.other = a).
        Core::ObjectPtr keep(this);
        next.Reset();
        other.Reset();
    }

    int32_t value = 0;
    Core::String name;
    Core::ObjectPtr next;
    Core::ObjectPtr other;
};

// A class that is not a TestNode, for typed reads.
class OtherKind : public Core::Object {
public:
    const char* GetClassName() const override { return "Test::OtherKind"; }
};

Core::Object* NewTestNode() { return CORE_NEW TestNode(); }
Core::Object* NewOtherKind() { return CORE_NEW OtherKind(); }
// These registrations run at static initialisation, so ReadObject can create both classes from the
// names written in a stream.
const Core::ClassRegistration g_nodeRegistration("Test::Node", &NewTestNode);
const Core::ClassRegistration g_otherRegistration("Test::OtherKind", &NewOtherKind);

Bytes Contents(const Core::MemoryFile& file)
{
    // When the file has no data pointer, an empty vector is returned instead of building a range
    // that starts at null.
    return file.GetData() ? Bytes(file.GetData(), file.GetData() + file.GetLength()) : Bytes();
}

void Append(Bytes& bytes, std::initializer_list<uint8_t> more) { bytes.insert(bytes.end(), more); }

void AppendText(Bytes& bytes, const char* text)
{
    const size_t length = std::strlen(text);
    // The length is a 4-byte little-endian count with only the low byte filled, so texts must be
    // under 256 bytes; "a" gives 1,0,0,0,'a'.
    Append(bytes, {static_cast<uint8_t>(length), 0, 0, 0});
    bytes.insert(bytes.end(), text, text + length);
}

// The reference header: present, class name, id.
void AppendReference(Bytes& bytes, uint8_t id)
{
    // The byte 1 marks a present reference; a null reference is a single 0 byte.
    Append(bytes, {1});
    AppendText(bytes, "Test::Node");
    Append(bytes, {id, 0, 0, 0});
}

class TempDir {
public:
    TempDir()
    {
        char pattern[] = "/tmp/zorvel_file_XXXXXX";
        // mkdtemp rewrites the X's in the buffer, creates the directory and returns that same
        // buffer, which is copied into path_.
        path_ = mkdtemp(pattern);
    }
    // Removes the directory along with everything the test wrote in it.
    ~TempDir() { std::filesystem::remove_all(path_); }
    Core::String operator/(const char* name) const { return Core::String((path_ + "/" + name).c_str()); }

private:
    std::string path_;
};

// a -> b, b.other -> a and a.other -> a: a small graph with sharing and a cycle.
TestNode* MakeSmallGraph()
{
    // a.other = a is a self-cycle, and b.other = a closes a cycle through b, so reference counts
    // alone never free these nodes.
    TestNode* a = CORE_NEW TestNode();
    TestNode* b = CORE_NEW TestNode();
    a->value = 7;
    a->name = "a";
    a->next = b;
    a->other = a;
    b->value = 9;
    b->other = a;
    return a;
}

TEST(CoreFile, ScalarsAreLittleEndianFieldByField)
{
    Core::MemoryFile file;
    Core::File::WriteByte(file, true);
    Core::File::WriteByte(file, 'x');
    // WriteInt32 returns the file, so calls can chain. The unsigned 0x01020304 shows the low byte
    // goes first (4,3,2,1). The float is written as its IEEE bits, 1.0f giving 0,0,0x80,0x3F; the
    // double 1.0 ends in 0xF0,0x3F.
    Core::File::WriteInt32(Core::File::WriteInt32(file, int32_t{-2}), uint32_t{0x01020304});
    Core::File::WriteInt32(file, 1.0f);
    Core::File::WriteDouble(file, 1.0);
    // An empty string writes only a zero count, with no characters after it.
    Core::File::WriteString(file, Core::String());
    Core::File::WriteString(file, "abc");
    const Bytes expected = {1, 'x', 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0,
                            0xF0, 0x3F, 0, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'};
    EXPECT_EQ(Contents(file), expected);

    Core::MemoryFile in(file.GetData(), file.GetLength());
    bool flag = false;
    char c = 0;
    int32_t negative = 0;
    uint32_t unsignedValue = 0;
    float f = 0;
    double d = 0;
    // empty starts as "junk" so that reading a zero-length string is shown to clear its target.
    Core::String empty("junk"), abc;
    Core::File::ReadByte(in, flag);
    Core::File::ReadByte(in, c);
    Core::File::ReadInt32(Core::File::ReadInt32(in, negative), unsignedValue);
    Core::File::ReadInt32(in, f);
    Core::File::ReadDouble(in, d);
    Core::File::ReadString(Core::File::ReadString(in, empty), abc);
    EXPECT_TRUE(flag);
    EXPECT_EQ(c, 'x');
    EXPECT_EQ(negative, -2);
    EXPECT_EQ(unsignedValue, 0x01020304u);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(empty, "");
    EXPECT_EQ(abc, "abc");
    EXPECT_FALSE(in.HasReadFailed());
    EXPECT_EQ(in.GetRemaining(), 0u);
}

enum class Mode { Off = 0, On = 3 };

TEST(CoreFile, EnumerationsTakeFourBytes)
{
    Core::MemoryFile file;
    // An enum class is stored in the Int32 form: Mode::On is written as 3,0,0,0 and read back to
    // the same enumerator.
    Core::File::WriteInt32(file, Mode::On);
    EXPECT_EQ(Contents(file), (Bytes{3, 0, 0, 0}));
    Core::MemoryFile in(file.GetData(), file.GetLength());
    Mode mode = Mode::Off;
    Core::File::ReadInt32(in, mode);
    EXPECT_EQ(mode, Mode::On);
}

TEST(CoreFile, NullReferenceIsOneZeroByte)
{
    Core::MemoryFile file;
    file.WriteObject(nullptr);
    EXPECT_EQ(Contents(file), Bytes{0});
    Core::MemoryFile in(file.GetData(), file.GetLength());
    EXPECT_EQ(in.ReadObject(), nullptr);
}

TEST(CoreFile, SmallGraphHasExactlyTheseBytes)
{
    Core::ObjectPtr a(MakeSmallGraph());
    Core::MemoryFile file;
    file.WriteObject(a.Get());
    // The second write of an already written object emits only its reference header, with the id
    // it got the first time.
    file.WriteObject(a.Get()); // again: reference only

    Bytes expected;
    // Ids count from 1 in the order objects are first written: a gets 1 and b gets 2.
    AppendReference(expected, 1); // a, first time
    Append(expected, {7, 0, 0, 0});
    AppendText(expected, "a");
    AppendReference(expected, 2); //   a.next = b, first time
    Append(expected, {9, 0, 0, 0});
    Append(expected, {0, 0, 0, 0}); //   b.name is empty
    Append(expected, {0});          //   b.next is null
    AppendReference(expected, 1);   //   b.other = a, no data
    AppendReference(expected, 1);   //   a.other = a, no data
    AppendReference(expected, 1);   // a, second time
    EXPECT_EQ(Contents(file), expected);
    // Unlink breaks a's cycles so that releasing the pointer a frees the whole graph.
    a.GetAs<TestNode>()->Unlink();
}

void ExpectSmallGraph(Core::File& in)
{
    // The stream holds a twice; the second read resolves id 1 to the object the first read built,
    // so the two pointers must be equal.
    Core::ObjectPtr first(in.ReadObject());
    Core::ObjectPtr second(in.ReadObject());
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    auto* a = dynamic_cast<TestNode*>(first.Get());
    ASSERT_NE(a, nullptr);
    auto* b = dynamic_cast<TestNode*>(a->next.Get());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->value, 7);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(b->value, 9);
    EXPECT_EQ(b->name, "");
    EXPECT_EQ(a->other.Get(), a);
    EXPECT_EQ(b->other.Get(), a);
    EXPECT_FALSE(b->next);
    EXPECT_FALSE(in.HasReadFailed());
    // Both nodes point at a, so each must drop its pointers before first and second can free the
    // pair.
    b->Unlink();
    a->Unlink();
}

TEST(CoreFile, SharedAndCyclicGraphRoundTripsThroughMemory)
{
    Core::ObjectPtr a(MakeSmallGraph());
    Core::MemoryFile out;
    out.WriteObject(a.Get());
    out.WriteObject(a.Get());
    // The cycles are cut before reading, which shows that the bytes in out alone carry the graph.
    a.GetAs<TestNode>()->Unlink();

    Core::MemoryFile in(out.GetData(), out.GetLength());
    ExpectSmallGraph(in);
}

TEST(CoreFile, SharedAndCyclicGraphRoundTripsThroughDisk)
{
    TempDir dir;
    Core::ObjectPtr a(MakeSmallGraph());
    Core::MemoryFile reference;
    reference.WriteObject(a.Get());
    reference.WriteObject(a.Get());
    {
        Core::DiskFile out(dir / "graph", Core::DiskFile::WriteMode);
        ASSERT_FALSE(out.HasFailed());
        out.WriteObject(a.Get());
        out.WriteObject(a.Get());
    }
    a.GetAs<TestNode>()->Unlink();
    // The raw disk bytes must match those of a memory file written the same way: both kinds of
    // file produce the same encoding.
    std::ifstream raw((dir / "graph").c_str(), std::ios::binary);
    const Bytes onDisk((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, Contents(reference));

    Core::DiskFile in(dir / "graph", Core::DiskFile::ReadMode);
    ASSERT_FALSE(in.HasFailed());
    // A disk file opened for reading reports its whole length as remaining.
    EXPECT_EQ(in.GetRemaining(), static_cast<uint64_t>(reference.GetLength()));
    ExpectSmallGraph(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(CoreFile, IdsAreTakenAsRead)
{
    // Another writer counted differently: the first object has id 5.
    Bytes bytes;
    Append(bytes, {1});
    AppendText(bytes, "Test::Node");
    Append(bytes, {5, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}); // id, value 1, no name, next null
    Append(bytes, {1});
    AppendText(bytes, "Test::Node");
    Append(bytes, {5, 0, 0, 0}); // other = itself
    // Ids are taken as the stream gives them: the inner reference to id 5 resolves to the object
    // announced with id 5, even though writing this graph here would number it 1.
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Core::ObjectPtr node(in.ReadObject());
    ASSERT_TRUE(node);
    EXPECT_EQ(node.GetAs<TestNode>()->other.Get(), node.Get());
    EXPECT_FALSE(in.HasReadFailed());
    node.GetAs<TestNode>()->Unlink();
}

TEST(CoreFile, ObjectOfAClassWithoutItsOwnNameIsWrittenAsObject)
{
    // Unnamed does not override GetClassName, so it is written as "Object" and read back as a
    // plain Object without its own type.
    struct Unnamed : Core::Object {};
    Core::ObjectPtr object(CORE_NEW Unnamed());
    Core::MemoryFile out;
    out.WriteObject(object.Get());
    Core::MemoryFile in(out.GetData(), out.GetLength());
    Core::ObjectPtr back(in.ReadObject());
    ASSERT_TRUE(back);
    EXPECT_STREQ(back->GetClassName(), "Object");
    EXPECT_EQ(dynamic_cast<Unnamed*>(back.Get()), nullptr);
}

TEST(CoreFile, ShortMemoryReadCopiesWhatRemains)
{
    const uint8_t three[] = {1, 2, 3};
    Core::MemoryFile file(three, 3);
    uint8_t destination[4] = {9, 9, 9, 9};
    // Only the 3 bytes that remain are copied, so destination[3] keeps 9, and the read failure is
    // flagged.
    file.Read(destination, 4);
    EXPECT_EQ(destination[2], 3);
    EXPECT_EQ(destination[3], 9);
    EXPECT_TRUE(file.HasReadFailed());
    destination[0] = 0;
    // After a failed read, further reads copy nothing and the position stays at 3.
    file.Read(destination, 1);
    EXPECT_EQ(destination[0], 0);
    EXPECT_EQ(file.GetPosition(), 3);
}

TEST(CoreFile, DiskFileModes)
{
    TempDir dir;
    // A mode value the constructor does not accept leaves the file in the failed state.
    Core::DiskFile invalid(dir / "x", 2);
    EXPECT_TRUE(invalid.HasFailed());
    Core::DiskFile missing(dir / "missing", Core::DiskFile::ReadMode);
    EXPECT_TRUE(missing.HasFailed());
    {
        Core::DiskFile out(dir / "f", Core::DiskFile::WriteMode);
        Core::File::WriteInt32(out, int32_t{1});
    }
    {
        // Write mode truncates the file, so after this block it holds 1 byte, not 4.
        Core::DiskFile out(dir / "f", Core::DiskFile::WriteMode); // cut to 0
        Core::File::WriteByte(out, uint8_t{5});
    }
    Core::DiskFile in(dir / "f", Core::DiskFile::ReadMode);
    EXPECT_EQ(in.GetRemaining(), 1u);
    uint8_t bytes[2] = {0, 7};
    in.Read(bytes, 2);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes[1], 7); // unread part unchanged
    // A short read sets both the general failure flag and the read failure flag.
    EXPECT_TRUE(in.HasFailed());
    EXPECT_TRUE(in.HasReadFailed());
}

// A file written over an earlier one replaces it only when written whole: a
// disk too small for it leaves the earlier one, whether the last write or
// the close runs out of room.
TEST(CoreFile, ADiskFileThatDoesNotFitLeavesTheEarlierFile)
{
    TempDir dir;
    {
        Core::DiskFile out(dir / "f", Core::DiskFile::WriteMode);
        Core::File::WriteInt32(out, int32_t{1234});
        // Close reports success, and a file that has been closed counts as failed from then on.
        EXPECT_TRUE(out.Close());
        EXPECT_TRUE(out.HasFailed()) << "closed";
    }
    const std::vector<char> bytes(20000, 'b');
    // One write past the room, and small ones whose last bytes meet the
    // limit only when the close flushes them.
    for (const auto& [writes, length] : {std::pair{1, 20000}, std::pair{9, 1000}}) {
        SCOPED_TRACE(writes);
        Core::DiskFile out(dir / "f", Core::DiskFile::WriteMode);
        ASSERT_FALSE(out.HasFailed());
        // Both cases go past the 8192-byte cap, one with 20000 bytes at once and one with 9 × 1000
        // = 9000 bytes. Either way Close must report failure with errno set to EFBIG.
        TestSupport::FileSizeLimit limit(8192);
        for (int i = 0; i < writes; ++i)
            out.Write(bytes.data(), length);
        // errno is cleared first so that the check sees only what Close set.
        errno = 0;
        EXPECT_FALSE(out.Close());
        EXPECT_EQ(errno, EFBIG);
    }
    Core::DiskFile in(dir / "f", Core::DiskFile::ReadMode);
    // The 4-byte file written in the first block survives both failed replacements.
    EXPECT_EQ(in.GetRemaining(), 4u);
    int32_t value = 0;
    Core::File::ReadInt32(in, value);
    EXPECT_EQ(value, 1234);
    int entries = 0;
    // dir / "" names the directory itself; counting its entries catches any temporary file a
    // failed write may have left beside the real one.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator((dir / "").c_str()))
        ++entries;
    EXPECT_EQ(entries, 1) << "no partial file left beside it";
}

TEST(CoreFile, DiskFilesOpenByTheEnginesPathForm)
{
    TempDir dir;
    const Core::String folder = dir / "Saves";
    std::filesystem::create_directory(folder.c_str());
    {
        // The path is given with a backslash; the file then appears at Saves/slot, so DiskFile
        // turns the backslash into the platform's separator.
        Core::DiskFile out(dir / "Saves\\slot", Core::DiskFile::WriteMode);
        ASSERT_FALSE(out.HasFailed());
        Core::File::WriteInt32(out, int32_t{42});
    }
    EXPECT_TRUE(std::filesystem::is_regular_file((dir / "Saves/slot").c_str()));
    Core::DiskFile in(dir / "Saves\\slot", Core::DiskFile::ReadMode);
    ASSERT_FALSE(in.HasFailed());
    EXPECT_EQ(in.GetRemaining(), 4u);
    int32_t value = 0;
    Core::File::ReadInt32(in, value);
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(in.HasFailed());
}

TEST(CoreFile, ADiskFileReadsNothingAfterARefusedCount)
{
    TempDir dir;
    {
        Core::DiskFile out(dir / "f", Core::DiskFile::WriteMode);
        Core::File::WriteInt32(out, int32_t{7});
    }
    Core::DiskFile in(dir / "f", Core::DiskFile::ReadMode);
    // Asking for 5 items of 1 byte from a 4-byte file is refused, and the refusal fails the file.
    EXPECT_FALSE(in.CheckCount(5, 1));
    int32_t value = -1;
    Core::File::ReadInt32(in, value);
    EXPECT_EQ(value, 0) << "a failed file reads as ended: zeros from then on";
    EXPECT_EQ(in.GetRemaining(), 0u);
}

// --- Input that is not ours ---------------------------------------------

TEST(CoreFileHostile, StringLengthBeyondTheEndReadsNothing)
{
    // The little-endian count 0x7FFFFFFF is far beyond the two bytes that follow, so the string is
    // cleared and the file fails instead of reading past the end.
    Bytes bytes = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'};
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Core::String text("old");
    Core::File::ReadString(in, text);
    EXPECT_EQ(text, "");
    EXPECT_TRUE(in.HasReadFailed());
    // From here on the file reads as ended.
    int32_t value = 99;
    Core::File::ReadInt32(in, value);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(in.ReadObject(), nullptr);
}

TEST(CoreFileHostile, CountsAreCheckedAgainstWhatRemains)
{
    const Bytes bytes(10, 0);
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    // CheckCount passes when count × size fits in what remains. 10×1 and 2×5 are each 10 of the 10
    // bytes, and the second call still sees all 10, so checking consumes nothing.
    EXPECT_TRUE(in.CheckCount(10, 1));
    EXPECT_TRUE(in.CheckCount(2, 5));
    EXPECT_FALSE(in.HasReadFailed());
    // 3×4 = 12 is more than 10, so the check fails and sets the read failure; after that even 1×1
    // is refused.
    EXPECT_FALSE(in.CheckCount(3, 4));
    EXPECT_TRUE(in.HasReadFailed());
    EXPECT_FALSE(in.CheckCount(1, 1));

    Core::MemoryFile huge(bytes.data(), static_cast<int>(bytes.size()));
    // UINT64_MAX × 16 overflows 64 bits; the check must still refuse it rather than accept a small
    // wrapped product.
    EXPECT_FALSE(huge.CheckCount(UINT64_MAX, 16));
}

TEST(CoreFileHostile, EveryTruncationOfAGraphFailsCleanly)
{
    Core::ObjectPtr a(MakeSmallGraph());
    Core::MemoryFile out;
    out.WriteObject(a.Get());
    a.GetAs<TestNode>()->Unlink();
    // Every prefix shorter than the full stream must flag a read failure, except the zero-length
    // one, which is not required to.
    for (int length = 0; length < out.GetLength(); ++length) {
        Core::MemoryFile in(out.GetData(), length);
        Core::ObjectPtr back(in.ReadObject());
        EXPECT_TRUE(in.HasReadFailed() || length == 0) << length;
        // A partial read can still build nodes that point at each other, so whatever came back is
        // unlinked so that it can be freed.
        if (auto* node = dynamic_cast<TestNode*>(back.Get())) {
            if (auto* next = dynamic_cast<TestNode*>(node->next.Get()))
                next->Unlink();
            node->Unlink();
        }
    }
}

TEST(CoreFileHostile, UnknownClassReadsAsNull)
{
    Bytes bytes;
    Append(bytes, {1});
    AppendText(bytes, "No::SuchClass");
    Append(bytes, {1, 0, 0, 0});
    Append(bytes, {1});
    AppendText(bytes, "No::SuchClass");
    Append(bytes, {1, 0, 0, 0});
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_EQ(in.ReadObject(), nullptr);
    // The second reference to id 1 finds no object for that id, since the first one was never
    // created.
    EXPECT_EQ(in.ReadObject(), nullptr); // the same id again: still nothing
}

TEST(CoreFileHostile, ObjectOfTheWrongClassReadsAsNull)
{
    Core::ObjectPtr other(CORE_NEW OtherKind());
    Core::MemoryFile out;
    out.WriteObject(other.Get());
    out.WriteObject(other.Get());
    Core::ObjectPtr node(CORE_NEW TestNode());
    out.WriteObject(node.Get());

    // The count is taken after the writes, so only objects made during the reads can change it.
    const int32_t live = Core::Object::GetLiveObjectCount();
    {
        Core::MemoryFile in(out.GetData(), out.GetLength());
        // ReadObjectAs refuses an OtherKind where a TestNode is asked for and returns null; the
        // third object, a real TestNode, is then accepted.
        EXPECT_EQ(in.ReadObjectAs<TestNode>(), nullptr);
        EXPECT_EQ(in.ReadObject(), nullptr); // the refused object stays refused
        Core::ObjectPtr typed(in.ReadObjectAs<TestNode>());
        EXPECT_TRUE(typed);
    }
    // The refused object went with the file; nothing leaks.
    EXPECT_EQ(Core::Object::GetLiveObjectCount(), live);
}

TEST(CoreFileHostile, EndlessNestingIsCutOff)
{
    // Each object's "next" is a new object: nesting deeper than any real
    // graph, which must fail instead of exhausting the stack.
    Bytes bytes;
    // Fifty more levels than MaxReadDepth make sure the reader crosses its depth limit.
    const int depth = Core::File::MaxReadDepth + 50;
    for (int i = 1; i <= depth; ++i) {
        // AppendReference writes id 0; the next two lines put i into the low two bytes of that id,
        // so every object is new and ids up to 65535 fit.
        AppendReference(bytes, 0);
        bytes[bytes.size() - 4] = static_cast<uint8_t>(i);
        bytes[bytes.size() - 3] = static_cast<uint8_t>(i >> 8);
        // The value and the empty name follow each header, and the next object's header then
        // stands where the next field is read.
        Append(bytes, {0, 0, 0, 0, 0, 0, 0, 0}); // value, empty name
    }
    Core::MemoryFile in(bytes.data(), static_cast<int>(bytes.size()));
    Core::ObjectPtr root(in.ReadObject());
    EXPECT_TRUE(in.HasReadFailed());
    // The objects read before the cut-off still hang from root, which must be non-null.
    ASSERT_TRUE(root);
    // Counted pointers release the chain; deleting recursively is fine at
    // this depth.
}

} // namespace
