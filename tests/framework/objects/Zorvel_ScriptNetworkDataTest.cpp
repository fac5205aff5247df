// The block of values a script adds to its object's network records, written
// by "SaveNetworkData" and read back by "LoadNetworkData" on another object.
#include "Core_MemoryFile.h"
#include "NetworkTestSupport.h"
#include "ObjectTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using NetworkTest::NetObject;

class ScriptNetworkData : public ObjectTest::ScriptedObjectTest {
protected:
    void SetUp() override
    {
        ScriptedObjectTest::SetUp();
        Script::ClassBinding<NetObject>::Register(main_);
        DoMain("sender = NetObject.new() receiver = NetObject.new()");
        sender_ = Global<NetObject>("sender");
        receiver_ = Global<NetObject>("receiver");
    }

    /// Runs code with the object's network file set, as the network layer
    /// does around its calls.
    void WithFile(NetObject& object, Core::File& file, const std::string& code)
    {
        object.SetNetworkFile(&file);
        DoMain(code);
        object.SetNetworkFile(nullptr);
    }

    /// Writes the values of a Lua expression list into file.
    void Write(Core::MemoryFile& file, const std::string& values)
    {
        WithFile(*sender_, file, "sender:SaveNetworkData(" + values + ")");
    }

    int CountResults(Core::File& file)
    {
        receiver_->SetNetworkFile(&file);
        const int height = lua_gettop(main_);
        lua_getglobal(main_, "receiver");
        lua_getfield(main_, -1, "LoadNetworkData");
        lua_insert(main_, -2);
        if (lua_pcall(main_, 1, LUA_MULTRET, 0) != 0) {
            ADD_FAILURE() << lua_tostring(main_, -1);
            lua_settop(main_, height);
            receiver_->SetNetworkFile(nullptr);
            return -1;
        }
        receiver_->SetNetworkFile(nullptr);
        const int count = lua_gettop(main_) - height;
        lua_settop(main_, height);
        return count;
    }

    bool MainTrue(const std::string& expression)
    {
        const std::string code = "return " + expression;
        if (luaL_dostring(main_, code.c_str()) != 0) {
            ADD_FAILURE() << expression << ": " << lua_tostring(main_, -1);
            lua_settop(main_, 0);
            return false;
        }
        const bool value = lua_toboolean(main_, -1) != 0;
        lua_settop(main_, 0);
        return value;
    }

    NetObject* sender_ = nullptr;
    NetObject* receiver_ = nullptr;
};

// The six values of the classic example, read back on another object.
TEST_F(ScriptNetworkData, ValuesComeBackByTypeAndUncarriedOnesAsNil)
{
    Core::MemoryFile file;
    Write(file, "1, 'a', nil, true, CreatePoint(3.5, -2), function() end");
    Core::MemoryFile in(file.GetData(), file.GetLength());
    receiver_->SetNetworkFile(&in);
    DoMain("a, b, c, d, e, f = receiver:LoadNetworkData() "
           "count = select('#', receiver:LoadNetworkData())");
    receiver_->SetNetworkFile(nullptr);
    EXPECT_TRUE(MainTrue("a == 1 and b == 'a' and c == nil and d == true and f == nil"));
    EXPECT_TRUE(MainTrue("e.className == 'Point2D' and e.X == 3.5 and e.Y == -2"));
    EXPECT_EQ(MainNumber("count"), 0) << "the block was read whole";

    Core::MemoryFile again(file.GetData(), file.GetLength());
    EXPECT_EQ(CountResults(again), 6);
}

TEST_F(ScriptNetworkData, EveryTagTravelsWithItsPayload)
{
    Core::MemoryFile file;
    Write(file, "false, 0.1, 'text', CreateVector(1, 2), CreateColor(0.1, 0.2, 0.3, 0.4), "
                                    "{className = 'Other', X = 1}, sender, nil");
    // The block: the count, then a tag and its payload per value.
    const uint8_t* bytes = file.GetData();
    uint32_t count = 0;
    std::memcpy(&count, bytes, 4);
    EXPECT_EQ(count, 8u);
    const std::string text(reinterpret_cast<const char*>(bytes), file.GetLength());
    for (const char* tag : {"tbool", "tnum", "string", "ttable", "tuser", "nil"})
        EXPECT_NE(text.find(tag), std::string::npos) << tag;
    // Table entries: the class name, then the fields as doubles (none for
    // an unknown class).
    const size_t color = text.find("Color");
    ASSERT_NE(color, std::string::npos);
    double red = 0.0;
    std::memcpy(&red, bytes + color + 5, 8);
    EXPECT_EQ(red, 0.1) << "value fields travel as doubles";

    Core::MemoryFile in(file.GetData(), file.GetLength());
    receiver_->SetNetworkFile(&in);
    DoMain("b, num, s, v, c, other, user, last = receiver:LoadNetworkData()");
    receiver_->SetNetworkFile(nullptr);
    EXPECT_TRUE(MainTrue("b == false and num == 0.1 and s == 'text'"));
    EXPECT_TRUE(MainTrue("v.className == 'Vector2D' and v.X == 1 and v.Y == 2"));
    EXPECT_TRUE(MainTrue("c.className == 'Color' and c.R == 0.1 and c.G == 0.2 and c.B == 0.3 and c.A == 0.4"));
    EXPECT_TRUE(MainTrue("other == nil and user == nil and last == nil"));
}

