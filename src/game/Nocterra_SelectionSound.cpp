#include "Nocterra_SelectionSound.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewSelectionSound()
{
    return CORE_NEW SelectionSound();
}

const Core::ClassRegistration registration("SelectionSound", &NewSelectionSound);

} // namespace

const char* const SelectionSound::ScriptClassName = "SelectionSound";

Script::MethodEntry<SelectionSound> SelectionSound::ScriptMethods[124];

namespace {

const bool tableFilled = (FillGameScriptTable(SelectionSound::ScriptMethods, Zorvel::Sound::ScriptMethods), true);

} // namespace

SelectionSound::SelectionSound(lua_State* L) : Zorvel::Sound(L)
{
    ChangeScripted(false);
}

SelectionSound* SelectionSound::Create() const
{
    return CORE_NEW SelectionSound(*this);
}

int SelectionSound::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* SelectionSound::GetClassName() const
{
    return ScriptClassName;
}

int SelectionSound::GetSize() const
{
    return static_cast<int>(sizeof(SelectionSound));
}
