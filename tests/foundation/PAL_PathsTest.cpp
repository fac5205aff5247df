#include "PAL_ExecutablePath.h"
#include "PAL_Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(PALPaths, ResourcePathsStartAtTheExecutableDirectoryWithSlashes)
{
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", "Levels\\LevelFactory.Lua");
    EXPECT_EQ(path, Core::String(PAL::GetExecutableDirectory()) + "/Resources/Scripts/Levels/LevelFactory.Lua");
}

TEST(PALPaths, ResourceRootCanBeMovedAndRestored)
{
    PAL::SetResourceRoot("/tmp/root");
    EXPECT_EQ(PAL::MakeResourcePath("\\Saves\\", "game"), Core::String("/tmp/root/Saves/game"));
    PAL::SetResourceRoot(nullptr);
    EXPECT_EQ(PAL::GetResourceRoot(), Core::String(PAL::GetExecutableDirectory()));
}

TEST(PALPaths, NativePathsKeepEverythingButBackslashes)
{
    EXPECT_EQ(PAL::ToNativePath("a\\B c\\..\\d.LUA"), Core::String("a/B c/../d.LUA"));
    EXPECT_EQ(PAL::ToNativePath(nullptr), Core::String(""));
}

} // namespace
