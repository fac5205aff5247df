// The script class "ZorRect": its constructor, properties, handles and
// copies, and the script functions a rectangle cannot answer.
#include "CollisionScriptFixture.h"
#include "Core_ScriptHandle.h"

#include <string>

namespace {

using namespace Collision2D;

using ZorRectScript = CollisionTest::CollisionScripts;

TEST_F(ZorRectScript, ConstructorAndPropertiesReadAndWriteTheFourCoordinates)
{
    struct Case {
        const char* expression;
        double value;
    };
    const Case cases[] = {
        {"ZorRect(1, 2, 3, 4).top", 1},
        {"ZorRect(1, 2, 3, 4).left", 2},
        {"ZorRect(1, 2, 3, 4).right", 3},
        {"ZorRect(1, 2, 3, 4).bottom", 4},
        {"ZorRect:new(5, 6, 7, 8).bottom", 8},
        {"ZorRect.new(5, 6, 7, 8).bottom", 0}, // the class table is argument 1
        {"ZorRect(1, 2, 3).right", 0}, // fewer than four numbers: all 0
        {"ZorRect().top", 0},
        {"(function() local r = ZorRect(1, 2, 3, 4) r.left = 7.5 return r.left end)()", 7.5},
        {"(function() local r = ZorRect(1, 2, 3, 4) r.bottom = -3 return r.top + r.bottom end)()", -2},
        {"(ZorRect.className == 'ZorRect' and ZorRect(1, 2, 3, 4).className == 'ZorRect') and 1 or 0", 1},
        {"(string.find(tostring(ZorRect(1, 2, 3, 4)), 'ZorRect') ~= nil) and 1 or 0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(c.expression), c.value) << c.expression;
}

TEST_F(ZorRectScript, APushedRectangleIsAHandleAndACopyIsItsOwn)
{
    // A rectangle the engine pushes by address is one its owner keeps live.
    ZorRect native(1, 2, 3, 4);
    Core::RegisterLiveObject(&native);
    SetGlobal("rect", &native);
    Script::ClassBinding<ZorRect>::PushCopy(L, native);
    lua_setglobal(L, "copy");
    Run("rect.top = 9 rect.right = 10 copy.left = 20");
    EXPECT_EQ(native, ZorRect(9, 2, 10, 4));
    EXPECT_EQ(Number("copy.top"), 1);
    EXPECT_EQ(Number("copy.left"), 20);
    EXPECT_EQ(Number("rect.left"), 2);
    // Pushing the same rectangle again names the same object.
    SetGlobal("again", &native);
    Run("again.bottom = -6");
    EXPECT_EQ(Number("rect.bottom"), -6);
    Core::UnregisterLiveObject(&native);
    EXPECT_NE(ErrorOf("rect.top = 1"), "");
    EXPECT_EQ(native.top, 9);
}

TEST_F(ZorRectScript, ScriptFunctionsOfARectangleAnswerNothing)
{
    // No script is attached to a rectangle: a registered function runs
    // nowhere and returns no value, and script globals read as nothing.
    Run("r = ZorRect(1, 2, 3, 4) r:RegisterFunction('Grow')");
    EXPECT_EQ(Number("select('#', r:Grow(2))"), 0);
    EXPECT_EQ(Number("r.top"), 1);
}

} // namespace
