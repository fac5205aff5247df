// The screens' classes as the registry and scripts make them: the six
// screen levels, the Logo and Menu sprites, the selection sound and the
// message log's script class.
#include "Core_ClassRegistry.h"
#include "GameScriptTestSupport.h"
#include "Lua_ScriptHandles.h"
#include "Nocterra_CreditsLevel.h"
#include "Nocterra_MenuLevel.h"
#include "Nocterra_ScrollTextField.h"
#include "Nocterra_SelectionSound.h"
#include "Nocterra_TutorialLevel.h"
#include "Zorvel_Level.h"
#include "Zorvel_Sprite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The class names of the six screen levels; the first test builds each one both through the
// registry and from a script.
const char* const ScreenLevels[] = {"SplashLevel", "TitleLevel", "MenuLevel",
                                    "TutorialLevel", "CreditsLevel", "VictoryLevel"};

// Each test runs a Lua chunk through Make, which hands back the object at the top of the Lua
// stack, or through Run, which reports "(no error)" when the chunk succeeds.
class ScreenClasses : public GameScriptTest {
protected:
    /// The object that code (ending in "return object") returns; the
    /// handle stays on the stack until TearDown.
    template <class T>
    T* Make(const std::string& code)
    {
        // A nonzero result means the chunk failed, and its error message then sits at index -1.
        // The failure is reported and null is returned, so the caller's ASSERT_NE stops the test.
        if (luaL_dostring(L, code.c_str()) != 0) {
            ADD_FAILURE() << lua_tostring(L, -1);
            return nullptr;
        }
        // The cast gives null when the object the script returned is of another class, so the
        // callers' null checks cover a wrong class as well as a failed script.
        return dynamic_cast<T*>(Script::ToCoreObject(L, -1));
    }

    std::string Image() const
    {
        return std::string(PAL::GetResourceRoot().c_str()) + "/Resources/Animations/Quenmoor.png";
    }
};

TEST_F(ScreenClasses, EveryScreenLevelIsALevelWithoutScriptMadeByNameOrByScript)
{
    // Each name is copied into a std::string, so it can be joined into the Lua source below.
    for (const std::string name : ScreenLevels) {
        SCOPED_TRACE(name);
        Core::ObjectPtr made(Core::CreateObject(name.c_str()));
        auto* level = dynamic_cast<Zorvel::Level*>(made.Get());
        ASSERT_NE(level, nullptr);
        EXPECT_STREQ(level->GetClassName(), name.c_str());
        EXPECT_EQ(level->GetScript(), nullptr);
        // The constructor's arguments 'ignored' and 3 must be accepted. The chunk then checks that
        // a Layer can be added and that none of the four listed members can be reached from a
        // script.
        EXPECT_EQ(Run("local level = " + name + "('ignored', 3)\n"
                      "assert(tostring(level) == '" + name + "')\n"
                      "level:AddLayer(Layer(0))\n"
                      "assert(level:GetLayersCount() == 1 and level:GetLayer(0) ~= nil)\n"
                      "for _, left in ipairs({'SetScript', 'RunScript', 'ObjectFunction', 'AddManagedObject'}) do\n"
                      "  assert(level[left] == nil, left)\n"
                      "end\n"),
                  "(no error)");
    }
}

TEST_F(ScreenClasses, ScreensForgetTheirChoicesWhenTheyStartAndEnd)
{
    MenuLevel menu;
    // The choice is a static, so it outlives any one MenuLevel. It is dirtied before each event so
    // that the reset to -1 can be seen.
    MenuLevel::selectedItem = 2;
    menu.OnStart();
    EXPECT_EQ(MenuLevel::selectedItem, -1);
    MenuLevel::selectedItem = 3;
    menu.OnEnd();
    EXPECT_EQ(MenuLevel::selectedItem, -1);

    TutorialLevel tutorial;
    // The loop walks pointers to members, so OnStart and OnEnd are each checked from the same
    // dirty state: section 2, page 7, leaving true.
    for (void (TutorialLevel::*event)() : {&TutorialLevel::OnStart, &TutorialLevel::OnEnd}) {
        TutorialLevel::section = 2;
        TutorialLevel::page = 7;
        TutorialLevel::leaving = true;
        (tutorial.*event)();
        EXPECT_EQ(TutorialLevel::section, -1);
        EXPECT_EQ(TutorialLevel::page, 0);
        EXPECT_FALSE(TutorialLevel::leaving);
    }

    CreditsLevel credits;
    CreditsLevel::leaving = true;
    credits.OnEnd();
    EXPECT_FALSE(CreditsLevel::leaving);
}

TEST_F(ScreenClasses, LogoAndMenuTakeOnlyAnimationsAndNoScriptEvents)
{
    for (const std::string name : {"Logo", "Menu"}) {
        SCOPED_TRACE(name);
        auto* built = Make<Zorvel::Sprite>("local face = SpriteAnimation('" + Image() + "', 1, 1, 0.0)\n"
                                           "return " + name + "(face, 'not an animation', face)");
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->AnimationsCount(), 2u);
        EXPECT_FALSE(built->IsScripted());
        // An image name is no animation: unlike a Sprite, nothing is built.
        auto* named = Make<Zorvel::Sprite>("return " + name + "('" + Image() + "')");
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(named->AnimationsCount(), 0u);
    }
}

TEST_F(ScreenClasses, ASelectionSoundFromAScriptWithOnlyAFileTakesTheDefaults)
{
    auto* sound = Make<SelectionSound>("return SelectionSound('selection.wav')");
    ASSERT_NE(sound, nullptr);
    // With only a file given, the defaults are position mode 0, intensity 10, no looping and split
    // point 0.
    EXPECT_EQ(sound->GetPositionMode(), 0);
    EXPECT_EQ(sound->GetIntensity(), 10.0f);
    EXPECT_FALSE(sound->GetLooping());
    EXPECT_EQ(sound->GetSplitPoint(), 0.0f);
    EXPECT_FALSE(sound->IsScripted());
    EXPECT_EQ(sound->GetScript(), nullptr);

    // The four extra arguments set position mode, intensity, looping and split point, in that
    // order.
    auto* set = Make<SelectionSound>("return SelectionSound('selection.wav', 2, 4.5, true, 0.25)");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetPositionMode(), 2);
    EXPECT_EQ(set->GetIntensity(), 4.5f);
    EXPECT_TRUE(set->GetLooping());
    EXPECT_EQ(set->GetSplitPoint(), 0.25f);
    // Create builds a fresh object of the same class; only its class name is checked here.
    Core::ObjectPtr copy(set->Create());
    EXPECT_STREQ(copy.Get()->GetClassName(), "SelectionSound");

    EXPECT_EQ(Run("assert(SelectionSound.Play and SelectionSound.IsPlaying and not SelectionSound.Clone)"),
              "(no error)");
}

TEST_F(ScreenClasses, ScriptsMakeTheMessageLogWithTextAndFont)
{
    // In C++ the text holds a backslash followed by n. Lua reads that as an escape, so the stored
    // text has a real newline.
    auto* log = Make<ScrollTextField>("return ScrollTextField('first\\nsecond', 'DefaultFont')");
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->TextString(), "first\nsecond");
    // Unlike SelectionSound, this class is expected to be scripted.
    EXPECT_TRUE(log->IsScripted());
    EXPECT_EQ(Run("local log = ScrollTextField()\n"
                  "assert(tostring(log) == 'ScrollTextField' and log:GetText() == '')\n"
                  "assert(log.SetText and not log.Clone and not log.SetScript)"),
              "(no error)");
}

} // namespace
