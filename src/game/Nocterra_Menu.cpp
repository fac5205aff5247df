#include "Nocterra_Menu.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"

namespace {

Core::Object* NewMenu()
{
    return CORE_NEW Menu();
}

const Core::ClassRegistration registration("Menu", &NewMenu);

} // namespace

const char* const Menu::ScriptClassName = "Menu";

Script::MethodEntry<Menu> Menu::ScriptMethods[154];

namespace {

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

int Menu::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* Menu::GetClassName() const
{
    return ScriptClassName;
}

int Menu::GetSize() const
{
    return static_cast<int>(sizeof(Menu));
}
