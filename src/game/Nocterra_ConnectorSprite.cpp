#include "Nocterra_ConnectorSprite.h"

#include "Core_ClassRegistry.h"
#include "Core_ScriptHandle.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewConnectorSprite()
{
    return CORE_NEW ConnectorSprite();
}

const Core::ClassRegistration registration("ConnectorSprite", &NewConnectorSprite);

} // namespace

const char* const ConnectorSprite::ScriptClassName = "ConnectorSprite";

Script::MethodEntry<ConnectorSprite> ConnectorSprite::ScriptMethods[154];

namespace {

const bool tableFilled = (FillGameScriptTable(ConnectorSprite::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

ConnectorSprite* ConnectorSprite::Create() const
{
    return CORE_NEW ConnectorSprite(*this);
}

int ConnectorSprite::PushToScript(lua_State* L)
{
    return Core::PushScriptHandle(L, this, ScriptClassName);
}

const char* ConnectorSprite::GetClassName() const
{
    return ScriptClassName;
}

int ConnectorSprite::GetSize() const
{
    return static_cast<int>(sizeof(ConnectorSprite));
}
