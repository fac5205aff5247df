#include "Nocterra_VictoryLevel.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"
#include "Zorvel_Sprite.h"

namespace {

Core::Object* NewVictoryLevel()
{
    return CORE_NEW VictoryLevel();
}

const Core::ClassRegistration registration("VictoryLevel", &NewVictoryLevel);

} // namespace

const char* const VictoryLevel::ScriptClassName = "VictoryLevel";

Script::MethodEntry<VictoryLevel> VictoryLevel::ScriptMethods[22];

namespace {

const bool tableFilled = (FillGameScriptTable(VictoryLevel::ScriptMethods, Zorvel::Level::ScriptMethods), true);

} // namespace

int VictoryLevel::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* VictoryLevel::GetClassName() const
{
    return ScriptClassName;
}

int VictoryLevel::GetSize() const
{
    return static_cast<int>(sizeof(VictoryLevel));
}

void VictoryLevel::Update(float)
{
    if (HandleButton("Return", {-170, 172, -310, -290}))
        RequestLevel("Menu");
    if (HandleButton("StartNew", {-120, 122, -260, -240}))
        RequestLevel("level0");
}
