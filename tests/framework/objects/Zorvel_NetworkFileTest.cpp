// The network file: strings and objects in their network form, reads that
// come up short, and appends after reads.
#include "Core_ObjectPtr.h"
#include "NetworkTestSupport.h"
#include "ObjectTestSupport.h"
#include "Zorvel_GameObject.h"
#include "Zorvel_NetworkFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Zorvel::GameObject;
using Zorvel::NetworkFile;

// The bytes of a string in its file form: u32 length, then the bytes.
std::vector<uint8_t> StringRecord(const std::string& text)
{
    // The length goes first as four little-endian bytes, so "abc" becomes 3, 0, 0, 0, 'a', 'b',
    // 'c', seven bytes, which is the position 7 the string test expects after reading it back.
    std::vector<uint8_t> bytes(4 + text.size());
    const uint32_t length = static_cast<uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(length >> (8 * i));
    std::memcpy(bytes.data() + 4, text.data(), text.size());
    return bytes;
}

// An object record up to and including the class name, without a body.
std::vector<uint8_t> ObjectHeader(const std::string& className)
{
    // The leading 1 marks a present object; the null record checked in RecordsThatMakeNoObject is
    // the single byte 0, so a class name only follows a 1.
    std::vector<uint8_t> bytes{1};
    const std::vector<uint8_t> name = StringRecord(className);
    bytes.insert(bytes.end(), name.begin(), name.end());
    return bytes;
}

TEST(NetworkFileStrings, ReadBackAsWrittenUpToTheFirstZeroByte)
{
    struct Case {
        std::string written;
        const char* expected;
        int position;
    };
    // An empty string is only its four-byte length; "a\0c" keeps all three bytes on the wire,
    // reads back as "a", and still leaves the position at 7, past the bytes cut off at the zero.
    const Case cases[] = {
        {"", "", 4},
        {"abc", "abc", 7},
        {std::string("a\0c", 3), "a", 7},
    };
    for (const Case& c : cases) {
        NetworkFile file;
        // The explicit length keeps the embedded zero byte in the written string.
        Core::File::WriteString(file, Core::String(c.written.data(), c.written.size()));
        EXPECT_EQ(file.GetLength(), c.position) << c.expected;
        NetworkFile in(file.GetData(), file.GetLength());
        Core::String text;
        Core::File::ReadString(in, text);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(in.GetPosition(), c.position);
        EXPECT_FALSE(in.HasReadFailed());
    }
}

TEST(NetworkFileReads, AShortPayloadReadsAsFailureNotAsZeros)
{
    // Two of an integer's four bytes, then nothing: the integer and every
    // later read report the failure and stay within the bytes held.
    const uint8_t bytes[] = {7, 0};
    NetworkFile file(bytes, 2);
    int32_t value = -1;
    Core::File::ReadInt32(file, value);
    EXPECT_TRUE(file.HasReadFailed());
    Core::String text("kept?");
    Core::File::ReadString(file, text);
    EXPECT_TRUE(file.HasReadFailed());
    EXPECT_EQ(file.GetLength(), 2);
    EXPECT_EQ(file.GetRemaining(), 0u);

    // A string whose length runs past the end fails without reading.
    const std::vector<uint8_t> record = StringRecord("abcdef");
    // Of the ten-byte record only six bytes are held: the length promises six characters but just
    // two follow it.
    NetworkFile cut(record.data(), 6);
    Core::File::ReadString(cut, text);
    EXPECT_TRUE(cut.HasReadFailed());
    EXPECT_EQ(text, "");
}

