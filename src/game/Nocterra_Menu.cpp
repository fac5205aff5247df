/*
 * Registers Menu under its script name with a factory that makes an empty one, and fills its
 * script method table from Sprite's at static initialization. The script constructor builds
 * animations from the arguments; Create returns a copy.
 */
#include "Nocterra_Menu.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"

namespace {

Core::Object* NewMenu()
{
    return CORE_NEW Menu();
}

const Core::ClassRegistration registration(Menu::ScriptClassName, &NewMenu);

const bool tableFilled = (FillGameScriptTable(Menu::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

Menu::Menu(lua_State* L)
{
    BuildFromAnimationArguments(L, *this);
}

Menu* Menu::Create() const
{
    return CORE_NEW Menu(*this);
}
