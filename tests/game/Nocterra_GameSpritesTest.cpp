// The game's sprite classes: made by the class registry and by scripts,
// without script hooks, with the Sprite's script methods less the left-out
// ones.
#include "Core_ClassRegistry.h"
#include "GameScriptTestSupport.h"
#include "Nocterra_CardSprite.h"
#include "Nocterra_ConnectorSprite.h"
#include "Nocterra_TransitionSprite.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test runs once for each class name listed here. The registry must build a Zorvel::Sprite of
// that class with no script attached, and that object's Create must give another of the same
// class. A Lua script must then construct the class from two animations. On the class table, the
// left-out methods must read nil while SetPosition and GetName stay.
const char* const SpriteClasses[] = {"CardSprite", "ConnectorSprite", "TransitionSprite", "Logo", "Menu"};

class GameSprites : public GameScriptTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(GameSprites, TheRegistryMakesTheClassWithoutAScript)
{
    Core::ObjectPtr made(Core::CreateObject(GetParam()));
    // dynamic_cast gives null when the made object is no Sprite, and the ASSERT stops there before
    // any dereference.
    auto* sprite = dynamic_cast<Zorvel::Sprite*>(made.Get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_STREQ(sprite->GetClassName(), GetParam());
    EXPECT_EQ(sprite->GetScript(), nullptr);
    Core::ObjectPtr copy(sprite->Create());
    EXPECT_STREQ(copy.Get()->GetClassName(), GetParam());
}

TEST_P(GameSprites, ScriptsBuildItFromAnimationsAndFindOnlyTheKeptMethods)
{
    const std::string name = GetParam();
    const Core::String root = PAL::GetResourceRoot();
    const std::string image = std::string(root.c_str()) + "/Resources/Animations/Quenmoor.png";
    // The same one-frame animation is passed twice, so GetAnimationsCount must read 2.
    const std::string code =
        "local face = SpriteAnimation('" + image + "', 1, 1, 0.0)\n"
        "local sprite = " + name + "(face, face)\n"
        "assert(tostring(sprite) == '" + name + "', tostring(sprite))\n"
        "assert(sprite:GetAnimationsCount() == 2, 'animations')\n"
        "for _, left in ipairs({'ObjectFunction', 'ResetAge', 'Destroy', 'SetScript', 'RunScript',\n"
        "    'AddManagedObject', 'SaveNetworkData', 'LoadNetworkData', 'Clone'}) do\n"
        "  assert(" + name + "[left] == nil, left)\n"
        "end\n"
        "assert(" + name + ".SetPosition ~= nil and " + name + ".GetName ~= nil, 'kept methods')\n";
    EXPECT_EQ(Run(code), "(no error)");
}

// Each class name becomes the test's suffix, as in .../CardSprite.
INSTANTIATE_TEST_SUITE_P(Classes, GameSprites, ::testing::ValuesIn(SpriteClasses),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
