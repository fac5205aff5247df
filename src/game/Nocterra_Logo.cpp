/*
 * Registers Logo under its script name with a factory that makes an empty one, and fills its
 * script method table from Sprite's at static initialization. The script constructor builds
 * animations from the arguments; Create returns a copy.
 */
#include "Nocterra_Logo.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"
#include "Nocterra_ScreenControls.h"

namespace {

Core::Object* NewLogo()
{
    return CORE_NEW Logo();
}

const Core::ClassRegistration registration(Logo::ScriptClassName, &NewLogo);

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
