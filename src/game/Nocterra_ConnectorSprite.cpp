/*
 * Registers ConnectorSprite with the class registry under its script name and fills its method
 * table from Zorvel::Sprite's, less the left-out methods; Create copies the sprite.
 */
#include "Nocterra_ConnectorSprite.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewConnectorSprite()
{
    return CORE_NEW ConnectorSprite();
}

const Core::ClassRegistration registration(ConnectorSprite::ScriptClassName, &NewConnectorSprite);

const bool tableFilled = (FillGameScriptTable(ConnectorSprite::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

ConnectorSprite* ConnectorSprite::Create() const
{
    return CORE_NEW ConnectorSprite(*this);
}
