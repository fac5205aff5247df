/*
 * Tests three functions. Script::DumpStripped writes the Lua function on top of the stack as
 * bytecode without debug information, Script::StripBytecode strips an existing dump into an output
 * vector, and Script::MakeClosureMaker wraps a stripped chunk into bytecode that returns a new
 * closure of it. Each test gets a fresh state with the standard libraries. Stripped output is
 * checked for absent names, smaller size, runnability and absent line numbers, and damaged input
 * must be refused with the output left empty.
 */
#include "Lua_Bytecode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The chunk name and the local and parameter names are long and unusual, so finding them in a dump
// can only mean that debug data survived. The script returns 40 + 2.
const char* const Source =
    "local veryDistinctiveLocal = 40\n"
    "local function addTwo(argumentName)\n"
    "  local innerLocal = argumentName + 2\n"
    "  return innerLocal\n"
    "end\n"
    "lineSeen = debug.getinfo(1, 'l').currentline\n"
    "innerLine = (function() return debug.getinfo(1, 'l').currentline end)()\n"
    "return addTwo(veryDistinctiveLocal)\n";

class BytecodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    void TearDown() override { lua_close(L); }

    std::vector<unsigned char> DumpSource(const char* chunkName)
    {
        // DumpStripped works on the loaded function at the top of the stack and leaves it there,
        // so it is popped afterwards.
        EXPECT_EQ(luaL_loadbuffer(L, Source, std::string(Source).size(), chunkName), 0);
        std::vector<unsigned char> stripped;
        EXPECT_TRUE(Script::DumpStripped(L, stripped));
        lua_pop(L, 1);
        return stripped;
    }

    static bool Contains(const std::vector<unsigned char>& bytes, const std::string& text)
    {
        return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
    }

    lua_State* L = nullptr;
};

TEST_F(BytecodeTest, StrippedChunkRunsAndHoldsNoDebugInformation)
{
    const std::vector<unsigned char> stripped = DumpSource("@SourceFileName.lua");
    ASSERT_FALSE(stripped.empty());
    for (const char* name : {"SourceFileName", "veryDistinctiveLocal", "argumentName", "innerLocal"})
        EXPECT_FALSE(Contains(stripped, name)) << name;

    const int top = lua_gettop(L);
    ASSERT_EQ(luaL_loadbuffer(L, reinterpret_cast<const char*>(stripped.data()), stripped.size(), "chunk"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tonumber(L, -1), 42);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);

    // Without a line table the interpreter reports no line, in the main
    // function and in nested ones.
    lua_getglobal(L, "lineSeen");
    EXPECT_LE(lua_tonumber(L, -1), 0);
    lua_getglobal(L, "innerLine");
    EXPECT_LE(lua_tonumber(L, -1), 0);
    lua_pop(L, 2);
}

TEST_F(BytecodeTest, UnstrippedDumpWouldHaveKeptTheNames)
{
    // Guards the test above: the plain dump of the same chunk does carry them.
    ASSERT_EQ(luaL_loadbuffer(L, Source, std::string(Source).size(), "@SourceFileName.lua"), 0);
    std::vector<unsigned char> plain;
    // The writer appends each piece lua_dump hands it to the vector passed as ud, and returns 0 so
    // that the dump goes on.
    lua_dump(L, [](lua_State*, const void* p, size_t size, void* ud) {
        auto* out = static_cast<std::vector<unsigned char>*>(ud);
        out->insert(out->end(), static_cast<const unsigned char*>(p), static_cast<const unsigned char*>(p) + size);
        return 0;
    }, &plain);
    lua_pop(L, 1);
    EXPECT_TRUE(Contains(plain, "SourceFileName"));
    EXPECT_TRUE(Contains(plain, "veryDistinctiveLocal"));
    EXPECT_LT(DumpSource("@SourceFileName.lua").size(), plain.size());
}

TEST_F(BytecodeTest, StrippingTwiceChangesNothing)
{
    const std::vector<unsigned char> once = DumpSource("=x");
    std::vector<unsigned char> twice;
    ASSERT_TRUE(Script::StripBytecode(once.data(), once.size(), twice));
    // Stripping an already stripped dump must give identical bytes, so nothing removable is left
    // in it.
    EXPECT_EQ(once, twice);
}

