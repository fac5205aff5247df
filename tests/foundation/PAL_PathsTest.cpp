/*
 * Tests the path helpers: resource paths built under the executable's directory or under a root
 * set by SetResourceRoot, backslash-to-slash conversion, the check that a name stays below its
 * folder, and turning absolute paths back into the backslash form relative to the root.
 * SetResourceRoot changes state that later calls share, so the tests that set it restore the
 * default by passing nullptr.
 */
#include "PAL_ExecutablePath.h"
#include "PAL_Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(PALPaths, ResourcePathsStartAtTheExecutableDirectoryWithSlashes)
{
    // The folder part starts and ends with a backslash and is joined directly to the directory and
    // the name, with every backslash turned into a slash.
    const Core::String path = PAL::MakeResourcePath("\\Resources\\Scripts\\", "Levels\\LevelFactory.Lua");
    EXPECT_EQ(path, Core::String(PAL::GetExecutableDirectory()) + "/Resources/Scripts/Levels/LevelFactory.Lua");
}

TEST(PALPaths, ResourceRootCanBeMovedAndRestored)
{
    PAL::SetResourceRoot("/tmp/root");
    EXPECT_EQ(PAL::MakeResourcePath("\\Saves\\", "game"), Core::String("/tmp/root/Saves/game"));
    // nullptr returns the root to the executable's directory.
    PAL::SetResourceRoot(nullptr);
    EXPECT_EQ(PAL::GetResourceRoot(), Core::String(PAL::GetExecutableDirectory()));
}

TEST(PALPaths, NativePathsKeepEverythingButBackslashes)
{
    // Only backslashes change: case, spaces and ".." stay as they are, and null gives an empty
    // string.
    EXPECT_EQ(PAL::ToNativePath("a\\B c\\..\\d.LUA"), Core::String("a/B c/../d.LUA"));
    EXPECT_EQ(PAL::ToNativePath(nullptr), Core::String(""));
}

TEST(PALPaths, NamesFromFilesStayBelowTheirFolder)
{
    struct Case {
        const char* name;
        const char* path;
    };
    // Dots inside a name, as in "a..b", "..c", "d.." and "./", are kept; an empty name, an
    // absolute name with either separator, and any ".." component give an empty path, even
    // "TileMaps\..", which would end at the folder itself.
    const Case cases[] = {
        {"hero.png", "/game/Animations/hero.png"},
        {"TileMaps\\forest.png", "/game/Animations/TileMaps/forest.png"},
        {"a..b\\..c\\d..", "/game/Animations/a..b/..c/d.."},
        {"./x.png", "/game/Animations/./x.png"},
        {"", ""},
        {"/etc/passwd", ""},
        {"\\etc\\passwd", ""},
        {"..", ""},
        {"..\\..\\secret.png", ""},
        {"TileMaps/../../secret.png", ""},
        {"TileMaps\\..", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PAL::MakePathBelowFolder("/game\\Animations", c.name), Core::String(c.path)) << c.name;
        EXPECT_EQ(PAL::IsNameBelowFolder(c.name), c.path[0] != '\0') << c.name;
    }
    EXPECT_FALSE(PAL::IsNameBelowFolder(nullptr));
    // With an empty folder the result is the converted name alone, without a leading slash.
    EXPECT_EQ(PAL::MakePathBelowFolder("", "Sheets\\hero.png"), Core::String("Sheets/hero.png"));
}

TEST(PALPaths, SavedPathsAreRelativeToTheResourceRoot)
{
    struct Case {
        const char* root;
        const char* path;
        const char* saved;
    };
    // A path under the root becomes backslashes starting after the root, and a trailing slash on
    // the root is ignored; the root must end at a separator in the path, so /srv/gameplay is kept
    // as given, as are the root itself, the root with a trailing slash, an empty path and any path
    // when the root is "/".
    const Case cases[] = {
        {"/srv/game", "/srv/game/Resources/Skins/A/A", "\\Resources\\Skins\\A\\A"},
        {"/srv/game", "/srv/game\\Resources\\Cursors\\Arrow.png", "\\Resources\\Cursors\\Arrow.png"},
        {"/srv/game/", "/srv/game/Resources/Cursors/Arrow.png", "\\Resources\\Cursors\\Arrow.png"},
        {"/srv/game", "/srv/gameplay/Resources/Skins/A/A", "/srv/gameplay/Resources/Skins/A/A"},
        {"/srv/game", "/elsewhere/Skins/A/A", "/elsewhere/Skins/A/A"},
        {"/srv/game", "/srv/game", "/srv/game"},
        {"/srv/game", "/srv/game/", "/srv/game/"},
        {"/srv/game", "", ""},
        {"/", "/srv/game/Resources", "/srv/game/Resources"},
    };
    for (const Case& c : cases) {
        PAL::SetResourceRoot(c.root);
        EXPECT_EQ(PAL::MakeRootRelativePath(c.path), Core::String(c.saved)) << c.root << " " << c.path;
    }
    // Restores the default root for later tests.
    PAL::SetResourceRoot(nullptr);
}

} // namespace
