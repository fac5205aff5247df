/*
 * Registers the end-of-match screen. Each frame it tests two click boxes: "Return" requests the
 * menu and "StartNew" requests level0.
 */
#include "Nocterra_VictoryLevel.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"
#include "Zorvel_Sprite.h"

namespace {

Core::Object* NewVictoryLevel()
{
    return CORE_NEW VictoryLevel();
}

const Core::ClassRegistration registration(VictoryLevel::ScriptClassName, &NewVictoryLevel);

const bool tableFilled = (FillGameScriptTable(VictoryLevel::ScriptMethods, Zorvel::Level::ScriptMethods), true);

} // namespace

void VictoryLevel::Update(float)
{
    if (HandleButton("Return", {-170, 172, -310, -290}))
        RequestLevel("Menu");
    // Both buttons are tested on every frame, so a frame in which both report a click requests the
    // menu and then level0.
    if (HandleButton("StartNew", {-120, 122, -260, -240}))
        RequestLevel("level0");
}