TEST_F(BytecodeTest, DamagedChunksAreRefused)
{
    const std::vector<unsigned char> good = DumpSource("=x");
    std::vector<unsigned char> out;
    // Every truncation fails cleanly.
    for (size_t length = 0; length < good.size(); ++length) {
        EXPECT_FALSE(Script::StripBytecode(good.data(), length, out)) << length;
        EXPECT_TRUE(out.empty());
    }
    // Trailing bytes, a wrong version and a huge count fail too.
    std::vector<unsigned char> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(Script::StripBytecode(longer.data(), longer.size(), out));
    std::vector<unsigned char> version = good;
    // Index 4 is the header's version byte, and any other value there must be refused.
    version[4] = 0x52;
    EXPECT_FALSE(Script::StripBytecode(version.data(), version.size(), out));
    std::vector<unsigned char> count = good;
    // Offset 32 is where the next count begins. Writing 0x7f into its byte at offset 35 makes the
    // count huge on the little-endian layout these offsets assume.
    const size_t codeCount = 12 + 8 + 8 + 4; // header, empty source, two lines, four bytes
    count[codeCount + 3] = 0x7f;
    EXPECT_FALSE(Script::StripBytecode(count.data(), count.size(), out));
    EXPECT_FALSE(Script::StripBytecode(nullptr, 0, out));
}

TEST_F(BytecodeTest, ClosureMakerMakesNewClosuresOfOneChunkWithTheMakersGlobals)
{
    const std::string source = "count = (count or 0) + 1\nfunction Read() return count end\n";
    ASSERT_EQ(luaL_loadbuffer(L, source.data(), source.size(), "=counter"), 0);
    std::vector<unsigned char> chunk;
    ASSERT_TRUE(Script::DumpStripped(L, chunk));
    lua_pop(L, 1);
    std::vector<unsigned char> maker;
    ASSERT_TRUE(Script::MakeClosureMaker(chunk, maker));
    ASSERT_EQ(luaL_loadbuffer(L, reinterpret_cast<const char*>(maker.data()), maker.size(), "maker"), 0);
    const int makerIndex = lua_gettop(L);

    // Globals tables at 2 and 3 and a closure made with each at 4 and 5.
    lua_newtable(L);
    lua_newtable(L);
    for (int globals = makerIndex + 1; globals <= makerIndex + 2; ++globals) {
        lua_pushvalue(L, makerIndex);
        lua_pushvalue(L, globals);
        // pushvalue copies a reference to the one maker function, so setting its environment here
        // changes the maker itself. It is reset before each call, which gives each closure its own
        // globals table.
        lua_setfenv(L, -2);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        ASSERT_TRUE(lua_isfunction(L, -1));
    }
    EXPECT_FALSE(lua_rawequal(L, makerIndex + 3, makerIndex + 4));
    // The first closure runs twice and the second once, so count becomes 2 in the first globals
    // table and 1 in the second, as each table's Read reports below.
    const int runs[] = {2, 1};
    for (int i = 0; i < 2; ++i) {
        for (int run = 0; run < runs[i]; ++run) {
            lua_pushvalue(L, makerIndex + 3 + i);
            ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        }
    }
    for (int i = 0; i < 2; ++i) {
        // The function the chunk defined reads the globals it was made with.
        lua_getfield(L, makerIndex + 1 + i, "Read");
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        EXPECT_EQ(lua_tonumber(L, -1), runs[i]);
        lua_pop(L, 1);
    }
    // The state's own globals were never touched.
    lua_getglobal(L, "count");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(BytecodeTest, ClosureMakerRefusesWhatIsNoStrippedChunk)
{
    std::vector<unsigned char> out{1, 2, 3};
    // out starts nonempty so that the refusal is seen to clear it. An empty chunk and a chunk
    // missing its last byte are both refused.
    EXPECT_FALSE(Script::MakeClosureMaker({}, out));
    EXPECT_TRUE(out.empty());
    std::vector<unsigned char> truncated = DumpSource("=x");
    truncated.pop_back();
    EXPECT_FALSE(Script::MakeClosureMaker(truncated, out));
    EXPECT_TRUE(out.empty());
}

TEST_F(BytecodeTest, OnlyLuaFunctionsAreDumped)
{
    std::vector<unsigned char> out{1, 2, 3};
    lua_pushcfunction(L, [](lua_State*) { return 0; });
    // A C function has no bytecode and a number is no function, so both are refused with out
    // cleared. DumpStripped leaves each value on the stack, which is why two values are popped.
    EXPECT_FALSE(Script::DumpStripped(L, out));
    EXPECT_TRUE(out.empty());
    lua_pushnumber(L, 1);
    EXPECT_FALSE(Script::DumpStripped(L, out));
    lua_pop(L, 2);
}

} // namespace
