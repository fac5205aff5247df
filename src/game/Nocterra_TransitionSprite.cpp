#include "Nocterra_TransitionSprite.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewTransitionSprite()
{
    return CORE_NEW TransitionSprite();
}

const Core::ClassRegistration registration("TransitionSprite", &NewTransitionSprite);

} // namespace

const char* const TransitionSprite::ScriptClassName = "TransitionSprite";

Script::MethodEntry<TransitionSprite> TransitionSprite::ScriptMethods[154];

namespace {

const bool tableFilled = (FillGameScriptTable(TransitionSprite::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

TransitionSprite* TransitionSprite::Create() const
{
    return CORE_NEW TransitionSprite(*this);
}

int TransitionSprite::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* TransitionSprite::GetClassName() const
{
    return ScriptClassName;
}

int TransitionSprite::GetSize() const
{
    return static_cast<int>(sizeof(TransitionSprite));
}
