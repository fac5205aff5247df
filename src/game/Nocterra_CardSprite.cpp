/*
 * Registers CardSprite with the class registry and fills its script method table from the Sprite's
 * during static initialisation. Create clones the sprite along with the kind and category it
 * shows.
 */
#include "Nocterra_CardSprite.h"

#include "Core_ClassRegistry.h"
#include "Nocterra_GameScriptTable.h"

namespace {

Core::Object* NewCardSprite()
{
    return CORE_NEW CardSprite();
}

const Core::ClassRegistration registration(CardSprite::ScriptClassName, &NewCardSprite);

const bool tableFilled = (FillGameScriptTable(CardSprite::ScriptMethods, Zorvel::Sprite::ScriptMethods), true);

} // namespace

CardSprite* CardSprite::Create() const
{
    return CORE_NEW CardSprite(*this);
}
