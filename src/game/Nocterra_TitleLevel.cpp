/*
 * Registers the title screen and runs three steps in a fixed order each frame. First the logo
 * fades in, then "Continue" and the poem. A click inside the box of "Continue" sets
 * continueChosen_, and from then on the five menu objects fade in together while the opening is
 * hidden. Update requests the menu screen once every menu object's opacity truncates to 1.
 */
#include "Nocterra_TitleLevel.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"
#include "Zorvel_Sprite.h"

#include <iterator>

namespace {

Core::Object* NewTitleLevel()
{
    return CORE_NEW TitleLevel();
}

const Core::ClassRegistration registration(TitleLevel::ScriptClassName, &NewTitleLevel);

const bool tableFilled = (FillGameScriptTable(TitleLevel::ScriptMethods, Zorvel::Level::ScriptMethods), true);

} // namespace

namespace {

// The menu's objects as the title shows them, in the order they fade in.
constexpr const char* MenuObjects[] = {"MenuBG0", "NewGame0", "Credits0", "Tutorial0", "QuitGame0"};

// Whether a value truncated to an integer is 1.
bool TruncatesToOne(float value)
{
    // Truncation counts any value from 1.0 up to just under 2.0, while 0.999 gives 0, so a fade
    // must reach full opacity to pass.
    return static_cast<int>(value) == 1;
}

// The menu's objects in fading order; false when one is missing.
bool FindMenuObjects(Zorvel::Sprite* (&objects)[std::size(MenuObjects)])
{
    for (size_t i = 0; i < std::size(MenuObjects); ++i) {
        // The loop stops at the first missing name and leaves later slots unset, so callers use
        // the array only when this returns true.
        objects[i] = FindSpriteByName(MenuObjects[i]);
        if (objects[i] == nullptr)
            return false;
    }
    return true;
}

} // namespace

void TitleLevel::OnStart()
{
    if (Zorvel::Sprite* logo = FindSpriteByName("Logo0"))
        logo->ChangeOpacity(0.0f);
    continueChosen_ = false;
}

void TitleLevel::Load(Core::File* file)
{
    Zorvel::Level::Load(file);
    // The frame that chooses "Continue" hides it, and nothing else does.
    const Zorvel::Sprite* continueButton = FindSpriteOfLevel(*this, "Continue");
    continueChosen_ = continueButton != nullptr && !continueButton->Visible();
}

void TitleLevel::Update(float)
{
    FadeInOpening();
    HandleContinue();
    FadeInMenu();
    Zorvel::Sprite* menu[std::size(MenuObjects)];
    if (!FindMenuObjects(menu))
        return;
    for (Zorvel::Sprite* object : menu)
        if (!TruncatesToOne(object->Opacity()))
            return;
    RequestLevel("Menu");
}

void TitleLevel::FadeInOpening()
{
    Zorvel::Sprite* logo = FindSpriteByName("Logo0");
    if (logo == nullptr)
        return;
    if (logo->Opacity() < 1.0f)
        FadeStep(*logo, 0.01f);
    // The poem and "Continue" start only once the logo truncates to full opacity, and they stop
    // once "Continue" is opaque.
    if (!TruncatesToOne(logo->Opacity()))
        return;
    Zorvel::Sprite* continueButton = FindSpriteByName("Continue");
    Zorvel::Sprite* poem = FindSpriteByName("OpeningPoem");
    if (continueButton == nullptr || poem == nullptr || continueButton->Opacity() >= 1.0f)
        return;
    FadeStep(*continueButton, 0.01f, false);
    FadeStep(*poem, 0.01f);
}

void TitleLevel::HandleContinue()
{
    Zorvel::Sprite* continueButton = FindSpriteByName("Continue");
    if (continueButton == nullptr || !continueButton->Visible())
        return;
    const int halfWidth = continueButton->AnimationFrameWidth(0) / 2;
    const int halfHeight = continueButton->AnimationFrameHeight(0) / 2;
    const float px = continueButton->PositionX();
    const float py = continueButton->PositionY();
    int x = 0;
    int y = 0;
    MouseLevelPosition(x, y);
    // The box is centred on the sprite's position and sized from animation frame 0, edges
    // included. For example, a 100-by-40 frame at (0, 0) accepts x in -50..50 and y in -20..20.
    const bool over = px - halfWidth <= x && x <= px + halfWidth && py - halfHeight <= y && y <= py + halfHeight;
    if (over && LeftClickedThisFrame()) {
        continueChosen_ = true;
        PlayPlainSelectionSound();
    }
}

void TitleLevel::FadeInMenu()
{
    Zorvel::Sprite* menu[std::size(MenuObjects)];
    if (!continueChosen_ || !FindMenuObjects(menu))
        return;
    for (Zorvel::Sprite* object : menu)
        FadeStep(*object, 0.01f, false);
    PauseScreen(FadeStepMilliseconds);
    ShowSprites({"Continue", "OpeningPoem"}, false);
}