// A coroutine is counted and written as an entry that reads as nil, so the
// values after it, and whatever follows the block, still read correctly.
TEST_F(ScriptNetworkData, ACoroutineArgumentKeepsTheReaderInStep)
{
    Core::MemoryFile file;
    WithFile(*sender_, file,
             "sender:SaveNetworkData(1, coroutine.create(function() end), 'after') "
             "sender:SaveNetworkData('second block')");
    Core::MemoryFile in(file.GetData(), file.GetLength());
    receiver_->SetNetworkFile(&in);
    DoMain("x, co, y = receiver:LoadNetworkData() z = receiver:LoadNetworkData()");
    receiver_->SetNetworkFile(nullptr);
    EXPECT_TRUE(MainTrue("x == 1 and co == nil and y == 'after'"));
    EXPECT_TRUE(MainTrue("z == 'second block'"));
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST_F(ScriptNetworkData, OutsideTheNetworkCallsNothingIsWrittenOrRead)
{
    DoMain("sender:SaveNetworkData(1, 2) r = select('#', receiver:LoadNetworkData())");
    EXPECT_EQ(MainNumber("r"), 0);
    Core::MemoryFile file;
    Write(file, "");
    EXPECT_EQ(file.GetLength(), 0) << "no arguments: no block";
    Core::MemoryFile empty;
    Core::File::WriteInt32(empty, static_cast<uint32_t>(0));
    Core::MemoryFile in(empty.GetData(), empty.GetLength());
    EXPECT_EQ(CountResults(in), 0);
}

TEST_F(ScriptNetworkData, BadTablesAreScriptErrors)
{
    Core::MemoryFile file;
    sender_->SetNetworkFile(&file);
    for (const char* code : {"sender:SaveNetworkData({X = 1})", "sender:SaveNetworkData({className = 3})",
                             "sender:SaveNetworkData({className = 'Point2D', X = 'a', Y = 1})",
                             "sender:SaveNetworkData({className = 'Color', R = 1, G = 1, B = 1})"}) {
        EXPECT_NE(luaL_dostring(main_, code), 0) << code;
        lua_settop(main_, 0);
    }
    sender_->SetNetworkFile(nullptr);
}

// Every cut of a valid block, and blocks with a huge count or an unknown
// tag, read as no values; nothing is read past the data.
TEST_F(ScriptNetworkData, TruncatedOrHostileBlocksReadAsNothing)
{
    Core::MemoryFile file;
    Write(file, "1, 'text', CreateColor(1, 0, 0, 1), true, CreatePoint(1, 2)");
    const std::vector<uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Core::MemoryFile in(bytes.data(), static_cast<int>(cut));
        EXPECT_EQ(CountResults(in), 0) << "cut at " << cut;
    }

    std::vector<uint8_t> huge = bytes;
    huge[0] = huge[1] = huge[2] = huge[3] = 0xff;
    Core::MemoryFile hugeIn(huge.data(), static_cast<int>(huge.size()));
    EXPECT_EQ(CountResults(hugeIn), 0);

    // Many tiny entries claimed: more than a script stack can take.
    Core::MemoryFile many;
    Core::File::WriteInt32(many, static_cast<uint32_t>(100000));
    for (int i = 0; i < 100000; ++i)
        Core::File::WriteString(many, "nil");
    Core::MemoryFile manyIn(many.GetData(), many.GetLength());
    EXPECT_EQ(CountResults(manyIn), 0);

    std::vector<uint8_t> unknown = bytes;
    const std::string text(unknown.begin(), unknown.end());
    const size_t tag = text.find("tnum");
    ASSERT_NE(tag, std::string::npos);
    unknown[tag] = 'X';
    Core::MemoryFile unknownIn(unknown.data(), static_cast<int>(unknown.size()));
    EXPECT_EQ(CountResults(unknownIn), 0);

    // Flipped bytes anywhere: no crash, and either the whole block or
    // nothing.
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::vector<uint8_t> flipped = bytes;
        flipped[at] ^= 0xa5;
        Core::MemoryFile in(flipped.data(), static_cast<int>(flipped.size()));
        const int count = CountResults(in);
        EXPECT_TRUE(count == 0 || count == 5) << "flip at " << at << ": " << count;
    }
}

} // namespace