TEST(NetworkFileReads, WritesAfterReadsAppendAndTheLengthCountsEveryByte)
{
    const uint8_t bytes[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    NetworkFile file(bytes, 10);
    EXPECT_EQ(file.GetLength(), 10);
    uint8_t head[4] = {};
    file.Read(head, 4);
    // The integer goes to the end, after the six unread bytes, not at the read position, so the
    // length grows from 10 to 14.
    Core::File::WriteInt32(file, int32_t{0x0b0c0d0e});
    EXPECT_EQ(file.GetLength(), 14);
    uint8_t rest[10] = {};
    // The ten bytes left are 5 to 10 and then the appended integer low byte first: 0x0e at index 6
    // up to 0x0b at index 9.
    file.Read(rest, 10);
    EXPECT_FALSE(file.HasReadFailed());
    EXPECT_EQ(rest[0], 5);
    EXPECT_EQ(rest[6], 0x0e);
    EXPECT_EQ(rest[9], 0x0b);
    EXPECT_EQ(file.GetLength(), 14);
}

class NetworkFileObjects : public ObjectTest::ScriptedObjectTest {
protected:
    NetworkTest::NetHost host_;
};

TEST_F(NetworkFileObjects, AGameObjectTravelsByClassNameAndNetworkSave)
{
    GameObject sender;
    sender.ChangeName("ship");
    sender.MoveToXY(3.0f, -2.0f);
    NetworkFile out;
    out.WriteObject(&sender);
    EXPECT_EQ(sender.NetworkFile(), nullptr) << "the file is the object's only while it saves";
    // "Zorvel::GameObject" is 18 characters, so the header is 1 + 4 + 18 = 23 bytes, and a longer
    // output means a body follows it.
    const std::vector<uint8_t> header = ObjectHeader("Zorvel::GameObject");
    ASSERT_GT(out.GetLength(), static_cast<int>(header.size()));
    EXPECT_EQ(0, std::memcmp(out.GetData(), header.data(), header.size()));

    NetworkFile in(out.GetData(), out.GetLength());
    Core::ObjectPtr hold(in.ReadObject());
    auto* replica = dynamic_cast<GameObject*>(hold.Get());
    ASSERT_NE(replica, nullptr);
    EXPECT_EQ(replica->Name(), "ship");
    EXPECT_EQ(replica->Position().x, 3.0f);
    EXPECT_EQ(replica->NetworkFile(), nullptr);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_FALSE(in.HasReadFailed());
}

TEST_F(NetworkFileObjects, RecordsThatMakeNoObject)
{
    NetworkFile full;
    GameObject sender;
    full.WriteObject(&sender);
    // Every byte but the last, so the body ends one byte early.
    std::vector<uint8_t> truncated(full.GetData(), full.GetData() + full.GetLength() - 1);

    std::vector<uint8_t> unknown = ObjectHeader("Nobody::Such");
    // The expected position is one short of the end: reading stops after the unknown class name
    // without failing, and the 42 stays unread.
    unknown.push_back(42); // body left unread
    std::vector<uint8_t> notGameObject = ObjectHeader("Object");

    NetworkFile nullRecord;
    nullRecord.WriteObject(static_cast<GameObject*>(nullptr));
    const std::vector<uint8_t> nullBytes(nullRecord.GetData(), nullRecord.GetData() + nullRecord.GetLength());
    ASSERT_EQ(nullBytes, std::vector<uint8_t>{0});

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int position;
        bool failed;
    };
    const Case cases[] = {
        {"null", nullBytes, 1, false},
        {"unknown class", unknown, static_cast<int>(unknown.size()) - 1, false},
        {"not a game object", notGameObject, static_cast<int>(notGameObject.size()), true},
        {"body cut short", truncated, static_cast<int>(truncated.size()), true},
        {"name cut short", std::vector<uint8_t>(unknown.begin(), unknown.begin() + 8), 5, true},
    };
    // Comparing the live object count after each case shows that any object made while reading was
    // freed again.
    const int32_t liveBefore = Core::Object::GetLiveObjectCount();
    for (const Case& c : cases) {
        NetworkFile in(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_EQ(in.ReadObject(), nullptr) << c.what;
        EXPECT_EQ(in.GetPosition(), c.position) << c.what;
        EXPECT_EQ(in.HasReadFailed(), c.failed) << c.what;
        EXPECT_EQ(Core::Object::GetLiveObjectCount(), liveBefore) << c.what << ": nothing made is kept";
    }
}

} // namespace
