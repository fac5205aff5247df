/*
 * Registers SelectionSound with the class registry and fills its script methods from the Sound's.
 */
#include "Nocterra_SelectionSound.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewSelectionSound()
{
    return CORE_NEW SelectionSound();
}

const Core::ClassRegistration registration(SelectionSound::ScriptClassName, &NewSelectionSound);

const bool tableFilled = (FillGameScriptTable(SelectionSound::ScriptMethods, Zorvel::Sound::ScriptMethods), true);

} // namespace

SelectionSound::SelectionSound(lua_State* L) : GameClass(L)
{
    // Script events stay off even for a sound built by a script.
    ChangeScripted(false);
}

SelectionSound* SelectionSound::Create() const
{
    return CORE_NEW SelectionSound(*this);
}
