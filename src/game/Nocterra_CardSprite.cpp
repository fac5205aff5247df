#include "Nocterra_CardSprite.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewCardSprite()
{
    return CORE_NEW CardSprite();
}

const Core::ClassRegistration registration("CardSprite", &NewCardSprite);

} // namespace

const char* const CardSprite::ScriptClassName = "CardSprite";

Script::MethodEntry<CardSprite> CardSprite::ScriptMethods[154];

namespace {

const bool tableFilled = (FillGameScriptTable(CardSprite::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

CardSprite* CardSprite::Create() const
{
    return CORE_NEW CardSprite(*this);
}

int CardSprite::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* CardSprite::GetClassName() const
{
    return ScriptClassName;
}

int CardSprite::GetSize() const
{
    return static_cast<int>(sizeof(CardSprite));
}
