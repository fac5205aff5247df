#include "Nocterra_Logo.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"

namespace {

Core::Object* NewLogo()
{
    return CORE_NEW Logo();
}

const Core::ClassRegistration registration("Logo", &NewLogo);

} // namespace

const char* const Logo::ScriptClassName = "Logo";

Script::MethodEntry<Logo> Logo::ScriptMethods[154];

namespace {

const bool tableFilled = (FillGameScriptTable(Logo::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

Logo::Logo(lua_State* L)
{
    BuildFromAnimationArguments(L, *this);
}

Logo* Logo::Create() const
{
    return CORE_NEW Logo(*this);
}

int Logo::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* Logo::GetClassName() const
{
    return ScriptClassName;
}

int Logo::GetSize() const
{
    return static_cast<int>(sizeof(Logo));
}
