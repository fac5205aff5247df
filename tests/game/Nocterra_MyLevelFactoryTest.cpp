// The game's level factory over a level-factory script of the test's own.
#include "Core_ObjectPtr.h"
#include "Lua_ScriptEngine.h"
#include "Nocterra_MyGame.h"
#include "Nocterra_MyLevelFactory.h"
#include "PAL_Paths.h"
#include "Zorvel_Level.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace {

// Each script function is chosen to show one answer: index 2 yields a string instead of a level,
// "Broken" maps to 7.5 (which must give index 7), unknown names give -1, and each level name
// carries the reset count, so "level1-r0" is index 1 before any reset.
const char* const FactoryScript =
    "local names = { Title = 0, Play = 1, Broken = 7.5 }\n"
    "resets = 0\n"
    "function GetLevelsCount() return 3 end\n"
    "function CreateLevel(index)\n"
    "  if index == 2 then return 'not a level' end\n"
    "  local level = Level.new()\n"
    "  level:SetName('level' .. index .. '-r' .. resets)\n"
    "  return level\n"
    "end\n"
    "function GetLevelIndexFromName(name) return names[name] or -1 end\n"
    "function Reset() resets = resets + 1 end\n";

class LevelFactoryScript : public ::testing::Test {
protected:
    // Each test gets a folder named after the test and the process id; the resource root is set
    // before the script engine starts, and the script file is written into it later by Make.
    void SetUp() override
    {
        // A folder of each test's own: tests run in parallel.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root_ = std::filesystem::path(::testing::TempDir()) / ("nocterra_factory_test_" + test + "_" + std::to_string(getpid()));
        std::filesystem::create_directories(root_ / "Resources" / "Scripts");
        PAL::SetResourceRoot(root_.c_str());
        Script::InitEngine();
        GameScriptStartup();
    }

    // The factory is released first, then the engine is shut down and the root cleared, undoing
    // SetUp in reverse order before the folder is deleted.
    void TearDown() override
    {
        factory_ = nullptr;
        Script::ShutdownEngine();
        PAL::SetResourceRoot(nullptr);
        std::filesystem::remove_all(root_);
    }

    // Writes the script before it builds a factory; a second call rewrites the file and replaces
    // factory_, which releases the earlier factory, so a test holding its reference must use it
    // before calling again.
    MyLevelFactory& Make(const std::string& text)
    {
        std::FILE* file = std::fopen((root_ / "Resources" / "Scripts" / "LevelFactory.Lua").c_str(), "w");
        EXPECT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
        factory_ = CORE_NEW MyLevelFactory();
        return *factory_.GetAs<MyLevelFactory>();
    }

    // A null level reads as "(none)", so an answer that is no level can be compared as a string.
    std::string LevelName(MyLevelFactory& factory, uint32_t index)
    {
        Core::ObjectPtr level = factory.CreateLevel(index);
        if (level.Get() == nullptr)
            return "(none)";
        return level.GetAs<Zorvel::Level>()->Name().c_str();
    }

    std::filesystem::path root_;
    Core::ObjectPtr factory_;
};

TEST_F(LevelFactoryScript, AsksTheScriptForCountLevelsAndNames)
{
    MyLevelFactory& factory = Make(FactoryScript);
    EXPECT_EQ(factory.GetLevelsCount(), 3u);
    EXPECT_EQ(LevelName(factory, 1), "level1-r0");
    EXPECT_EQ(LevelName(factory, 2), "(none)") << "a value that is not a level";

    uint32_t index = 99;
    EXPECT_TRUE(factory.GetLevelIndexFromName("Play", index));
    EXPECT_EQ(index, 1u);
    index = 99;
    EXPECT_FALSE(factory.GetLevelIndexFromName("Nowhere", index));
    EXPECT_EQ(index, 99u) << "-1 is an unknown name";
    EXPECT_TRUE(factory.GetLevelIndexFromName("Broken", index));
    EXPECT_EQ(index, 7u);
}

TEST_F(LevelFactoryScript, ResetRunsTheScriptAfreshThenCallsReset)
{
    MyLevelFactory& factory = Make(FactoryScript);
    factory.Reset();
    factory.Reset();
    // Two resets give "r1", not "r2": each one runs the script afresh, setting resets back to 0,
    // and then calls Reset once; a script count of 1 shows that the rerun takes the old script's
    // place.
    EXPECT_EQ(LevelName(factory, 0), "level0-r1") << "a fresh script, reset once";
    EXPECT_EQ(Script::GetScriptCount(), 1);
}

TEST_F(LevelFactoryScript, AnswersThatAreNotNumbersGiveNothing)
{
    MyLevelFactory& factory = Make("function GetLevelsCount() return 'many' end\n"
                                   "function GetLevelIndexFromName() error('no') end\n");
    // A string count reads as 0, and so does -4 below, rather than wrapping round to a large
    // unsigned number.
    EXPECT_EQ(factory.GetLevelsCount(), 0u);
    EXPECT_EQ(factory.CreateLevel(0), nullptr) << "no CreateLevel at all";
    uint32_t index = 5;
    // A script error in GetLevelIndexFromName is answered with false; the following Reset must not
    // fail on a script without one.
    EXPECT_FALSE(factory.GetLevelIndexFromName("x", index));
    factory.Reset();

    MyLevelFactory& negative = Make("function GetLevelsCount() return -4 end\n");
    EXPECT_EQ(negative.GetLevelsCount(), 0u);
}

} // namespace
