/*
 * Runs the main menu. Each frame, while nothing is chosen, it checks the four item buttons. On a
 * hit it starts the selection sound and records the item, and once that sound has stopped the
 * choice is followed. selectedItem is static and is reset on OnStart and OnEnd. MenuSound keeps
 * the last sound so IsStillPlaying can track it.
 */
#include "Nocterra_MenuLevel.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"
#include "Zorvel_Sprite.h"
#include "Engine_Application.h"

#include <iterator>

namespace {

Core::Object* NewMenuLevel()
{
    return CORE_NEW MenuLevel();
}

const Core::ClassRegistration registration(MenuLevel::ScriptClassName, &NewMenuLevel);

const bool tableFilled = (FillGameScriptTable(MenuLevel::ScriptMethods, Zorvel::Level::ScriptMethods), true);

} // namespace

// -1 means no item is chosen yet.
int32_t MenuLevel::selectedItem = -1;

namespace {

// A menu item: its sprite, its area and the choice it stands for.
struct MenuItem {
    const char* name;
    ButtonArea area;
};

// The index of each item is its Choice value, so item 2 is Credits.
constexpr MenuItem Items[] = {
    {"NewGame", {195, 390, 117, 140}},
    {"Tutorial", {195, 365, 37, 60}},
    {"Credits", {195, 330, -43, -20}},
    {"QuitGame", {195, 395, -123, -100}},
};

enum Choice : int32_t { NewGame = 0, Tutorial = 1, Credits = 2, QuitGame = 3 };

// Carries the choice out: the next screen, or the end of the program.
void Follow(int32_t choice)
{
    // Values outside 0 to 3 do nothing.
    switch (choice) {
    case NewGame:
        RequestLevel("level0");
        break;
    case Tutorial:
        RequestLevel("Tutorial");
        break;
    case Credits:
        RequestLevel("Credits");
        break;
    case QuitGame:
        Engine::Application::Exit();
        break;
    default:
        break;
    }
}

} // namespace

Core::ObjectPtr& MenuLevel::MenuSound()
{
    // The function-local static keeps the last selection sound held until the next choice replaces
    // it.
    static Core::ObjectPtr sound;
    return sound;
}

void MenuLevel::OnStart()
{
    selectedItem = -1;
}

void MenuLevel::OnEnd()
{
    selectedItem = -1;
}

void MenuLevel::Update(float)
{
    if (selectedItem < 0) {
        // Every item is checked in a frame. If two report a hit in the same frame, the later one
        // ends up in selectedItem.
        for (int32_t item = 0; item < static_cast<int32_t>(std::size(Items)); ++item) {
            if (HandleButton(Items[item].name, Items[item].area)) {
                MenuSound() = PlaySelectionSound();
                selectedItem = item;
            }
        }
    }
    // Follow runs on every frame after the sound ends until OnEnd resets selectedItem.
    if (selectedItem >= 0 && !IsStillPlaying(MenuSound()))
        Follow(selectedItem);
}
